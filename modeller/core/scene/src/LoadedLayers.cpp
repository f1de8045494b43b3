// A mesh's layers as the layer store reads them while it runs them.
#include "LayerStoreInternal.h"

#include "scene/LayerListing.h"
#include "scene/LayerLoading.h"

namespace scene::modDataBase::internal {

scene::LayerList LoadedLayers(clsSceneDataBase& scene, Mesh& mesh, int32_t mode) {
    const int32_t meshID = MeshIdOf(mesh);
    return scene::ListLayers(scene, mode, meshID);
}

com::Ref<scene::clsState> StateOf(clsSceneDataBase& scene, int32_t layerID) {
    if (auto loaded = scene.colStates().Find(std::to_string(layerID))) return loaded;
    auto state = com::New<scene::clsState>();
    state->lngStateID = layerID;
    auto row =
        scene.dbsScene()->OpenRecordset("SELECT * FROM State WHERE ID = ?", {dao::Value(layerID)});
    // Read as the mesh loader reads a loaded layer, so that both give the
    // same values.
    scene::ReadLayerSnapshots(
        scene, *row, [](int32_t) {},
        [&](int32_t, const scene::LayerSnapshotValues& v) {
            scene::LoadLayerSnapshot(scene, *state, v);
        });
    row->Close();
    return state;
}

}  // namespace scene::modDataBase::internal
