// Reset Frame Orientation, and an object's layers again at the clock's time.
#include <shell/SceneAtTime.h>
#include "WindowInternals.h"

#include <modes/ModeSteps.h>
#include <modes/Modes.h>
#include "modes/ModeHooks.h"

#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <documents/modMainDocument.h>
#include <scene/LayerStore.h>
#include <scene/RecordKeys.h>

using scene::clsSceneDataBase;

void shell::ReapplyObjectLayers(frmMain& window, clsSceneDataBase& scene,
                                scene::clsMeshBuilder& object) {
    ReapplyObjectLayers(window, shell::Inside(window).AnimationTime(), scene, object);
}

void frmMain::cmdResetFrameOrientation_Click() {
    modes::Steps step(windowTitle().toStdString());
    clsSceneDataBase* scene = Scene();
    GroupRef active = views_->ActiveFrame();
    if (!step([&] {
            if (!scene || !active) com::Raise(91, "frmMain", "There is no active group.");
            active->SetOrientation(scene->rmfScene(), 0, 0, 1, 0, 1, 0);
        }))
        return;
    Documents().SetChanged(true);
    const int32_t slot = documents::modMain::TimeSlider().Value;
    const int32_t time = lngMode == 0 ? 0 : slot;
    auto save = [&](const GroupRef& group, scene::clsFrame& frame) {
        scene->SaveGroup(group, time, frame.KeyFrameSubPath(static_cast<float>(slot)), 1, true);
    };
    com::Ref<scene::clsFrame> frame;
    if (!step([&] { frame = modes::FrameRecord(*scene, active->GetAppData()); })) return;
    if (frame->lngIKJointStatus != 0) {
        // The joint and the joints above it, up to the first that is none.
        GroupRef group = active;
        while (group && frame && frame->lngIKJointStatus != 0) {
            if (!step([&] { save(group, *frame); })) return;
            if (!step([&] {
                    group = group->GetParent();
                    frame = group ? scene->colFrames().Find(scene::KeyOf(group->GetAppData()))
                                  : nullptr;
                }))
                return;
        }
    } else if (!step([&] { save(active, *frame); })) {
        return;
    }
    if (lngMode == 1) {
        if (!step([&] { Hooks().ShowActiveFramePath(false); })) return;
        if (!step([&] { Hooks().UpdateKeyFrameButtons(true); })) return;
    }
    if (!step([&] {
            if (active == scene->SceneCameraGroup()) sceneHost_->UpdateCameraPositions();
        }))
        return;
    if (!step([&] {
            ObjectRef item = views_->ActiveMeshBuilder();
            if (!item || item->GetAppData() % 100 != 16) return;
            auto bone = scene->colSkeletal().Item(scene::KeyOf(item->GetAppData()));
            if (!bone || bone->lngMeshID == 0) return;
            auto skin = modes::MeshRecord(*scene, bone->lngMeshID);
            if (skin->lngActiveState() != 0 && lngMode == 1)
                shell::ReapplyObjectLayers(*this, *scene, *skin);
            sceneHost_->DeformSkin(bone->lngMeshID);
        }))
        return;
    if (!step([&] { modMain::UpdateLookAtFrames(); })) return;
    if (!step([&] { modMain::RefreshBoundingBox(false); })) return;
    if (!step([&] { modMain::RenderViews(true); })) return;
    if (lngMode == 1) step([&] { Hooks().ReloadTimelineKeyFrames(); });
}
