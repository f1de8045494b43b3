// What the main window's scene procedures share: the statement trap of a
// window procedure and the look-ups by application data.
#pragma once

#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

#include <cstdint>
#include <string>

namespace modes {

// One trap per statement of a window procedure, reported with the window's
// caption.
using Steps = util::EventSteps;

using scene::KeyOf;
inline com::Ref<scene::clsFrame> FrameRecord(scene::clsSceneDataBase& scene, int32_t code) {
    return scene.colFrames().Item(KeyOf(code));
}
inline com::Ref<scene::clsMeshBuilder> MeshRecord(scene::clsSceneDataBase& scene, int32_t meshID) {
    return scene.colMeshBuilders().Item(scene::MeshKey(meshID));
}
inline com::Ref<scene::clsSkeletal> BoneRecord(scene::clsSceneDataBase& scene, int32_t boneID) {
    return scene.colSkeletal().ItemOrRaise(KeyOf(boneID * 100 + 16));
}

}  // namespace modes
