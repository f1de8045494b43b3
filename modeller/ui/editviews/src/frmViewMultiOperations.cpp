// The object operations between a target and a tool picked in a view: the
// mesh operations (union to bridge through the boolean routine, merge here)
// replace the target's mesh in place and record a result layer; Track links
// the tool's group to the target's; Group moves the tool into the target's
// group, which cannot be undone.
#include "ViewEventsInternal.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modTransform.h>
#include <scene/LayerHost.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <util/modProgress.h>
#include <win/Prompt.h>

using namespace editviews::internal;

namespace {

// Numbers from 0 to kMerge replace the target's mesh. The request handler deals with kTrack and
// kGroup first, so its range check afterwards concerns the mesh operations alone.
constexpr int32_t kMerge = 5, kTrack = 6, kGroup = 7;
// One step after the tool's layers, 18 of the operation, one after the
// display: the bar fills exactly.
constexpr int32_t kOperationSteps = 20, kRoutineSteps = 18;
// The value does not fit a positive int32_t, so the cast yields the negative number -2147221502,
// the signed form in which such error codes are raised.
constexpr int32_t kNotSolid = static_cast<int32_t>(0x80040002);

inline constexpr const char* kNotSolidText =
    "Result not a solid object. Try adjusting the position of the tool, or optimizing the "
    "geometry of the target and tool";
inline constexpr const char* kNoGroupingWithLights =
    "Objects can not be grouped with the Ambient or Directional Lights";

// The status-bar progress of one mesh operation; whatever ends it, the bar
// ends full.
class OperationProgress {
public:
    OperationProgress() { modProgress::StartProgress("", kOperationSteps, false); }
    ~OperationProgress() { End(); }
    // Steps beyond kOperationSteps are dropped, so a caller may ask for too many without
    // overrunning the bar.
    void Step(int32_t count = 1) {
        for (int32_t i = 0; i < count && steps_ < kOperationSteps; ++i, ++steps_)
            modProgress::StepProgress(false);
    }
    // Fills whatever is left and closes the bar once; ended_ turns later calls, such as the
    // destructor's after an explicit End, into no-ops. After a merge 1 + 18 = 19 steps are done
    // and one is added here; after an early failure at step 1 it adds 19.
    void End() {
        if (ended_) return;
        Step(kOperationSteps - steps_);
        ended_ = true;
        modProgress::EndProgress();
    }

private:
    int32_t steps_ = 0;
    bool ended_ = false;
};

// The tool group keeps, or stops, looking at `targetID`; its keys are
// written at time 0 in both modes.
void LinkLookAt(frmViewMulti& window, scene::clsSceneDataBase& scene, const com::Ref<Group>& tool,
                int32_t targetID) {
    auto record = scene.colFrames().Item(std::to_string(tool->GetAppData()));
    // A targetID of 0 ends the tracking, which is how a cancelled Track undoes its link.
    record->lngLookAtFrameID = targetID;
    scene.SaveGroup(tool, 0,
                    record->KeyFrameSubPath(static_cast<float>(window.Clock().SliderValue())), 1,
                    true);
}

// The mesh of an item by its code: objects, bones, the camera, lights.
com::Ref<Mesh> ItemMesh(scene::clsSceneDataBase& scene, int32_t code) {
    const std::string key = std::to_string(code);
    // The last two digits of a code tell the kind of item, while the collections are keyed by the
    // whole code: 1211 is of kind 11 and is looked up as "1211". The camera is the exception,
    // taken as item 1 whatever its code.
    switch (code % 100) {
        case 11:
            return scene.colMeshBuilders().Item(key)->rmmbMeshBuilder;
        case 16:
            return scene.colSkeletal().ItemOrRaise(key)->rmmbMeshBuilder;
        case 80:
            return scene.colCameras().Item(1)->rmmbMeshBuilder;
        // Any other kind is taken for a light, so a code that belongs to no light ends in
        // ItemOrRaise.
        default:
            return scene.colLights().ItemOrRaise(key)->rmmbMeshBuilder;
    }
}

}  // namespace

