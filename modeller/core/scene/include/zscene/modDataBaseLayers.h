// The layer store's procedures that loading a mesh calls: recording a mesh's
// first layer and re-applying its layers up to a target.
#pragma once

#include <ZintraGroup2.h>
#include <com/Ref.h>
#include <meshobject/ZintraObject2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zscene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace zscene

namespace modDataBase {

// Appends a layer right after the mesh's active layer; its State row ID (0
// when the mesh has no row).
int32_t AddLayer(zscene::clsSceneDataBase& scene, zscene::HierarchyTree* tree,
                 const com::Ref<ZintraSG::ZintraObject2>& mesh,
                 const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t selectionType,
                 const std::vector<int32_t>& selectionData, int32_t facesBefore,
                 int32_t pointsBefore, const com::Ref<ZintraSG::ZintraObject2>& operandMesh,
                 const com::Ref<ZintraSG::ZintraGroup2>& operandGroup,
                 const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t snapMode,
                 float snapInterval, float vertexSnapInterval, int32_t mode, float time,
                 const std::string& source, int32_t version, int32_t layerClass,
                 const std::vector<float>& dataSingles, const std::vector<int32_t>& dataLongs,
                 const std::string& texture, const std::string& overlay,
                 int32_t overlayTransparency, const std::string& bumpMap,
                 const std::string& alphaMap, bool recordUndo, int32_t undoID,
                 int32_t coordinateMode, const std::vector<float>& coordinateData);

// Rebuilds the mesh up to the layer at targetOrderID.
void ReapplyLayers(zscene::clsSceneDataBase& scene, zscene::HierarchyTree* tree, int32_t mode,
                   float time, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                   const com::Ref<ZintraSG::ZintraGroup2>& group,
                   const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t snapMode,
                   float snapInterval, float vertexSnapInterval, int32_t targetOrderID,
                   bool showProgress, bool reportDisabled, bool flag);

}  // namespace modDataBase
