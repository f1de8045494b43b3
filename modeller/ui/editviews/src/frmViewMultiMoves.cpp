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
bool ActiveIsCamera(frmViewMulti& window, scene::clsSceneDataBase& scene) {
    auto frame = window.Views().ActiveFrame();
    return frame && scene.colCameras().Count() > 0 && frame == scene.SceneCameraGroup();
}

// The time a group's keys are written at: 0 while modelling, else the
// slider's slot.
int32_t WriteTime(program::AnimationClock& clock) {
    return clock.CurrentMode() == 0 ? 0 : clock.SliderValue();
}

// A moved bone deforms its skin, whose layers first come to the current time
// in animation mode.
void FollowSkin(frmViewMulti& window, scene::clsSceneDataBase& scene) {
    auto mesh = window.Views().ActiveMeshBuilder();
    if (!mesh || mesh->GetAppData() % 100 != 16) return;
    auto bone = scene.colSkeletal().Item(std::to_string(mesh->GetAppData()));
    if (!bone || bone->lngMeshID == 0) return;
    const int32_t skinID = bone->lngMeshID;
    auto skin = scene.colMeshBuilders().Item(scene::MeshKey(skinID));
    if (skin->lngActiveState() != 0 && window.Clock().CurrentMode() == 1) {
        auto run = ViewRun(scene, window.Document().HierarchyTree(),
                           FrameOf(scene, FrameCode(skin->lngFrameID)));
        scene::modDataBase::ReapplyLayers(scene, run, window.Clock().CurrentMode(),
                                          window.Clock().Time(), *skin->rmmbMeshBuilder,
                                          skin->lngActiveState(), false, true, true);
    }
    window.EventsHost().DeformSkin(skinID);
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
            if (ActiveIsCamera(window, *scene)) host.UpdateCameraPositions(-1, false);
        }))
        return;
    if (!step([&] { FollowSkin(window, *scene); })) return;
    if (moving && window.Clock().CurrentMode() == 1) {
        if (!step([&] { host.ShowActiveFramePath(true); })) return;
        if (!step([&] { window.Views().RenderViews(true); })) return;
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

void frmViewMulti::evtActiveFrameRotating(int, float sngRotationX, float sngRotationY,
                                          float sngRotationZ) {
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
            Document().SetChanged(true);
        }))
        return;
    const bool animating = Clock().CurrentMode() == 1;
    if (!step([&] {
            auto active = Views().ActiveFrame();
            if (!active) return;
            const int32_t time = WriteTime(Clock());
            auto record = scene->colFrames().Item(std::to_string(active->GetAppData()));
            // Every joint of the chain takes the active group's sub-path flag.
            const bool subPath = record->KeyFrameSubPath(static_cast<float>(Clock().SliderValue()));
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
            if (ActiveIsCamera(*this, *scene)) host.UpdateCameraPositions(-1, true);
        }))
        return;
    if (!step([&] { FollowSkin(*this, *scene); })) return;
    if (!step([&] { host.UpdateLookAtFrames(); })) return;
    if (!step([&] { host.RefreshBoundingBox(false); })) return;
    if (!step([&] { Views().RenderViews(true); })) return;
    if (animating) step([&] { host.ReloadTimelineKeyFrames(); });
}

void frmViewMulti::evtAnimationCameraMoving(int view) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] { host.UpdateCameraPositions(view, false); })) return;
    if (!step([&] { scene = &OpenScene(); })) return;
    bool camera = false;
    if (!step([&] { camera = ActiveIsCamera(*this, *scene); }) || !camera) return;
    if (Clock().CurrentMode() == 1 && !step([&] { host.ShowActiveFramePath(false); })) return;
    step([&] { host.UpdateStatusBar(eventState_); });
}

void frmViewMulti::evtAnimationCameraMoved(int view) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] {
            scene = &OpenScene();
            auto group = scene->SceneCameraGroup();
            auto record = scene->colFrames().Item(std::to_string(group->GetAppData()));
            scene->SaveGroup(group, WriteTime(Clock()),
                             record->KeyFrameSubPath(static_cast<float>(Clock().SliderValue())), 1,
                             true);
        }))
        return;
    if (!step([&] { host.UpdateCameraPositions(view, true); })) return;
    bool camera = false;
    if (!step([&] { camera = ActiveIsCamera(*this, *scene); })) return;
    if (camera) {
        if (Clock().CurrentMode() == 1) {
            if (!step([&] { host.ShowActiveFramePath(false); })) return;
            if (!step([&] { host.UpdateKeyFrameButtons(true); })) return;
        }
        if (!step([&] { host.UpdateStatusBar(eventState_); })) return;
    }
    step([&] { Document().SetChanged(true); });
}

void frmViewMulti::evtActiveLightModified(int) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] {
            scene = &OpenScene();
            Document().SetChanged(true);
        }))
        return;
    step([&] {
        auto mesh = Views().ActiveMeshBuilder();
        if (!mesh) com::Raise(91, kCaption, "There is no active light.");
        auto light = scene->colLights().ItemOrRaise(std::to_string(mesh->GetAppData()));
        scene->SaveDBLight(light->rmlLight, light->lngShadowStatus, false);
    });
}
