// How the window follows a view's selection: the other views and the main
// window get the record, the views' gizmos follow the active item and tool
// (for the Operation Adjust tool, what the active layer's operation can
// adjust), the hierarchy panel selects the item, and an alternate or
// ordinary selection sets the program-wide flags.
#include "ViewEventsInternal.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <scene/OperationQueries.h>
#include <scene/clsMeshBuilder.h>

using namespace editviews::internal;

namespace {

struct Gizmos {
    bool move, scale, rotate;
};

// The gizmos of an active mesh of `kind` with any tool but Operation Adjust.
Gizmos GizmosOf(int32_t kind, const ZintraSG::ZGXSelection& selection, const std::string& tool) {
    switch (kind) {
        case 11:
            if (selection.SelectionType != ZintraSG::ZGXSelectObject &&
                selection.AffectedPointsCount < 2)
                return {true, false, false};
            if (tool == "OriginTool") return {true, false, true};
            if (tool == "RotationAxisTool") return {false, false, true};
            return {true, true, true};
        case 16:
            return {true, true, true};
        case 17:
            return {true, false, true};
        case 18:
            return {false, false, true};
        case 60:
            return {false, true, false};
        case 61:
            return {true, true, false};
        case 62:
            return {true, true, true};
        case 63:
            return {false, true, true};
        case 64:
            return {true, true, true};
        case 80:
            return {true, true, true};
        default:
            return {true, true, false};
    }
}

// The edit modes the edit tools set; in another the hierarchy panel keeps
// its selection.
bool ToolMode(int32_t mode) {
    switch (mode) {
        case ZintraEditport::ztrMeshSelecting:
        case ZintraEditport::ztrMeshRotating:
            return false;
        default:
            return true;
    }
}

// The base layer an adjustment of the active layer starts from: the nearest
// active layer below it (for an alternate selection, of another operation);
// -1 when none qualifies.
int32_t BaseLayer(const scene::LayerList& list, int32_t active, bool alternate) {
    for (int32_t i = active - 1; i >= 0; --i) {
        if (!list.active[size_t(i)]) continue;
        if (alternate && list.sources[size_t(i)] == list.sources[size_t(active)]) continue;
        return i;
    }
    return -1;
}

// Rebuilds the object as it stands at its base layer into the points the
// adjustment starts from; the gizmos are what the active layer's operation
// supports. Without a base layer there is nothing to adjust.
Gizmos PrepareAdjustment(frmViewMulti& window, scene::clsSceneDataBase& scene,
                         editviews::ViewEventsHost& host, const com::Ref<Mesh>& mesh,
                         const com::Ref<Group>& frame) {
    const int32_t mode = window.Clock().CurrentMode();
    const int32_t meshID = mesh->GetAppData() / 100;
    const int32_t active = scene::GetActiveLayer(scene, mode, meshID);
    if (active <= 0) return {false, false, false};
    const scene::LayerList list = scene::ListLayers(scene, mode, meshID);
    if (active >= static_cast<int32_t>(list.ids.size())) return {false, false, false};
    const int32_t base = BaseLayer(list, active, host.blnAdjustAlternateSelect);
    if (base < 0) return {false, false, false};
    auto scratch = meshedit::SharedSceneGraph().CreateObject();
    scratch->SetAppData(mesh->GetAppData());
    scene::modDataBase::ReapplyLayers(
        scene, ViewRun(scene, window.Document().HierarchyTree(), frame), mode,
        window.Clock().Time(), *scratch, base, false, false, true);
    scene.colMeshBuilders().Item(std::to_string(mesh->GetAppData()))->StorePoints(*scratch);
    const std::string& source = list.sources[size_t(active)];
    const int32_t type = list.selectionTypes[size_t(active)];
    const auto& operations = scene::Layers().Operations();
    return {scene::modDataBase::OperationSupportsMove(source, type, operations),
            scene::modDataBase::OperationSupportsScale(source, type, operations),
            scene::modDataBase::OperationSupportsRotate(source, type, operations)};
}

// Gives the views the gizmos when they differ from the last ones given.
void SetEditControls(frmViewMulti& window, const Gizmos& g) {
    const int32_t packed = (g.move ? 1 : 0) | (g.scale ? 2 : 0) | (g.rotate ? 4 : 0);
    auto& state = window.EventState();
    if (state.gizmos == packed) return;
    state.gizmos = packed;
    for (int v = 0; v < frmViewMulti::kViewCount; ++v) {
        auto& view = window.plexeView(v);
        view.SetEditControlMove(g.move);
        view.SetEditControlScale(g.scale);
        view.SetEditControlRotate(g.rotate);
    }
}

// Every view but the raising one, and the main window, take the record.
void HandOn(frmViewMulti& window, int view, const ZintraSG::ZGXSelection& selection) {
    for (int v = 0; v < frmViewMulti::kViewCount; ++v)
        if (v != view) window.plexeView(v).SetActiveSelection(selection);
    window.EventsHost().StoreActiveSelection(selection);
}

}  // namespace

