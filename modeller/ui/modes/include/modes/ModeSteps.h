// What the main window's scene procedures share: the statement trap of a
// window procedure and the look-ups by application data.
#pragma once

#include <zscene/SceneObjects.h>
#include <zscene/clsSceneDataBase.h>
#include <zutil/ErrorTrap.h>

#include <cstdint>
#include <string>

namespace zmodes {

// One trap per statement of a window procedure, reported with the window's
// caption.
using Steps = zutil::EventSteps;

using zscene::KeyOf;
inline com::Ref<zscene::clsFrame> FrameRecord(zscene::clsSceneDataBase& scene, int32_t code) {
    return scene.colFrames().Item(KeyOf(code));
}
inline com::Ref<zscene::clsMeshBuilder> MeshRecord(zscene::clsSceneDataBase& scene,
                                                   int32_t meshID) {
    return scene.colMeshBuilders().Item(KeyOf(meshID * 100 + 11));
}
inline com::Ref<zscene::clsSkeletal> BoneRecord(zscene::clsSceneDataBase& scene, int32_t boneID) {
    return scene.colSkeletal().Item(KeyOf(boneID * 100 + 16));
}

}  // namespace zmodes
