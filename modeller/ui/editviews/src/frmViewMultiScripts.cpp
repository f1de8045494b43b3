// "Component Script" and "Group Script": the item's animation script in the
// script editor (the scene host's), and after OK one undo step, the new text
// loaded and written into the item's row, and the scene brought to the
// current time again. A text that does not load is kept and stored all the
// same; the item's loader has told the user.
#include "ViewEventsInternal.h"

#include <scene/HierarchyTree.h>
#include <scene/ItemKinds.h>
#include <scene/clsCamera.h>
#include <util/modUndoID.h>

using namespace editviews::internal;

namespace {

// The editor's caption: the item's name as the hierarchy panel shows it.
std::string ScriptTitle(frmViewMulti& window, int32_t code) {
    scene::HierarchyTree* tree = window.Document().HierarchyTree();
    return "Script - " + (tree ? tree->Item(scene::NodeKey(code)).text : std::string());
}

// What every accepted edit ends with; a failed step ends it.
void ApplyEditedScript(frmViewMulti& window, Steps& step) {
    step([&] { window.Clock().ApplyAnimationAtTime(false, true); });
    step([&] { window.Views().RenderViews(true); });
    step([&] { window.Document().SetChanged(true); });
}

}  // namespace

void frmViewMulti::evtreqActiveComponentOpenScript(int) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    ZintraEditport::ObjectRef mesh;
    int32_t kind = 0;
    std::string key, text;
    if (!step([&] {
            scene = &OpenScene();
            mesh = Views().ActiveMeshBuilder();
            if (!mesh) com::Raise(91, kCaption, "There is no active item.");
            kind = scene::modMain::GetItemCategory(scene, mesh);
            key = std::to_string(mesh->GetAppData());
        }))
        return;
    if (!step([&] {
            if (kind == 11) text = scene->colMeshBuilders().Item(key)->GetScript();
            if (kind == 60) text = scene->colLights().ItemOrRaise(key)->GetScript();
            if (kind == 80)
                text = com::Ref<scene::clsCamera>(scene->colCameras().Item(key))->GetScript();
        }))
        return;
    std::optional<std::string> edited;
    if (!step([&] {
            edited = EventsHost().EditScript(ScriptTitle(*this, mesh->GetAppData()), text, 1, 0);
        }))
        return;
    if (!edited) return;
    if (!step([&] {
            Document().PushUndoEntry(4, mesh, Views().ActiveFrame(), util::NextUndoID(), 1, true);
        }))
        return;
    if (!step([&] {
            if (kind == 11) {
                scene->colMeshBuilders().Item(key)->LoadScript(*scene, Document().HierarchyTree(),
                                                               *edited, true);
                scene->SaveDBMesh(mesh);
            } else if (kind == 60) {
                auto light = scene->colLights().ItemOrRaise(key);
                light->SetScript(*scene, *edited, true, Document().HierarchyTree());
                scene->SaveDBLight(light->rmlLight, light->lngShadowStatus, true);
            } else if (kind == 80) {
                com::Ref<scene::clsCamera>(scene->colCameras().Item(key))
                    ->LoadScript(*scene, *edited, true);
                scene->SaveDBCamera(true);
            }
        }))
        return;
    ApplyEditedScript(*this, step);
}

void frmViewMulti::evtreqActiveFrameOpenScript(int) {
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    ZintraEditport::GroupRef frame;
    std::string key;
    std::optional<std::string> edited;
    if (!step([&] {
            scene = &OpenScene();
            frame = Views().ActiveFrame();
            if (!frame) com::Raise(91, kCaption, "There is no active group.");
            key = std::to_string(frame->GetAppData());
        }))
        return;
    if (!step([&] {
            edited = EventsHost().EditScript(ScriptTitle(*this, frame->GetAppData()),
                                             scene->colFrames().Item(key)->GetScript(), 1, 0);
        }))
        return;
    if (!edited) return;
    if (!step([&] {
            Document().PushUndoEntry(4, Views().ActiveMeshBuilder(), frame, util::NextUndoID(), 1,
                                     true);
        }))
        return;
    if (!step([&] {
            scene->colFrames().Item(key)->LoadScript(*scene, *edited, true,
                                                     Document().HierarchyTree());
        }))
        return;
    // Written as an open path: a repeating group stops repeating, and says so.
    if (!step([&] { SaveGroupAtSlot(*scene, frame); })) return;
    ApplyEditedScript(*this, step);
}
