// What one live snapshot of a layer hands to its clsState, as the mesh
// loader reads it from a State row and its StateTemporal rows.
#pragma once

#include <dao/Dao.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scene {

class clsSceneDataBase;
class clsState;

struct LayerSnapshotValues {
    int32_t selectionType = 0;
    std::vector<int32_t> selectionData;
    int32_t originalFaces = 0, originalPoints = 0;
    float time = 0;
    std::vector<float> dataSingles;
    std::vector<int32_t> dataLongs;
    std::string texture, overlay;
    int32_t overlayTransparency = 0;
    std::string bumpMap, alphaMap;
    int32_t animationStyle = 0;
    bool subPath = false;
    int32_t coordinateMode = 1;
    std::vector<float> coordinateData;
};

// Walks the State rows from the recordset's current row to its end: each
// layer once, then each of its live snapshots (SequenceName Null) in time
// order. A layer's texture names come from its Texture text, else from the
// loaded texture its TextureID names; a Null CoordinateMode reads as 1 and a
// Null AnimationStyle as 1 (open); nothing carries over from one row to the
// next.
void ReadLayerSnapshots(
    clsSceneDataBase& scene, dao::Recordset& states,
    const std::function<void(int32_t layerID)>& onLayer,
    const std::function<void(int32_t layerID, const LayerSnapshotValues&)>& onSnapshot);

// Adds one snapshot to the layer's clsState.
void LoadLayerSnapshot(clsSceneDataBase& scene, clsState& state, const LayerSnapshotValues& v);

}  // namespace scene
