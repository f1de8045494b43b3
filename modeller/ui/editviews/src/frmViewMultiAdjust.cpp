// Adjusting layers with the Operation Adjust tool: the layer's operation runs
// again with a move, scale or rotate request and rewrites its own
// parameters; a commit stores them, one undo entry per layer.
//
// A drag makes each layer's plug-in once and keeps it until the commit. A
// layer whose plug-in is missing or fails is reported once per drag, and the
// commit then writes nothing: the stored parameters would not be the ones
// shown.
#include "ViewEventsInternal.h"

#include <ZintraOperation6/Operation.h>
#include <scene/LayerHost.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsState.h>
#include <scene/modOperationApply.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>
#include <win/Prompt.h>

using namespace editviews::internal;

namespace editviews::internal {

int32_t ItemType(scene::clsSceneDataBase& scene, const com::Ref<Mesh>& mesh) {
    if (!mesh) return 0;
    const int32_t code = mesh->GetAppData();
    if (code % 100 != 11) return code % 100;
    auto record = scene.colMeshBuilders().Find(std::to_string(code));
    if (record && record->udtSubType() == 1) return 17;
    if (record && record->udtSubType() == 3) return 18;
    return 11;
}

std::vector<int32_t> AdjustRun(const scene::LayerList& list, int32_t active, bool alternate) {
    if (active < 0 || active >= static_cast<int32_t>(list.ids.size())) return {};
    int32_t first = active;
    if (alternate) {
        first = 0;
        for (int32_t p = active - 1; p >= 0; --p) {
            if (list.active[size_t(p)] && list.sources[size_t(p)] != list.sources[size_t(active)]) {
                first = p + 1;
                break;
            }
        }
    }
    std::vector<int32_t> run;
    for (int32_t p = first; p <= active; ++p) run.push_back(p);
    return run;
}

}  // namespace editviews::internal

namespace {

inline constexpr const char* kAdjustFailed =
    "An Operation could not adjust its Layer. The Layer was left unchanged: ";

struct Adjusted {
    int32_t position = 0, id = 0;
    scene::LayerValues values;
};

}  // namespace

void frmViewMulti::evtreqAdjustOperation(int, int32_t lngMeshBuilderID, int32_t,
                                         int32_t lngOperation, float sngAdjustX, float sngAdjustY,
                                         float sngAdjustZ, float sngAdjustU, float sngAdjustV,
                                         bool blnWriteChange) {
    auto& host = EventsHost();
    auto& state = eventState_;
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    com::Ref<Mesh> mesh;
    com::Ref<Group> frame;
    bool object = false;
    if (!step([&] {
            scene = &OpenScene();
            mesh = Views().ActiveMeshBuilder();
            frame = Views().ActiveFrame();
            object = mesh && frame && ItemType(*scene, mesh) == 11;
        }))
        return;
    const bool commit = blnWriteChange;
    bool failed = false;
    if (object) {
        const int32_t mode = Clock().CurrentMode();
        const float time = Clock().Time();
        std::vector<Adjusted> adjusted;
        if (!step([&] {
                // The move in world terms, along the edit frame's axes.
                const float* c = Views().ActiveSelection().CoordinateData;
                using namespace ZintraSG;
                std::vector<float> data{sngAdjustX, sngAdjustY, sngAdjustZ, sngAdjustU, sngAdjustV};
                if (lngOperation == ZGXModifyMove)
                    for (int i = 0; i < 3; ++i)
                        data[size_t(i)] = sngAdjustX * c[ZGXWorldAffectXDirX + i] +
                                          sngAdjustY * c[ZGXWorldAffectUpX + i] +
                                          sngAdjustZ * c[ZGXWorldAffectDirX + i];

                const int32_t meshID = mesh->GetAppData() / 100;
                const int32_t active = scene::GetActiveLayer(*scene, mode, meshID);
                const scene::LayerList list = scene::ListLayers(*scene, mode, meshID);
                const auto positions = AdjustRun(list, active, host.blnAdjustAlternateSelect);
                scene->colMeshBuilders().Item(std::to_string(lngMeshBuilderID))->RestorePoints();
                const auto run = ViewRun(*scene, Document().HierarchyTree(), frame);
                for (int32_t p : positions) {
                    const int32_t id = list.ids[size_t(p)];
                    if (id < 0) continue;  // the animation's "Modelling" pseudo layer
                    const std::string& source = list.sources[size_t(p)];
                    Adjusted layer{p, id, {}};
                    scene->colStates().Item(std::to_string(id))->GetDataAtTime(time, layer.values);
                    auto& plugin = state.adjustPlugins[id];
                    if (!plugin) plugin = scene::Layers().Operations().Create(source);
                    auto args =
                        scene::modDataBase::LayerModifyArgs(*mesh, run, layer.values, lngOperation,
                                                            list.versions[size_t(p)], mode, time);
                    args.ObjectFrame = frame;
                    args.OperationData = data;
                    if (!modOperationApply::ApplyOperation(*scene, plugin, args) || !args.Object) {
                        failed = true;
                        if (!state.adjustReported) {
                            state.adjustReported = true;
                            win::MsgBox(
                                (plugin ? kAdjustFailed : scene::modDataBase::kOperationsMissing) +
                                    source,
                                win::vbOKOnly | win::vbExclamation);
                        }
                        continue;
                    }
                    layer.values.DataSingles = std::move(args.DataSingles);
                    layer.values.DataLongs = std::move(args.DataLongs);
                    adjusted.push_back(std::move(layer));
                }
                if (commit && !failed) {
                    for (Adjusted& layer : adjusted) {
                        modProgress::StartProgress("", 1, false);
                        scene::Layers().PushUndoEntry(4, mesh, frame, util::NextUndoID(), 1, -1);
                        auto record = scene->colStates().Item(std::to_string(layer.id));
                        auto key = scene::modDataBase::LayerKeyOf(
                            layer.values, list.versions[size_t(layer.position)],
                            list.orderIDs[size_t(layer.position)],
                            list.active[size_t(layer.position)],
                            list.animationStyles[size_t(layer.position)], record->KeyFrameAt(time));
                        scene::modDataBase::UpdateLayer(*scene, mode, time, layer.id,
                                                        list.sources[size_t(layer.position)], *mesh,
                                                        key, true, true, false);
                        modProgress::StepProgress(false);
                        modProgress::EndProgress();
                        Document().SetChanged(true);
                        if (mode == 1) host.ReloadTimelineKeyFrames();
                    }
                }
            }))
            return;
        if (!step([&] {
                auto textures = SceneTextures(*scene);
                const auto count = static_cast<int32_t>(textures.size());
                mesh->BuildVisual(textures, count, true);
                mesh->BuildVisual(textures, count, false);
            }))
            return;
        if (!step([&] { host.RefreshBoundingBox(true); })) return;
    }
    if (commit) {
        state.adjustPlugins.clear();
        state.adjustReported = false;
    }
    step([&] { Views().RenderViews(false); });
}
