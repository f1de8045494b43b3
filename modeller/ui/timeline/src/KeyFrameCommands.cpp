#include "timeline/KeyFrameCommands.h"

#include <dao/Dao.h>
#include <scene/ItemKinds.h>
#include <scene/KeyedCollection.h>
#include <scene/LayerRecord.h>
#include <scene/LayerStore.h>
#include <scene/OperationQueries.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/clsState.h>

namespace timeline {
namespace {

com::Ref<scene::clsFrame> FrameOf(scene::clsSceneDataBase& scene,
                                  const com::Ref<ZintraSG::ZintraGroup2>& group) {
    return scene.colFrames().Item(scene::KeyOf(group->GetAppData()));
}

std::vector<ItemKey> KeysOf(const scene::clsFrame& frame) {
    std::vector<float> times, x, y, z;
    std::vector<bool> subPaths;
    std::vector<ItemKey> keys;
    if (frame.KeyFrameCount() == 0) return keys;
    frame.GetKeyFrames(times, x, y, z, subPaths);
    for (size_t i = 0; i < times.size(); ++i)
        keys.push_back({times[i], i < subPaths.size() && subPaths[i]});
    return keys;
}

bool IsLight(const ActiveItem& item) {
    return item.itemType / 10 * 10 == 60;
}

std::vector<ItemKey> LayerKeys(scene::clsSceneDataBase& scene, int32_t stateID) {
    auto rs = scene.dbsScene()->OpenRecordset(
        "SELECT Time, SubPath FROM StateTemporal WHERE SequenceName IS NULL AND StateID = ? "
        "ORDER BY Time ASC",
        {dao::Value(stateID)}, dao::dbOpenSnapshot);
    std::vector<ItemKey> keys;
    for (; !rs->Eof(); rs->MoveNext()) {
        const dao::Value subPath = rs->Collect("SubPath");
        keys.push_back({rs->Collect("Time").AsSingle(), !subPath.IsNull() && subPath.AsBoolean()});
    }
    rs->Close();
    return keys;
}

// The layer's key at `time` from its values at `from`.
void WriteLayerKey(scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                   const KeyedLayer& layer, float time, float from, int32_t style, bool subPath,
                   bool warn) {
    auto state = scene.colStates().Item(std::to_string(layer.id));
    scene::LayerValues values;
    state->GetDataAtTime(from, values);
    const scene::modDataBase::LayerKey key =
        scene::modDataBase::LayerKeyOf(values, layer.version, layer.position, true, style, subPath);
    scene::modDataBase::UpdateLayer(scene, 1, time, layer.id, layer.source, *mesh, key, false, warn,
                                    false);
}

}  // namespace

KeyButtons GroupKeyButtons(scene::clsSceneDataBase& scene,
                           const com::Ref<ZintraSG::ZintraGroup2>& group, bool enabled,
                           int32_t slot, int32_t min, int32_t max) {
    if (!enabled || !group) return {};
    auto frame = FrameOf(scene, group);
    return ItemKeyButtons(true, KeysOf(*frame), frame->GetAnimationStyle(), slot, min, max);
}

void SetGroupKeyFrameType(scene::clsSceneDataBase& scene,
                          const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t shown,
                          int32_t wanted, int32_t slot) {
    switch (TypeChange(shown, wanted)) {
        case TypeAction::WriteKey:
            scene.SaveGroup(group, slot, false, 1, true);
            break;
        case TypeAction::WriteSubPathKey:
            scene.SaveGroup(group, slot, true, 1, true);
            break;
        case TypeAction::DeleteKey:
            scene.DeleteGroupKeyFrame(group->GetAppData() / 100, static_cast<float>(slot));
            break;
        case TypeAction::Nothing:
            break;
    }
}

bool SwitchGroupRepeat(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, bool ticked, int32_t slot,
                       const std::function<void(int32_t)>& setSliderTime) {
    auto frame = FrameOf(scene, group);
    const int32_t style = ticked ? 2 : 1;
    if (style == frame->GetAnimationStyle()) return false;
    const std::vector<ItemKey> keys = KeysOf(*frame);
    const float s = static_cast<float>(slot);
    scene.SaveGroup(group, slot, frame->KeyFrameSubPath(s), style, false);
    if (style == 1 || keys.empty()) return true;
    // The group stands at its first key, whose placement closes the path.
    setSliderTime(static_cast<int32_t>(keys.front().time));
    scene.SaveGroup(group, slot, false, 2, false);
    for (const ItemKey& key : keys)
        if (key.time > s) scene.DeleteGroupKeyFrame(group->GetAppData() / 100, key.time);
    return true;
}

void CopyGroupKeyFrame(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t from, int32_t to,
                       bool move) {
    auto frame = FrameOf(scene, group);
    scene.SaveGroup(group, to, frame->KeyFrameSubPath(static_cast<float>(from)), 1, false);
    if (move) scene.DeleteGroupKeyFrame(group->GetAppData() / 100, static_cast<float>(from));
}

KeyButtons ItemToggleButtons(scene::clsSceneDataBase& scene, const ActiveItem& item, bool enabled,
                             int32_t slot) {
    if (!enabled) return {};
    if (item.itemType == 80 && scene.colCameras().Count() > 0)
        return ToggleKeyButtons(true, scene.colCameras().Item(1)->SetToggleButtons(slot));
    if (IsLight(item))
        return ToggleKeyButtons(
            true, scene.colLights().Item(scene::KeyOf(item.appData))->SetToggleButtons(slot));
    return {};
}

void SetItemKeyFrameType(scene::clsSceneDataBase& scene, const ActiveItem& item, int32_t slot,
                         int32_t wanted) {
    if (item.itemType == 80 && scene.colCameras().Count() > 0)
        scene.colCameras().Item(1)->KeyFrameChange(slot, wanted);
    else if (IsLight(item))
        scene.colLights().Item(scene::KeyOf(item.appData))->KeyFrameChange(slot, wanted);
}

void SwitchItemRepeat(scene::clsSceneDataBase& scene, const ActiveItem& item, bool ticked,
                      int32_t slot) {
    const int32_t style = ticked ? 2 : 1;
    if (item.itemType == 80 && scene.colCameras().Count() > 0)
        scene.colCameras().Item(1)->ChangeAnimationStyle(slot, style);
    else if (IsLight(item))
        scene.colLights().Item(scene::KeyOf(item.appData))->ChangeAnimationStyle(slot, style);
}

std::optional<KeyedLayer> KeyedActiveLayer(scene::clsSceneDataBase& scene,
                                           const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                           const scene::OperationPluginLoader& operations) {
    if (!mesh) return std::nullopt;
    const int32_t meshID = mesh->GetAppData() / 100;
    const int32_t p = scene::GetActiveLayer(scene, 1, meshID);
    if (p <= 0) return std::nullopt;
    const scene::LayerList list = scene::ListLayers(scene, 1, meshID);
    if (static_cast<size_t>(p) >= list.ids.size()) return std::nullopt;
    const std::string& source = list.sources[size_t(p)];
    if (!scene::modDataBase::OperationSupportsUpdate(source, 0, false, operations) &&
        !scene::modDataBase::OperationSupportsMove(source, 0, operations) &&
        !scene::modDataBase::OperationSupportsScale(source, 0, operations) &&
        !scene::modDataBase::OperationSupportsRotate(source, 0, operations))
        return std::nullopt;
    return KeyedLayer{list.ids[size_t(p)], p, list.versions[size_t(p)],
                      list.animationStyles[size_t(p)], source};
}

KeyButtons LayerKeyButtons(scene::clsSceneDataBase& scene, const KeyedLayer& layer, int32_t slot,
                           int32_t min, int32_t max) {
    return ItemKeyButtons(true, LayerKeys(scene, layer.id), layer.style, slot, min, max);
}

void SetLayerKeyFrameType(scene::clsSceneDataBase& scene,
                          const com::Ref<ZintraSG::ZintraObject2>& mesh, const KeyedLayer& layer,
                          int32_t shown, int32_t wanted, float time) {
    switch (TypeChange(shown, wanted)) {
        case TypeAction::WriteKey:
            WriteLayerKey(scene, mesh, layer, time, time, 1, false, true);
            break;
        case TypeAction::WriteSubPathKey:
            WriteLayerKey(scene, mesh, layer, time, time, 1, true, true);
            break;
        case TypeAction::DeleteKey:
            scene::modDataBase::DeleteLayerKeyFrame(scene, 1, time, layer.id, *mesh, layer.position,
                                                    true);
            break;
        case TypeAction::Nothing:
            break;
    }
}

void CopyLayerKeyFrame(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraObject2>& mesh, const KeyedLayer& layer,
                       int32_t from, int32_t to, bool move) {
    const auto source = static_cast<float>(from);
    const bool subPath = scene.colStates().Item(std::to_string(layer.id))->KeyFrameAt(source);
    WriteLayerKey(scene, mesh, layer, static_cast<float>(to), source, 1, subPath, true);
    if (move)
        scene::modDataBase::DeleteLayerKeyFrame(scene, 1, source, layer.id, *mesh, layer.position,
                                                true);
}

bool SwitchLayerRepeat(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraObject2>& mesh, const KeyedLayer& layer,
                       bool ticked, float time, const std::function<void(int32_t)>& setSliderTime) {
    const int32_t style = ticked ? 2 : 1;
    if (style == layer.style) return false;
    const bool subPath = scene.colStates().Item(std::to_string(layer.id))->KeyFrameAt(time);
    if (style == 1) {
        WriteLayerKey(scene, mesh, layer, time, time, 1, subPath, false);
        return true;
    }
    const std::vector<ItemKey> keys = LayerKeys(scene, layer.id);
    const float first = keys.empty() ? 0.0f : keys.front().time;
    WriteLayerKey(scene, mesh, layer, time, first, 2, subPath, false);
    for (const ItemKey& key : keys)
        if (key.time > time)
            scene::modDataBase::DeleteLayerKeyFrame(scene, 1, key.time, layer.id, *mesh,
                                                    layer.position, true);
    setSliderTime(static_cast<int32_t>(first));
    return true;
}

ActiveItem ActiveItemOf(scene::clsSceneDataBase* scene,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    if (!scene || !mesh) return {};
    return {scene::modMain::GetItemType(scene, mesh), mesh->GetAppData()};
}

}  // namespace timeline