void frmViewMulti::evtActiveStateChange(int view,
                                        const ZintraSG::ZGXSelection& udtActiveSelection) {
    auto& host = EventsHost();
    host.lngStateChangeView = view;
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    com::Ref<Mesh> mesh;
    com::Ref<Group> frame;
    if (!step([&] {
            scene = &OpenScene();
            mesh = Views().ActiveMeshBuilder();
            frame = Views().ActiveFrame();
        }))
        return;
    if (!step([&] {
            if (!mesh) return;
            const int32_t kind = ItemType(*scene, mesh);
            const std::string tool = host.strEditTool();
            if (tool == "OperationAdjustTool")
                SetEditControls(*this, kind == 11
                                           ? PrepareAdjustment(*this, *scene, host, mesh, frame)
                                           : Gizmos{false, false, false});
            else
                SetEditControls(*this, GizmosOf(kind, udtActiveSelection, tool));
        }))
        return;
    auto& state = eventState_;
    state.blnStatusMoving = state.blnStatusScaling = state.blnStatusRotating = false;
    state.sngStatusScaleX = state.sngStatusScaleY = state.sngStatusScaleZ = 1.0f;
    state.sngStatusRotationX = state.sngStatusRotationY = state.sngStatusRotationZ = 0.0f;
    if (!step([&] { HandOn(*this, view, udtActiveSelection); })) return;
    if (!step([&] {
            if (mesh) {
                const int32_t code = mesh->GetAppData();
                // Library items are no scene items: the tree stays.
                if (ToolMode(plexeView(view).EditMode()) && code % 100 != 15)
                    host.SelectHierarchyNode("N" + std::to_string(code));
            } else if (frame) {
                host.SelectHierarchyNode("N" + std::to_string(frame->GetAppData()));
            } else {
                host.SelectHierarchyNode("");
            }
        }))
        return;
    if (!step([&] { host.UpdateStatusBar(state); })) return;
    if (Clock().CurrentMode() == 1) {
        if (!step([&] { host.ShowActiveFramePath(false); })) return;
        if (mesh && !step([&] { host.UpdateKeyFrameButtons(true); })) return;
        if (!step([&] { host.TimelineActiveStateChange(udtActiveSelection); })) return;
    }
    host.lngActiveView = view;
}

void frmViewMulti::evtActiveSelectionChange(int view,
                                            const ZintraSG::ZGXSelection& udtActiveSelection) {
    Steps step;
    step([&] { HandOn(*this, view, udtActiveSelection); });
}

void frmViewMulti::evtAlternateSelect(int, bool blnHierarchy) {
    ApplyAlternateSelect(blnHierarchy ? 2 : 1);
}

void frmViewMulti::evtStandardSelect(int) {
    ApplyStandardSelect();
}

void frmViewMulti::ApplyAlternateSelect(int32_t lngSelectionMode) {
    auto& host = EventsHost();
    Steps step;
    step([&] {
        if (host.EditToolDown(0)) {
            host.lngAlternateSelectionMode = lngSelectionMode;
            host.blnAdjustAlternateSelect = false;
        } else {
            host.lngAlternateSelectionMode = 0;
            host.blnAdjustAlternateSelect = host.EditToolDown(7);
        }
    }) &&
        step([&] {
            if (host.strEditTool() == "Select") host.ApplyAlternateSelectionMode();
        });
}

void frmViewMulti::ApplyStandardSelect() {
    auto& host = EventsHost();
    host.lngAlternateSelectionMode = 0;
    host.blnAdjustAlternateSelect = false;
    Steps step;
    step([&] {
        if (host.strEditTool() == "Select") host.ApplyAlternateSelectionMode();
    });
}
