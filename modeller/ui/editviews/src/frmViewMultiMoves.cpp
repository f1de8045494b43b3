// Moves of groups, the animation camera and lights that the views made
// themselves: during a drag only what depends on the moved item follows (the
// status bar, views through the camera, a bone's skin, look-at groups); the
// ...Moved events and the end of a light drag write the new state. No undo
// entry is pushed here.
#include "ViewEventsInternal.h"

#include <scene/RecordKeys.h>

using namespace editviews::internal;

namespace {

// The active group is the animation camera's group.
bool ActiveIsCamera(scene::clsSceneDataBase& scene) {
    auto frame = scene.Host().ActiveFrame();
    return frame && scene.colCameras().Count() > 0 && frame == scene.SceneCameraGroup();
}

// The time a group's keys are written at: 0 while modelling, else the
// slider's slot.
int32_t WriteTime(scene::SceneHost& shell) {
    return shell.CurrentMode() == 0 ? 0 : shell.SliderValue();
}

// A moved bone deforms its skin, whose layers first come to the current time
// in animation mode.
void FollowSkin(scene::clsSceneDataBase& scene, editviews::ViewEventsHost& host) {
    scene::SceneHost& shell = scene.Host();
    auto mesh = shell.ActiveMeshBuilder();
    if (!mesh || mesh->GetAppData() % 100 != 16) return;
    auto bone = scene.colSkeletal().Item(std::to_string(mesh->GetAppData()));
    if (!bone || bone->lngMeshID == 0) return;
    const int32_t skinID = bone->lngMeshID;
    auto skin = scene.colMeshBuilders().Item(scene::MeshKey(skinID));
    if (skin->lngActiveState() != 0 && shell.CurrentMode() == 1) {
        auto run = ViewRun(scene, host.treHierarchy(), FrameOf(scene, FrameCode(skin->lngFrameID)));
        modDataBase::ReapplyLayers(scene, run, shell.CurrentMode(), shell.AnimationTime(),
                                   *skin->rmmbMeshBuilder, skin->lngActiveState(), false, true,
                                   true);
    }
    shell.DeformSkin(skinID);
}

// What follows a group during a drag: the status bar, the views through the
// camera, a bone's skin, the drawn path of a move while animating, the
// look-at groups. Nothing is written.
void FollowDrag(frmViewMulti& window, bool moving) {
    auto& host = window.EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] { host.UpdateStatusBar(window.EventState()); })) return;
    if (!step([&] { scene = &window.EventScene(); })) return;
    if (!step([&] {
            if (ActiveIsCamera(*scene)) host.UpdateCameraPositions(-1, false);
        }))
        return;
    if (!step([&] { FollowSkin(*scene, host); })) return;
    if (moving && scene->Host().CurrentMode() == 1) {
        if (!step([&] { host.ShowActiveFramePath(true); })) return;
        if (!step([&] { host.RenderViews(true); })) return;
    }
    step([&] { host.UpdateLookAtFrames(); });
}

}  // namespace

void frmViewMulti::evtActiveFrameMoving(int) {
    auto& state = eventState_;
    state.blnStatusMoving = true;
    state.blnStatusScaling = false;
    state.blnStatusRotating = false;
    FollowDrag(*this, true);
}

void frmViewMulti::evtActiveFrameRotating(int, float& sngRotationX, float& sngRotationY,
                                          float& sngRotationZ) {
    auto& state = eventState_;
    state.blnStatusRotating = true;
    state.blnStatusMoving = false;
    state.blnStatusScaling = false;
    state.sngStatusRotationX = sngRotationX;
    state.sngStatusRotationY = sngRotationY;
    state.sngStatusRotationZ = sngRotationZ;
    FollowDrag(*this, false);
}

