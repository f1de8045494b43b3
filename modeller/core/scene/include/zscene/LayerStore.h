// The layer store: re-application of a mesh's layers, switching and ordering
// layers, adding a layer with its confirmations.
//
// Positions are list positions of an ascending ListLayers, equal to OrderID.
// Times are key slots.
#pragma once

#include "zscene/clsSceneDataBase.h"

#include <ZintraGroup2.h>
#include <meshobject/ZintraObject2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace modDataBase {

using Mesh = ZintraSG::ZintraObject2;
using Group = ZintraSG::ZintraGroup2;
using zscene::clsSceneDataBase;

// What running an operation on a mesh is given besides the mesh: the
// hierarchy tree, the mesh's group, the scene camera's group and the snap
// settings.
struct RunContext {
    zscene::HierarchyTree* tree = nullptr;
    com::Ref<Group> frame;
    com::Ref<Group> camera;
    int32_t snapMode = 0;
    float snapToObject = 0.0f;
    float snapToVertex = 0.0f;
};

// Clears the snapshots of every layer that is not fixed from `first` up.
void ClearLayerSnapshotsFrom(clsSceneDataBase& scene, int32_t mode, Mesh& mesh, int32_t first);

// The values of a layer's row and key as UpdateLayer writes them.
struct LayerKey {
    int32_t Version = 0;
    int32_t SelectionType = 0;
    std::vector<int32_t> SelectionData;
    int32_t SelectionOriginalObjectFaces = 0;
    int32_t SelectionOriginalObjectVertices = 0;
    int32_t OrderID = 0;
    bool Active = true;
    int32_t AnimationStyle = 1;
    std::vector<float> DataSingles;
    std::vector<int32_t> DataLongs;
    int32_t TextureID = 0;
    bool SubPath = false;
    int32_t CoordinateMode = 0;
    std::vector<float> CoordinateData;
};

// Rewrites the layer's row and its live key at `time`.
void UpdateLayer(clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                 const std::string& operationName, Mesh& mesh, const LayerKey& key, bool clear,
                 bool repeatCheck, bool force);

// Brings the mesh to the result of the layer at `orderID`.
void ReapplyLayers(clsSceneDataBase& scene, const RunContext& run, int32_t mode, float time,
                   Mesh& mesh, int32_t orderID, bool showProgress, bool showMessages, bool disable);

void SwitchLayerActive(clsSceneDataBase& scene, int32_t mode, zscene::HierarchyTree* tree,
                       int32_t orderID, Mesh& mesh, bool& restored, bool& takenIn);
void UpdateLayersAfterEdit(clsSceneDataBase& scene, int32_t mode, float time, const RunContext& run,
                           int32_t position, Mesh& mesh);
void SetLayerOrder(clsSceneDataBase& scene, int32_t mode, int32_t layerID, int32_t orderID);

// What a new layer records besides its mesh, mode and time.
struct NewLayer {
    int32_t SelectionType = 0;
    std::vector<int32_t> SelectionData;
    int32_t SelectionOriginalObjectFaces = 0;
    int32_t SelectionOriginalObjectVertices = 0;
    // The second object of a boolean, blend, bridge or merge, and its group.
    com::Ref<Mesh> OperandMesh;
    com::Ref<Group> OperandFrame;
    std::string OperationName;
    int32_t Version = 0;
    int32_t Class = 0;
    std::vector<float> DataSingles;
    std::vector<int32_t> DataLongs;
    std::string TextureFile, OverlayFile;
    int32_t OverlayTransparency = 0;
    std::string BumpMapFile, AlphaMapFile;
    bool PushUndo = false;
    int32_t UndoID = 0;
    int32_t CoordinateMode = 0;
    std::vector<float> CoordinateData;
};

// Records the layer directly above the mesh's active layer and makes it the
// active one. `run.frame` is the mesh's group. Returns the new layer's ID,
// or 0 when nothing was written.
int32_t AddLayer(clsSceneDataBase& scene, const RunContext& run, Mesh& mesh, int32_t mode,
                 float time, const NewLayer& layer);

bool ConfirmReapplyFromActive(clsSceneDataBase& scene, int32_t mode, int32_t meshID);
bool ConfirmDestructiveChangeFromActive(clsSceneDataBase& scene, int32_t mode,
                                        const std::string& operationName, int32_t meshID);

}  // namespace modDataBase
