// What the main window's scene procedures share: the statement trap of a
// window procedure and the look-ups by application data.
#pragma once

#include <zscene/SceneObjects.h>
#include <zscene/clsSceneDataBase.h>
#include <zutil/ErrorTrap.h>

#include "zshell/frmMain.h"
#include "zshell/modMain.h"

#include <ZintraEditport/Editport.h>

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

// The active item's box drawn again by the view of the latest active-state
// change; nothing before the views are ready.
inline void RefreshBoundingBox(frmMain& window, bool fast) {
    const int32_t view = window.lngStateChangeView();
    if (!modMain::blnViewsReady || view < 0 || size_t(view) >= window.plexeView.size()) return;
    window.plexeView[size_t(view)]->RefreshBoundingBox(fast);
}

}  // namespace zmodes