// Track and Group are finished in their own branches; what remains changes the target's mesh. Each
// stage runs through step, and a stage that fails ends the handler, so later stages can rely on
// the earlier ones.
void frmViewMulti::evtreqBooleanOperation(int, const ZintraEditport::GroupRef& targetFrame,
                                          const ZintraEditport::ObjectRef& target,
                                          const ZintraEditport::GroupRef& toolFrame,
                                          const ZintraEditport::ObjectRef& tool,
                                          int32_t lngOperation) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] { scene = &OpenScene(); })) return;

    if (lngOperation == kTrack) {
        // The link stores the group's number without the two kind digits: a code ending in two
        // such digits, say 1234, is stored as 12.
        if (!step([&] { LinkLookAt(*this, *scene, toolFrame, targetFrame->GetAppData() / 100); }))
            return;
        step([&] { host.UpdateLookAtFrames(); });
        return;
    }
    if (lngOperation == kGroup) {
        int32_t kind = 0;
        // The target is checked before the selection is released, so a refusal leaves the user's
        // selection as it was.
        if (!step([&] { kind = ItemType(*scene, target); })) return;
        if (kind == 60 || kind == 63) {
            win::MsgBox(kNoGroupingWithLights, win::vbOKOnly | win::vbExclamation);
            return;
        }
        if (!step([&] { Views().ReleaseSelection(true, false); })) return;
        // MoveActiveItemToGroup is given just the destination, so the tool has to be the active
        // item before it is called.
        if (!step([&] { Views().SelectObject(toolFrame, tool); })) return;
        if (!step([&] {
                scene->MoveActiveItemToGroup(Document().HierarchyTree(), targetFrame, true);
            }))
            return;
        // Reached only after a successful move; a failed one leaves the undo stacks alone.
        step([&] { Document().ClearUndoStacks(); });
        return;
    }
    // Numbers such as -1 or 8 are ignored without a message.
    if (lngOperation < 0 || lngOperation > kMerge) return;

    // The whole operation is one step with the progress object inside it, so the bar is also
    // completed when an exception leaves the block.
    step([&] {
        OperationProgress progress;
        // Taken before the target is cleared, because the result layer needs the sizes from before
        // the operation. A target of 12 faces merged with a tool of 12 would already count 24 by
        // the time the layer is added.
        const int32_t faces = target->GetFaceCount(), points = target->GetPointCount();
        auto record = scene->colMeshBuilders().Item(std::to_string(tool->GetAppData()));
        const int32_t mode = Clock().CurrentMode();
        // The tool's layers are brought to the current mode and time first, so that the operation
        // uses the shape the tool has at that moment.
        scene::modDataBase::ReapplyLayerRange(
            *scene, ViewRun(*scene, Document().HierarchyTree(), toolFrame), mode, Clock().Time(),
            *tool, record->lngActiveState(), false, false, true, true);
        progress.Step();
        com::Ref<Mesh> result;
        if (lngOperation == kMerge) {
            progress.Step(kRoutineSteps);
            // A copy of the tool goes into the target's coordinates: the tool
            // object stays as it was in its own group.
            auto& graph = meshedit::SharedSceneGraph();
            auto carried = graph.CreateObject();
            carried->AddObject(tool);
            // First out of the tool's group, then into the target's; the order matters once a
            // group is rotated. With groups shifted along X by 5 and 2, a tool point at 1 goes to
            // 6 and then to 4.
            modTransform::TransformObject(*carried, *toolFrame);
            modTransform::InverseTransformObject(*carried, *targetFrame);
            // The result is built in a separate object, so the target keeps its mesh until the
            // operation has succeeded.
            result = graph.CreateObject();
            result->AddObject(target);
            result->AddObject(carried);
            if (result->GetFaceCount() > 1) result->CreaseApproximate();
        } else {
            try {
                result = scene::Layers().ApplyObjectOperation(
                    targetFrame, target, toolFrame, tool, lngOperation,
                    scene::Layers().BridgeToolRange(), true);
            } catch (const com::Error&) {
                // The bar is closed before the error goes out. Whatever com::Error the routine
                // raised is replaced by the one message about solids.
                progress.End();
                com::Raise(kNotSolid, "modCSG", kNotSolidText);
            }
        }
        // Without a result the target keeps its mesh and no layer is recorded, but the display
        // mode below is still applied.
        if (result) {
            // The contents are exchanged, not the object, so references to the target held
            // elsewhere stay valid.
            target->Clear();
            target->AddObject(result);
            scene->AddBooleanResultLayer(Document().HierarchyTree(), target, targetFrame, tool,
                                         toolFrame, faces, points, Views().ObjectOperation());
            Views().SelectObject(targetFrame, target);
        }
        scene::Layers().ApplyDisplayMode(*scene, true);
        progress.End();
    });
}

// A completed operation restores the selection and marks the document changed; a cancelled one has
// only a Track link to take back. Both then clear the operation buttons, return to the edit tool
// and rebuild the mesh visuals.
void frmViewMulti::evtBooleanOperationComplete(int, bool blnCanceled, int32_t lngToolFrameID) {
    auto& host = EventsHost();
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    if (!step([&] { scene = &OpenScene(); })) return;
    if (!blnCanceled) {
        // The active pair is noted as codes before the buttons and the tool change, then looked up
        // again in the scene and reselected afterwards. A code of 0 stands for nothing active.
        int32_t frameCode = 0, meshCode = 0;
        if (!step([&] {
                auto frame = Views().ActiveFrame();
                auto mesh = Views().ActiveMeshBuilder();
                frameCode = frame ? frame->GetAppData() : 0;
                meshCode = mesh ? mesh->GetAppData() : 0;
            }))
            return;
        if (!step([&] { host.ClearObjectOperationButtons(); })) return;
        if (!step([&] { host.ApplyEditTool(); })) return;
        if (!step([&] {
                Views().SelectObject(FrameOf(*scene, frameCode), ItemMesh(*scene, meshCode));
            }))
            return;
        if (!step([&] { Document().SetChanged(true); })) return;
        step([&] { scene::Layers().RebuildAllMeshVisuals(true); });
        return;
    }
    if (Views().ObjectOperation() == kTrack) {
        // A zero means there is no tool group whose link must be dropped.
        if (lngToolFrameID != 0 &&
            !step([&] { LinkLookAt(*this, *scene, FrameOf(*scene, lngToolFrameID), 0); }))
            return;
        if (!step([&] { host.UpdateLookAtFrames(); })) return;
    }
    if (!step([&] { host.ClearObjectOperationButtons(); })) return;
    if (!step([&] { host.ApplyEditTool(); })) return;
    step([&] { scene::Layers().RebuildAllMeshVisuals(true); });
}
