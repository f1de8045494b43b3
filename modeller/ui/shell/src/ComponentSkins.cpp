// Bones and their skins: relaxing a skin's bones, switching them off and on
// for it, and attaching a bone to the nearest object or detaching it. Each
// command empties the undo history: none of this can be undone.
#include "shell/ComponentCommands.h"

#include "shell/modMain.h"

#include <documents/DocumentSession.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <meshedit/modTransform.h>
#include <modes/ModeHooks.h>
#include <modes/ModeSteps.h>
#include <program/SettingValues.h>
#include <scene/RecordKeys.h>
#include <skeletons/frmSkeletal.h>
#include <win/Prompt.h>

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace shell {

using GroupRef = ZintraEditport::GroupRef;
using ObjectRef = ZintraEditport::ObjectRef;

namespace {

using scene::clsSceneDataBase;
using scene::clsSkeletal;

inline constexpr const char* kNoSkin = "No Object found to use as a skin.";

// The bone's display mesh built again: with its regions of effect while it
// has a skin, else the body alone; drawn unless hidden.
void RebuildBoneMesh(clsSceneDataBase& scene, clsSkeletal& bone, bool withRegions) {
    // Without regions the ranges, extents and offsets go in as zeros; the bone's own stored values
    // are not changed by that.
    com::Ref<ZintraSG::ZintraObject2> mesh =
        withRegions ? scene.CreateBoneMesh(bone.lngType, bone.sngSize, bone.sngOriginRange,
                                           bone.sngEndRange, bone.sngExtent, true, bone.sngOffsetX,
                                           bone.sngOffsetY, bone.sngOffsetZ, true,
                                           bone.sngIrregularOffsetX, bone.sngIrregularOffsetY,
                                           bone.sngIrregularOffsetZ, bone.sngExtentIrregular)
                    : scene.CreateBoneMesh(bone.lngType, bone.sngSize, 0, 0, 0, true, 0, 0, 0,
                                           false, 0, 0, 0, 0);
    // The builder itself is kept and only its contents are replaced, so references held elsewhere
    // still point to this bone's mesh.
    bone.rmmbMeshBuilder->Clear();
    bone.rmmbMeshBuilder->AddObject(mesh);
    bone.rmmbMeshBuilder->Enable(bone.blnHidden ? 0 : 3);
}

// A check box set from code: disabled around the change, so that it is not
// taken for the user's click.
void SetQuietly(QAction* box, bool checked) {
    // SkinClick returns at once while its action is disabled, so a call set off by setChecked ends
    // there. The box comes out enabled whatever it was before.
    box->setEnabled(false);
    box->setChecked(checked);
    box->setEnabled(true);
}

}  // namespace

// Ends a change of skin: empties the undo stacks, redraws, then brings the skin's sub type up to
// date. The caller's step object is used, so a failure here is handled like one in the command
// itself. A skin of 0 stops after the first redraw, as there is no mesh record to look up.
void ComponentCommands::EndSkinChange(modes::Steps& step, clsSceneDataBase& scene, int32_t skin) {
    auto redraw = [&] {
        return step([&] { modMain::RefreshBoundingBox(true); }) &&
               step([&] { modMain::RenderViews(true); });
    };
    if (!step([&] { hooks_.clearUndoStacks(); }) || !redraw() || skin == 0) return;
    if (!step([&] { modes::MeshRecord(scene, skin)->UpdateSubType(scene, hooks_.hierarchy()); }))
        return;
    // Drawn a second time because the sub type may have changed since the first redraw.
    redraw();
}

// The mesh ID is the app data without its last two digits: 1203 / 100 gives 12. Raises an error
// when no object is active, so the callers run it inside a step.
int32_t ComponentCommands::ActiveMeshID() const {
    ZintraEditport::ObjectRef active = views_.ActiveMeshBuilder();
    if (!active) com::Raise(91, "frmMain", "There is no active object.");
    return active->GetAppData() / 100;
}

// Puts the bones attached to this mesh in their relaxed pose, saves that pose and deforms the skin
// to match. A failed step ends the work where it stands, with the bones before it already relaxed.
void ComponentCommands::RelaxSkeleton(int32_t meshID) {
    modes::Steps step(Title());
    clsSceneDataBase* scene = documents_.Scene();
    // No skin, nothing to relax: Mesh ID 0 would take every detached bone.
    if (!scene || meshID == 0) return;
    const int32_t slot = documents::modMain::TimeSlider().Value;
    // With the slider at 40, mode 0 saves the pose at time 0 and any other mode at time 40.
    const int32_t time = mode_ == 0 ? 0 : slot;
    for (const auto& [key, bone] : scene->colSkeletal()) {
        if (bone->lngMeshID != meshID) continue;
        if (!step([&] {
                // The pose is set on the frame's group first and saved from that same group.
                // Saving first would store the pose the bone had before.
                auto frame = modes::FrameRecord(*scene, scene::FrameCode(bone->lngFrameID));
                GroupRef group = frame->rmfFrame;
                bone->PutInRelaxedPose(*group);
                scene->SaveGroup(group, time, frame->KeyFrameSubPath(static_cast<float>(time)), 1,
                                 true);
            }))
            return;
    }
    // Layers are put on again only in mode 1 and only for a skin with an active state. This
    // precedes DeformSkin, which then works on the layered shape.
    if (!step([&] {
            auto skin = modes::MeshRecord(*scene, meshID);
            if (skin->lngActiveState() != 0 && mode_ == 1)
                hooks_.reapplyObjectLayers(*scene, *skin);
        }))
        return;
    // Comes last because the skin's shape depends on the poses set above.
    step([&] { hooks_.hooks().DeformSkin(*scene, meshID); });
}

// No bone changes its skin here, so one redraw is enough and EndSkinChange is not used. Without an
// active object the first step fails and the document is not marked as changed.
void ComponentCommands::RelaxClick() {
    modes::Steps step(Title());
    if (!step([&] { RelaxSkeleton(ActiveMeshID()); })) return;
    if (!step([&] { modMain::RefreshBoundingBox(true); })) return;
    if (!step([&] { hooks_.clearUndoStacks(); })) return;
    documents_.SetChanged(true);
    step([&] { modMain::RenderViews(true); });
}

void ComponentCommands::ToggleSkeletalClick() {
    if (!toggleSkeletal_->isEnabled()) return;
    modes::Steps step(Title());
    clsSceneDataBase* scene = documents_.Scene();
    // The hourglass goes on every path, a failing one too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt keeps override cursors on a stack, so each one set needs one restore; the destructor
    // pairs them.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    int32_t meshID = 0;
    if (!step([&] {
            if (!scene) com::Raise(91, "frmMain", "No scene is open.");
            meshID = ActiveMeshID();
        }))
        return;
    // Must run while the bones are still attached: RelaxSkeleton finds them by lngMeshID and would
    // find none after the loop below has set it to 0.
    if (!step([&] { RelaxSkeleton(meshID); })) return;
    // The mesh ID is already held in a local, so the selection it was read from can go.
    if (!step([&] { views_.ReleaseSelection(true, false); })) return;
    const bool attach = toggleSkeletal_->isChecked();
    for (const auto& [key, bone] : scene->colSkeletal()) {
        // For mesh 12, switching off takes the bones with lngMeshID 12 and sets them to 0.
        // Switching on cannot search by that field, so it takes those with lngOldMeshID 12 and
        // sets them back to 12.
        if (attach ? bone->lngOldMeshID != meshID : bone->lngMeshID != meshID) continue;
        bone->SetlngMeshID(attach ? bone->lngOldMeshID : 0);
        // The new mesh ID has to be in place before this and the save, since both work on the bone
        // as it stands.
        if (!step([&] { bone->CalculateAffectedVertices(*scene, true); })) return;
        if (!step([&] { scene->SaveDBSkeletal(bone->rmmbMeshBuilder); })) return;
        if (!step([&] { RebuildBoneMesh(*scene, *bone, attach); })) return;
    }
    documents_.SetChanged(true);
    EndSkinChange(step, *scene, meshID);
}

// Finds the object owning the mesh point nearest to a scene position. Only points are measured,
// not faces, so a large flat object can lose to a small one with a closer corner. Hidden objects
// take part too. Returns the mesh ID, or 0 when no point is nearer than 1E+14.
int32_t ComponentCommands::FindNearestObject(scene::clsSceneDataBase& scene,
                                             const ZintraSG::ZGXVector& position) {
    float best = 1E+14f;
    int32_t result = 0;
    auto& graph = hooks_.sceneGraph();
    std::vector<ZintraSG::ZGXVector> points;
    for (const auto& [key, object] : scene.colMeshBuilders()) {
        // The points are read and moved into scene coordinates as copies:
        // the objects themselves are not touched.
        int32_t count = object->rmmbMeshBuilder->GetPointCount();
        if (count <= 0) continue;
        object->rmmbMeshBuilder->GetPoints(0, count, points);
        GroupRef group = modes::FrameRecord(scene, scene::FrameCode(object->lngFrameID))->rmfFrame;
        // Source and target are the same vector, so local coordinates are overwritten by scene
        // coordinates. The position passed in has to be in scene coordinates too.
        group->TransformVectors(group->GetScene(), count, points, points);
        for (int32_t i = 0; i < count; ++i) {
            const ZintraSG::ZGXVector& p = points[size_t(i)];
            const float d =
                graph.VectorModulus({p.x - position.x, p.Y - position.Y, p.Z - position.Z});
            // Strictly less, so of equally distant points the first one met wins.
            if (d < best) {
                best = d;
                result = object->rmmbMeshBuilder->GetAppData() / 100;
            }
        }
    }
    return result;
}

// Attaches or detaches the active bone by the state the check box has after the click. Type 2
// bones get fixed ranges, other types ask in a dialog. Finding no object or cancelling still leads
// to the mesh rebuild and EndSkinChange, so the undo history is emptied then as well.
void ComponentCommands::SkinClick() {
    if (!skin_->isEnabled()) return;
    modes::Steps step(Title());
    clsSceneDataBase* scene = documents_.Scene();
    com::Ref<clsSkeletal> bone;
    GroupRef boneGroup = views_.ActiveFrame();
    if (!step([&] {
            ObjectRef active = views_.ActiveMeshBuilder();
            if (!scene || !active || !boneGroup)
                com::Raise(91, "frmMain", "There is no active bone.");
            // An active mesh that is not a bone has no entry under this key, and the step fails.
            bone = scene->colSkeletal().ItemOrRaise(scene::KeyOf(active->GetAppData()));
        }))
        return;
    // The object to attach to, and the skin to bring up to date at the end; when detaching, the
    // latter is the skin the bone leaves.
    int32_t found = 0, refresh = 0;
    if (skin_->isChecked()) {
        ZintraSG::ZGXVector origin{};
        if (!step([&] { boneGroup->GetPosition(scene->rmfScene(), origin); })) return;
        if (!step([&] { found = FindNearestObject(*scene, origin); })) return;
        refresh = found;
        if (found == 0) {
            win::MsgBox(kNoSkin, win::vbExclamation | win::vbOKOnly);
            SetQuietly(skin_, false);
        } else {
            if (!step([&] { RelaxSkeleton(refresh); })) return;
            if (bone->lngType == 2) {
                bone->SetlngMeshID(found);
                // Half the size plus a tenth: a size of 10 gives 5 * 1.1 = 5.5 at both ends.
                bone->sngOriginRange = bone->sngSize / 2 * 1.1f;
                bone->sngEndRange = bone->sngSize / 2 * 1.1f;
                if (!step([&] { bone->CalculateAffectedVertices(*scene, true); })) return;
                if (!step([&] { scene->SaveDBSkeletal(bone->rmmbMeshBuilder); })) return;
                documents_.SetChanged(true);
            } else {
                // Stored as 0 before the dialog is prepared and as 1 after it, on OK and on cancel
                // alike. A step that fails in between returns with the 0 still stored.
                program::SaveAppSetting("SkeletalComplete", "0");
                if (hooks_.compatibilityMode() == 1 && !step([&] { hooks_.useSoftwareDevice(); }))
                    return;
                skeletons::frmSkeletal range(*scene, boneGroup, &window_);
                range.lngBoneType = bone->lngType;
                range.sngBoneLength = bone->sngSize;
                range.SetsngBoneOriginRange(bone->sngOriginRange);
                range.SetsngBoneEndRange(bone->sngEndRange);
                range.sngBoneExtent = bone->sngExtent;
                range.sngBoneWeight = bone->sngWeight;
                range.sngBoneOffsetX = bone->sngOffsetX;
                range.sngBoneOffsetY = bone->sngOffsetY;
                range.sngBoneOffsetZ = bone->sngOffsetZ;
                range.sngBoneExtentIrregular = bone->sngExtentIrregular;
                range.sngBoneIrregularOffsetX = bone->sngIrregularOffsetX;
                range.sngBoneIrregularOffsetY = bone->sngIrregularOffsetY;
                range.sngBoneIrregularOffsetZ = bone->sngIrregularOffsetZ;
                if (!step([&] {
                        auto skin = modes::MeshRecord(*scene, found);
                        GroupRef skinGroup =
                            modes::FrameRecord(*scene, scene::FrameCode(skin->lngFrameID))
                                ->rmfFrame;
                        // The dialog needs the skin in the bone's coordinates: the skin's group
                        // takes it to the scene, the inverse of the bone's group from there to the
                        // bone. This is done on a new object, as transforming the skin's own
                        // builder would move the object in the scene.
                        range.rmmbSourceMeshBuilder = hooks_.sceneGraph().CreateObject();
                        range.rmmbSourceMeshBuilder->AddObject(skin->rmmbMeshBuilder);
                        modTransform::TransformObject(*range.rmmbSourceMeshBuilder, *skinGroup);
                        modTransform::InverseTransformObject(*range.rmmbSourceMeshBuilder,
                                                             *boneGroup);
                    }))
                    return;
                // Cleared before showing, so a dialog closed in any way but OK reads as cancelled.
                range.blnOKClicked = false;
                if (!step([&] { range.Show(); })) return;
                if (range.blnOKClicked) {
                    // Up to here the bone's own values are untouched, so cancelling leaves them as
                    // they were.
                    bone->SetlngMeshID(found);
                    bone->sngOriginRange = range.sngBoneOriginRange();
                    bone->sngEndRange = range.sngBoneEndRange();
                    bone->sngExtent = range.sngBoneExtent;
                    bone->sngWeight = range.sngBoneWeight;
                    bone->sngOffsetX = range.sngBoneOffsetX;
                    bone->sngOffsetY = range.sngBoneOffsetY;
                    bone->sngOffsetZ = range.sngBoneOffsetZ;
                    bone->sngExtentIrregular = range.sngBoneExtentIrregular;
                    bone->sngIrregularOffsetX = range.sngBoneIrregularOffsetX;
                    bone->sngIrregularOffsetY = range.sngBoneIrregularOffsetY;
                    bone->sngIrregularOffsetZ = range.sngBoneIrregularOffsetZ;
                    if (!step([&] { bone->CalculateAffectedVertices(*scene, true); })) return;
                    if (!step([&] { scene->SaveDBSkeletal(bone->rmmbMeshBuilder); })) return;
                    documents_.SetChanged(true);
                } else {
                    SetQuietly(skin_, false);
                }
                if (hooks_.compatibilityMode() == 1 && !step([&] { hooks_.restoreViewDevices(); }))
                    return;
                program::SaveAppSetting("SkeletalComplete", "1");
            }
        }
    } else {
        // Noted before the mesh ID is cleared, since EndSkinChange still needs it. A bone without
        // a skin gives 0, which RelaxSkeleton and EndSkinChange both accept.
        refresh = bone->lngMeshID;
        if (!step([&] { RelaxSkeleton(refresh); })) return;
        bone->SetlngMeshID(0);
        if (!step([&] { bone->CalculateAffectedVertices(*scene, true); })) return;
        if (!step([&] { scene->SaveDBSkeletal(bone->rmmbMeshBuilder); })) return;
        documents_.SetChanged(true);
    }
    // The mesh ID decides about the regions, not the check box, so this one call fits all the
    // branches above.
    if (!step([&] { RebuildBoneMesh(*scene, *bone, bone->lngMeshID != 0); })) return;
    EndSkinChange(step, *scene, refresh);
}

}  // namespace shell
