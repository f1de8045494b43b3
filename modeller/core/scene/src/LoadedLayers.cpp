// A mesh's layers as the layer store reads them while it runs them.
#include "LayerStoreInternal.h"

#include "zscene/LayerListing.h"

#include <zdocument/modDataBase.h>

namespace modDataBase::internal {

zscene::LayerList LoadedLayers(clsSceneDataBase& scene, Mesh& mesh, int32_t mode) {
    const int32_t meshID = MeshIdOf(mesh);
    return zscene::ListLayers(scene, mode, meshID);
}

com::Ref<zscene::clsState> StateOf(clsSceneDataBase& scene, int32_t layerID) {
    if (auto loaded = scene.colStates().Find(std::to_string(layerID))) return loaded;
    auto state = com::New<zscene::clsState>();
    state->lngStateID = layerID;
    auto& db = *scene.dbsScene();
    auto row = db.OpenRecordset("SELECT * FROM State WHERE ID = ?", {dao::Value(layerID)});
    if (row->Eof()) {
        row->Close();
        return state;
    }
    const int32_t selectionType = LongOr(row->Collect("SelectionType"), 0);
    std::vector<int32_t> selection;
    if (modDataBase::GetLongsChunkCount(*row->Fields("SelectionDataLongs")) > 0) {
        modDataBase::GetLongsChunk(*row->Fields("SelectionDataLongs"), selection);
        selection.resize(
            size_t(modDataBase::GetLongsChunkCount(*row->Fields("SelectionDataLongs"))));
    }
    const int32_t faces = LongOr(row->Collect("SelectionOriginalObjectFaces"), 0);
    const int32_t vertices = LongOr(row->Collect("SelectionOriginalObjectVertices"), 0);
    const int32_t coordinateMode = LongOr(row->Collect("CoordinateMode"), 0);
    const int32_t style = LongOr(row->Collect("AnimationStyle"), 1);
    const int32_t textureID = LongOr(row->Collect("TextureID"), 0);
    row->Close();
    std::string file, overlay, bump, alpha;
    int32_t transparency = 0;
    if (textureID != 0) {
        if (auto t = scene.colTextures().Item(zscene::KeyOf(textureID * 100 + 13))) {
            file = t->strTexture;
            overlay = t->strTextureOverlay;
            transparency = t->lngOverlayTransparency;
            bump = t->strTextureBumpMap;
            alpha = t->strTextureAlpha;
        }
    }
    auto keys = db.OpenRecordset(
        "SELECT * FROM StateTemporal WHERE SequenceName IS NULL AND StateID = ? ORDER BY Time",
        {dao::Value(layerID)});
    for (; !keys->Eof(); keys->MoveNext()) {
        auto read = [&](const char* field, auto& list) {
            using V = typename std::decay_t<decltype(list)>::value_type;
            const dao::Field& f = *keys->Fields(field);
            int32_t n = 0;
            if constexpr (std::is_same_v<V, float>) {
                n = modDataBase::GetSinglesChunkCount(f);
                if (n > 0) modDataBase::GetSinglesChunk(f, list);
            } else {
                n = modDataBase::GetLongsChunkCount(f);
                if (n > 0) modDataBase::GetLongsChunk(f, list);
            }
            list.resize(size_t(std::max(n, 0)));
        };
        std::vector<float> singles, coordinates;
        std::vector<int32_t> longs;
        read("DataSingles", singles);
        read("DataLongs", longs);
        read("CoordinateData", coordinates);
        const bool subPath =
            !keys->Collect("SubPath").IsNull() && keys->Collect("SubPath").AsBoolean();
        state->Load(&scene, selectionType, selection, faces, vertices,
                    keys->Collect("Time").AsSingle(), singles, longs, file, overlay, transparency,
                    bump, alpha, style, subPath, coordinateMode, coordinates);
    }
    keys->Close();
    return state;
}

}  // namespace modDataBase::internal
