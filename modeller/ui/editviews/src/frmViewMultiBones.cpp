// Scaling a bone with the groups at its end, and the animation camera's field
// of view. A bone's steps multiply (each is relative to the last); the commit
// writes the bones and moved groups, relaxes and re-deforms the skins they
// move and empties the undo history: a bone scale cannot be undone.
#include "ViewEventsInternal.h"

#include <meshedit/modVector.h>
#include <scene/LayerHost.h>
#include <scene/RecordKeys.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>

using namespace editviews::internal;

namespace {

constexpr float kEndTolerance = 0.02f;

}  // namespace

void frmViewMulti::evtreqScaleSkeletal(int, int32_t, int32_t lngFrameID, float sngScaleFactor,
                                       bool blnWriteChange) {
    auto& host = EventsHost();
    auto& state = eventState_;
    if (!state.blnScaleStarted)
        state.sngStatusScaleX = state.sngStatusScaleY = state.sngStatusScaleZ = 1.0f;
    state.blnStatusScaling = true;
    state.blnScaleStarted = true;
    state.blnStatusRotating = false;
    state.blnStatusMoving = false;
    state.sngBranchScaleX = state.sngStatusScaleX *= sngScaleFactor;
    state.sngBranchScaleY = state.sngStatusScaleY *= sngScaleFactor;
    state.sngBranchScaleZ = state.sngStatusScaleZ *= sngScaleFactor;

    const float f = sngScaleFactor;
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    com::Ref<Group> group, root;
    com::Ref<Mesh> boneMesh;
    com::Ref<scene::clsSkeletal> bone;
    ZintraSG::ZGXVector end{};
    // The groups hanging at the bone's end (each coordinate within the
    // tolerance of `at`), without those of no record.
    auto childrenAt = [&](const ZintraSG::ZGXVector& at) {
        std::vector<com::Ref<Group>> found;
        auto children = group->GetChildren();
        for (int32_t i = 0; i < children->GetSize(); ++i) {
            com::Ref<Group> child = children->GetElement(i);
            ZintraSG::ZGXVector p{};
            child->GetPosition(root, p);
            if (child->GetAppData() != 0 && modVector::VectorEqualsWithin(at, p, kEndTolerance))
                found.push_back(child);
        }
        return found;
    };
    if (!step([&] {
            scene = &OpenScene();
            root = scene->rmfScene();
            group = FrameOf(*scene, lngFrameID);
            boneMesh = Views().ActiveMeshBuilder();
            if (!boneMesh) com::Raise(91, kCaption, "There is no active bone.");
            bone = scene->colSkeletal().ItemOrRaise(std::to_string(boneMesh->GetAppData()));
            ZintraSG::ZGXVector oldEnd{};
            group->Transform(oldEnd, {0, 0, bone->sngSize});
            boneMesh->Resize(f, f, f);
            bone->sngSize *= f;
            bone->sngOriginRange *= f;
            bone->sngEndRange *= f;
            group->Transform(end, {0, 0, bone->sngSize});
            for (auto& child : childrenAt(oldEnd)) child->SetPosition(root, end.x, end.Y, end.Z);
        }))
        return;
    if (blnWriteChange && !step([&] {
            const int32_t mode = Clock().CurrentMode();
            const int32_t slot = Clock().SliderValue();
            const int32_t time = mode == 0 ? 0 : slot;
            std::vector<int32_t> skins;
            for (auto& child : childrenAt(end)) {
                ZintraSG::ZGXVector local{};
                child->GetPosition(group, local);
                const bool subPath = scene->colFrames()
                                         .Item(std::to_string(child->GetAppData()))
                                         ->KeyFrameSubPath(static_cast<float>(slot));
                scene->SaveGroup(child, time, subPath, 1, false);
                for (const auto& [key, k] : scene->colSkeletal()) {
                    if (k->lngFrameID != child->GetAppData() / 100) continue;
                    k->sngRelaxedPositionX = local.x;
                    k->sngRelaxedPositionY = local.Y;
                    k->sngRelaxedPositionZ = local.Z;
                    scene->SaveDBSkeletal(k->rmmbMeshBuilder);
                    if (k->lngMeshID != 0) skins.push_back(k->lngMeshID);
                }
            }
            if (bone->lngMeshID != 0) skins.push_back(bone->lngMeshID);
            scene->SaveDBSkeletal(boneMesh);
            for (int32_t skin : skins) {
                EventsHost().RelaxSkeleton(skin);
                auto record = scene->colMeshBuilders().Item(scene::MeshKey(skin));
                auto run = ViewRun(*scene, Document().HierarchyTree(),
                                   FrameOf(*scene, FrameCode(record->lngFrameID)));
                scene::modDataBase::ReapplyLayers(
                    *scene, run, mode, Clock().Time(), *record->rmmbMeshBuilder,
                    scene::GetActiveLayer(*scene, mode, skin), false, false, true);
            }
            for (const auto& [key, k] : scene->colSkeletal()) {
                for (int32_t skin : skins) {
                    if (k->lngMeshID != skin) continue;
                    k->CalculateAffectedVertices(*scene, true);
                    scene->SaveDBSkeletal(k->rmmbMeshBuilder);
                }
            }
            Document().SetChanged(true);
            scene::Layers().ApplyDisplayMode(*scene, true);
            Document().ClearUndoStacks();
        }))
        return;
    step([&] { host.UpdateStatusBar(state); });
}

void frmViewMulti::evtreqScaleCamera(int, float sngScaleFactor, bool) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] {
            scene = &OpenScene();
            com::Ref<scene::clsCamera> camera = scene->colCameras().Item(1);
            float fov = camera->sngFieldOfView + sngScaleFactor;
            if (fov < 0.1f)
                fov = 0.1f;
            else if (fov > 100.0f)
                fov = 100.0f;
            camera->sngFieldOfView = fov;
        }))
        return;
    if (!step([&] { host.UpdateCameraPositions(-1, false); })) return;
    step([&] { Document().SetChanged(true); });
}
