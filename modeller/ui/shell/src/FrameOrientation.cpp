// Reset Frame Orientation: the active group back to the default orientation,
// stored as a key at the current time with the joints above it, and what
// depends on the group recomputed.
#include "shell/ComponentCommands.h"

#include "shell/SceneAtTime.h"
#include "shell/modMain.h"

#include <com/Error.h>
#include <documents/DocumentSession.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <modes/ModeHooks.h>
#include <modes/ModeSteps.h>
#include <scene/RecordKeys.h>
#include <scene/clsSceneDataBase.h>

namespace shell {

// Each step that fails ends the method, so nothing is saved or recomputed from a half-done reset.
// The orientation is set first, the keys are stored next, and what follows the group is brought up
// to date before the redraw.
void ComponentCommands::ResetFrameOrientationClick() {
    using GroupRef = ZintraEditport::GroupRef;
    using ObjectRef = ZintraEditport::ObjectRef;
    modes::Steps step(Title());
    scene::clsSceneDataBase* scene = documents_.Scene();
    GroupRef active = views_.ActiveFrame();
    if (!step([&] {
            if (!scene || !active) com::Raise(91, "frmMain", "There is no active group.");
            active->SetOrientation(scene->rmfScene(), 0, 0, 1, 0, 1, 0);
        }))
        return;
    documents_.SetChanged(true);
    const int32_t slot = documents::modMain::TimeSlider().Value;
    // In mode 0 the key goes to time 0 wherever the slider stands, while the sub path still uses
    // the slider's value: at 40, mode 0 saves time 0 with the path for 40, and other modes use 40
    // for both.
    const int32_t time = mode_ == 0 ? 0 : slot;
    auto save = [&](const GroupRef& group, scene::clsFrame& frame) {
        scene->SaveGroup(group, time, frame.KeyFrameSubPath(static_cast<float>(slot)), 1, true);
    };
    com::Ref<scene::clsFrame> frame;
    if (!step([&] { frame = modes::FrameRecord(*scene, active->GetAppData()); })) return;
    if (frame->lngIKJointStatus != 0) {
        // The joint and the joints above it, up to the first that is none.
        GroupRef group = active;
        // Each joint is saved before the step to its parent. The walk ends at a missing parent, at
        // a parent without a record or at one whose status is 0, and that last one is not saved.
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
    if (mode_ == 1) {
        if (!step([&] { hooks_.hooks().ShowActiveFramePath(false); })) return;
        if (!step([&] { hooks_.hooks().UpdateKeyFrameButtons(true); })) return;
    }
    if (!step([&] {
            if (active == scene->SceneCameraGroup()) hooks_.updateCameraPositions();
        }))
        return;
    if (!step([&] {
            ObjectRef item = views_.ActiveMeshBuilder();
            // The last two digits tell the kind and the rest is the row's ID: 1216 is bone 12.
            // These returns leave only the lambda, so the steps after it still run.
            if (!item || item->GetAppData() % 100 != 16) return;
            auto bone = scene->colSkeletal().Item(scene::KeyOf(item->GetAppData()));
            if (!bone || bone->lngMeshID == 0) return;
            auto skin = modes::MeshRecord(*scene, bone->lngMeshID);
            // The skin's layers are reapplied before DeformSkin bends the mesh to the bone.
            if (skin->lngActiveState() != 0 && mode_ == 1)
                hooks_.reapplyObjectLayers(*scene, *skin);
            if (documents_.Scene()) hooks_.hooks().DeformSkin(*documents_.Scene(), bone->lngMeshID);
        }))
        return;
    if (!step([&] { modMain::UpdateLookAtFrames(); })) return;
    if (!step([&] { modMain::RefreshBoundingBox(false); })) return;
    if (!step([&] { modMain::RenderViews(true); })) return;
    if (mode_ == 1) step([&] { hooks_.hooks().ReloadTimelineKeyFrames(); });
}

}  // namespace shell
