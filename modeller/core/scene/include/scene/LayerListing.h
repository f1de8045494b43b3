// Listing a mesh's layers and reading its active layer and a layer's
// operand group. Read-only queries of the scene document; values are bound
// as parameters.
//
// Failures follow the module pattern: the general error handler is asked
// without a message, a resumable error re-runs the step once, and the error
// is raised again with the source "modDataBase". A failed query leaves every
// output as it was.
#pragma once

#include "scene/modDataBase.h"

#include <ZintraSG/ZGXTypes.h>

#include <dao/Dao.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene::modDataBase {

// The mesh's layers of a mode in OrderID order, as nine parallel arrays
// indexed from 0. An animating list (mode 1) carries the pseudo entry
// "Modelling" first when ascending, "Base" last when descending. An
// OperandMeshID that is Null is listed as 0. A list without entries (a
// modelling mesh without layers) leaves the arrays as they were.
void ListLayers(dao::Database& dbsScene, int32_t mode, int32_t meshID, std::vector<int32_t>& ids,
                std::vector<int32_t>& operandMeshIDs, std::vector<std::string>& sources,
                std::vector<int32_t>& classes, std::vector<int32_t>& orderIDs,
                std::vector<bool>& actives, std::vector<int32_t>& versions,
                std::vector<int32_t>& animationStyles, std::vector<int32_t>& selectionTypes,
                bool descending);

// The active position of the mesh in the mode: the stored field, -1 for a
// Null modelling and 0 for a Null animating field, 0 when the mesh has no row.
int32_t GetActiveLayer(dao::Database& dbsScene, int32_t mode, int32_t meshID);

// The layer's mesh ID and operand group. A layer without operand writes only
// meshID and operandMeshID (0); a missing layer writes nothing. `mode` is not
// read.
void GetLayerOperand(dao::Database& dbsScene, int32_t layerID, int32_t& meshID, int32_t mode,
                     int32_t& operandMeshID, std::string& operandFrameName, int32_t& parentFrameID,
                     ZintraSG::ZGXVector& position, ZintraSG::ZGXVector& direction,
                     ZintraSG::ZGXVector& up, ZintraSG::ZGXVector& rotationAxis,
                     float& rotationAngle);

}  // namespace scene::modDataBase
