// Moving, deleting and compacting layers, and shortening an object's history.
#include "ObjectLayersInternal.h"

#include <scene/LayerHost.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>
#include <win/Prompt.h>

#include <algorithm>
#include <iterator>

namespace operations {

namespace {

const char* kNoFaces =
    "This object contains no faces. It cannot be compacted, and should be deleted.";
const char* kCompactObject = "Compact object?";

}  // namespace

void ObjectLayers::CommonEnding(Context& c) {
    int32_t row = -1;
    LoadObjectLayers(row, true);
    SelectAgain(c);
    program_.RenderViews(true);
    program_.MarkSceneChanged();
}

void ObjectLayers::MoveLayer(int32_t d) {
    Command([&] {
        Context c;
        if (!Current(c)) return;
        if (scene::modDataBase::ConfirmReapplyFromActive(*c.scene, c.mode, c.meshID)) {
            int32_t a = c.Active();
            const scene::LayerList l = c.Ascending();
            const int32_t count = static_cast<int32_t>(l.ids.size());
            // The strip offers a move only between layers above the source.
            const bool movable = a >= 1 && a < count && a + d >= 1 && a + d < count;
            if (movable &&
                scene::modDataBase::ConfirmDestructiveChange(*c.scene, l.sources[a], c.meshID, a)) {
                c.PushUndo();
                scene::modDataBase::UpdateLayersAfterEdit(*c.scene, c.mode, c.time, c.run,
                                                          c.Active(), *c.mesh);
                scene::modDataBase::SetLayerOrder(*c.scene, c.mode, l.ids[a + d],
                                                  l.orderIDs[a + d] - d);
                scene::modDataBase::SetLayerOrder(*c.scene, c.mode, l.ids[a], a + d);
                const int32_t lower = std::min(a, a + d);
                a += d;
                c.SetActive(a);
                if (c.mode == 0)
                    scene::modDataBase::ClearLayerSnapshotsFrom(*c.scene, c.mode, *c.mesh, lower);
                scene::modDataBase::ReapplyLayers(*c.scene, c.run, c.mode, c.time, *c.mesh, a, true,
                                                  true, true);
                CommonEnding(c);
            }
        }
        program_.RebuildAllMeshVisuals(false);
        program_.ApplyDisplayMode(true);
    });
}

void ObjectLayers::cmdDelete_Click() {
    Command([&] {
        Context c;
        if (!Current(c)) return;
        bool restored = false;
        if (scene::modDataBase::ConfirmReapplyFromActive(*c.scene, c.mode, c.meshID)) {
            const int32_t a = c.Active();
            const scene::LayerList l = c.Ascending();
            if (a >= 1 && a < static_cast<int32_t>(l.ids.size()) &&
                scene::modDataBase::ConfirmDestructiveChange(*c.scene, l.sources[a], c.meshID, a)) {
                c.PushUndo();
                scene::modDataBase::UpdateLayersAfterEdit(*c.scene, c.mode, c.time, c.run,
                                                          c.Active(), *c.mesh);
                c.scene->DeleteLayer(c.tree, c.mode, c.time, a, c.mesh, c.group, c.run.camera,
                                     c.run.snapMode, c.run.snapToObject, c.run.snapToVertex, true,
                                     restored);
                c.SetActive(a - 1);
                scene::modDataBase::ReapplyAndActivate(*c.scene, c.run, c.mode, *c.mesh, a - 1);
                CommonEnding(c);
            }
        }
        if (restored) program_.ClearUndoStacks();
        program_.RebuildAllMeshVisuals(false);
        program_.ApplyDisplayMode(true);
    });
}

void ObjectLayers::cmdCompact_Click() {
    Command([&] {
        Context c;
        if (!Current(c)) return;
        if (c.mesh->GetFaceCount() == 0) {
            win::MsgBox(kNoFaces, win::vbExclamation | win::vbOKOnly);
            return;
        }
        if (win::MsgBox(kCompactObject, win::vbYesNo) == win::vbYes) {
            const int32_t steps = 1 + c.Active() + 1 + 1;
            modProgress::StartProgress("Compact", steps, true);
            c.PushUndo();
            modProgress::StepProgress(false);
            CompactMeshBuilder(c.mesh, c.group, true);
            modProgress::StepProgress(false);
            int32_t row = -1;
            LoadObjectLayers(row, true);
            program_.MarkSceneChanged();
            modProgress::EndProgress();
        }
        program_.ReleaseSelection(true, false);
        program_.RebuildAllMeshVisuals(false);
        program_.ApplyDisplayMode(true);
        program_.EnableComponentCommands(false);
    });
}

void ObjectLayers::CompactMeshBuilder(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                      const com::Ref<ZintraSG::ZintraGroup2>& group,
                                      bool showProgress) {
    Command([&] {
        Context c;
        if (!Current(c) || !mesh || !group || mesh->GetFaceCount() == 0) return;
        c.mesh = mesh;
        c.group = group;
        c.meshID = mesh->GetAppData() / 100;
        c.run = scene::modDataBase::SceneRunContext(*c.scene, c.tree, group);
        const ZintraSG::ZGXSelection& selection = program_.ActiveSelection();
        scene::modDataBase::NewLayer layer;
        layer.SelectionType = 0;
        layer.SelectionOriginalObjectFaces = mesh->GetFaceCount();
        layer.SelectionOriginalObjectVertices = mesh->GetPointCount();
        layer.OperationName = "SysCompact";
        layer.Version = 100;
        layer.Class = 2;
        layer.PushUndo = false;
        layer.UndoID = util::NextUndoID();
        layer.CoordinateMode = selection.CoordinateMode;
        layer.CoordinateData.assign(std::begin(selection.CoordinateData),
                                    std::end(selection.CoordinateData));
        scene::modDataBase::AddLayer(*c.scene, c.run, *mesh, c.mode, c.time, layer);
        const int32_t n = c.Active();
        c.SetActive(0);
        for (int32_t i = n - 1; i >= 1; --i) {
            bool restored = false;
            c.scene->DeleteLayer(c.tree, c.mode, c.time, i, mesh, group, c.run.camera,
                                 c.run.snapMode, c.run.snapToObject, c.run.snapToVertex, false,
                                 restored);
            if (showProgress) modProgress::StepProgress(false);
        }
        c.SetActive(1);
        if (showProgress) modProgress::StepProgress(false);
        scene::modDataBase::ReapplyLayers(*c.scene, c.run, c.mode, c.time, *mesh, 1, false, true,
                                          true);
    });
}

void ObjectLayers::OptimizeMeshBuilder(const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                       const com::Ref<ZintraSG::ZintraGroup2>& group,
                                       bool showProgress) {
    Command([&] {
        Context c;
        if (!Current(c) || !mesh || !group || mesh->GetFaceCount() == 0) return;
        c.mesh = mesh;
        c.group = group;
        c.meshID = mesh->GetAppData() / 100;
        c.run = scene::modDataBase::SceneRunContext(*c.scene, c.tree, group);
        const scene::LayerList l = c.Ascending();
        int32_t a = c.Active();
        auto remove = [&](int32_t i) {
            bool restored = false;
            c.scene->DeleteLayer(c.tree, c.mode, c.time, i, mesh, group, c.run.camera,
                                 c.run.snapMode, c.run.snapToObject, c.run.snapToVertex, false,
                                 restored);
        };
        for (int32_t i = static_cast<int32_t>(l.ids.size()) - 1; i >= a + 1; --i) {
            remove(i);
            if (showProgress) modProgress::StepProgress(false);
        }
        for (int32_t i = a - 1; i >= 1; --i) {
            if (i < static_cast<int32_t>(l.active.size()) && !l.active[i]) {
                remove(i);
                --a;
            }
            if (showProgress) modProgress::StepProgress(false);
        }
        if (showProgress) modProgress::StepProgress(false);
        c.SetActive(a);
        scene::modDataBase::ReapplyLayers(*c.scene, c.run, c.mode, c.time, *mesh, a, false, true,
                                          true);
    });
}

}  // namespace operations