void frmViewMulti::evtActiveFrameMoved(int) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] {
            scene = &OpenScene();
            scene->Host().MarkSceneChanged();
        }))
        return;
    scene::SceneHost& shell = scene->Host();
    const bool animating = shell.CurrentMode() == 1;
    if (!step([&] {
            auto active = shell.ActiveFrame();
            if (!active) return;
            const int32_t time = WriteTime(shell);
            auto record = scene->colFrames().Item(std::to_string(active->GetAppData()));
            // Every joint of the chain takes the active group's sub-path flag.
            const bool subPath = record->KeyFrameSubPath(static_cast<float>(shell.SliderValue()));
            if (record->lngIKJointStatus == 0) {
                scene->SaveGroup(active, time, subPath, 1, true);
                return;
            }
            // Up the chain to the first group that is no joint; a chain of
            // joints ends at the scene root, which has no record.
            com::Ref<Group> current = active;
            while (current && current != scene->rmfScene()) {
                auto joint = scene->colFrames().Find(std::to_string(current->GetAppData()));
                if (!joint || joint->lngIKJointStatus == 0) break;
                scene->SaveGroup(current, time, subPath, 1, true);
                current = current->GetParent();
            }
        }))
        return;
    if (animating) {
        if (!step([&] { host.ShowActiveFramePath(false); })) return;
        if (!step([&] { host.UpdateKeyFrameButtons(true); })) return;
    }
    if (!step([&] { host.UpdateStatusBar(eventState_); })) return;
    if (!step([&] {
            if (ActiveIsCamera(*scene)) host.UpdateCameraPositions(-1, true);
        }))
        return;
    if (!step([&] { FollowSkin(*scene, host); })) return;
    if (!step([&] { host.UpdateLookAtFrames(); })) return;
    if (!step([&] { host.RefreshBoundingBox(false); })) return;
    if (!step([&] { host.RenderViews(true); })) return;
    if (animating) step([&] { host.ReloadTimelineKeyFrames(); });
}

void frmViewMulti::evtAnimationCameraMoving(int view) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] { host.UpdateCameraPositions(view, false); })) return;
    if (!step([&] { scene = &OpenScene(); })) return;
    bool camera = false;
    if (!step([&] { camera = ActiveIsCamera(*scene); }) || !camera) return;
    if (scene->Host().CurrentMode() == 1 && !step([&] { host.ShowActiveFramePath(false); })) return;
    step([&] { host.UpdateStatusBar(eventState_); });
}

void frmViewMulti::evtAnimationCameraMoved(int view) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] {
            scene = &OpenScene();
            scene::SceneHost& shell = scene->Host();
            auto group = scene->SceneCameraGroup();
            auto record = scene->colFrames().Item(std::to_string(group->GetAppData()));
            scene->SaveGroup(group, WriteTime(shell),
                             record->KeyFrameSubPath(static_cast<float>(shell.SliderValue())), 1,
                             true);
        }))
        return;
    if (!step([&] { host.UpdateCameraPositions(view, true); })) return;
    bool camera = false;
    if (!step([&] { camera = ActiveIsCamera(*scene); })) return;
    if (camera) {
        if (scene->Host().CurrentMode() == 1) {
            if (!step([&] { host.ShowActiveFramePath(false); })) return;
            if (!step([&] { host.UpdateKeyFrameButtons(true); })) return;
        }
        if (!step([&] { host.UpdateStatusBar(eventState_); })) return;
    }
    step([&] { scene->Host().MarkSceneChanged(); });
}

void frmViewMulti::evtActiveLightModified(int) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] {
            scene = &OpenScene();
            scene->Host().MarkSceneChanged();
        }))
        return;
    step([&] {
        auto mesh = scene->Host().ActiveMeshBuilder();
        if (!mesh) com::Raise(91, kCaption, "There is no active light.");
        auto light = scene->colLights().ItemOrRaise(std::to_string(mesh->GetAppData()));
        scene->SaveDBLight(light->rmlLight, light->lngShadowStatus, false);
    });
}
