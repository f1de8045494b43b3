// The layer store's procedures that the write-back calls: adding, updating,
// re-applying, switching and ordering a mesh's layers.
#pragma once

#include "zscene/HierarchyTree.h"

#include <ZintraGroup2.h>
#include <com/Ref.h>
#include <meshobject/ZintraObject2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zscene {
class clsSceneDataBase;
}

namespace modDataBase {

using LayerMesh = com::Ref<ZintraSG::ZintraObject2>;
using LayerGroup = com::Ref<ZintraSG::ZintraGroup2>;

// The new layer's row ID; 0 when the mesh has no row.
int32_t AddLayer(zscene::clsSceneDataBase& scene, zscene::HierarchyTree* tree,
                 const LayerMesh& mesh, const LayerGroup& group, int32_t selectionType,
                 const std::vector<int32_t>& selectionData, int32_t facesBefore,
                 int32_t pointsBefore, const LayerMesh& operandMesh, const LayerGroup& operandGroup,
                 const LayerGroup& cameraGroup, int32_t snapMode, float snapInterval,
                 float vertexSnapInterval, int32_t mode, float time, const std::string& source,
                 int32_t version, int32_t layerClass, const std::vector<float>& dataSingles,
                 const std::vector<int32_t>& dataLongs, const std::string& texture,
                 const std::string& overlay, int32_t overlayTransparency,
                 const std::string& bumpMap, const std::string& alphaMap, bool recordUndo,
                 int32_t undoID, int32_t coordinateMode, const std::vector<float>& coordinateData);

void UpdateLayer(zscene::clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                 int32_t version, const std::string& source, const LayerMesh& mesh,
                 const LayerGroup& group, int32_t selectionType,
                 const std::vector<int32_t>& selectionData, int32_t facesBefore,
                 int32_t pointsBefore, const LayerGroup& cameraGroup, int32_t snapMode,
                 float snapInterval, float vertexSnapInterval, int32_t orderID, bool active,
                 int32_t animationStyle, const std::vector<float>& dataSingles,
                 const std::vector<int32_t>& dataLongs, int32_t textureID, bool discardLater,
                 bool subPath, bool warnRepeat, bool forceSnapshot, int32_t coordinateMode,
                 const std::vector<float>& coordinateData);

void ReapplyLayers(zscene::clsSceneDataBase& scene, zscene::HierarchyTree* tree, int32_t mode,
                   float time, const LayerMesh& mesh, const LayerGroup& group,
                   const LayerGroup& cameraGroup, int32_t snapMode, float snapInterval,
                   float vertexSnapInterval, int32_t targetOrderID, bool showProgress,
                   bool reportDisabled, bool third);

void ClearLayerSnapshotsFrom(zscene::clsSceneDataBase& scene, int32_t mode, const LayerMesh& mesh,
                             int32_t orderID);

void SwitchLayerActive(zscene::clsSceneDataBase& scene, int32_t mode, float time,
                       zscene::HierarchyTree* tree, int32_t orderID, const LayerMesh& mesh,
                       const LayerGroup& group, const LayerGroup& cameraGroup, int32_t snapMode,
                       float snapInterval, float vertexSnapInterval, bool& operandRestored,
                       bool& operandHidden);

void SetLayerOrder(zscene::clsSceneDataBase& scene, int32_t mode, int32_t layerID, int32_t orderID);

void UpdateLayersAfterEdit(zscene::clsSceneDataBase& scene, int32_t mode, float time,
                           zscene::HierarchyTree* tree, int32_t activeOrderID,
                           const LayerMesh& mesh, const LayerGroup& group,
                           const LayerGroup& cameraGroup, int32_t snapMode, float snapInterval,
                           float vertexSnapInterval);

bool ConfirmReapplyFromActive(zscene::clsSceneDataBase& scene, int32_t mode, int32_t meshID);

bool ConfirmDestructiveChangeFromActive(zscene::clsSceneDataBase& scene, int32_t mode,
                                        const std::string& operationName, int32_t meshID);

}  // namespace modDataBase
