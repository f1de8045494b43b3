// Turning a layer's recorded edit axes by a rotate drag, as the layers
// that keep the axes in the edit coordinate data (ScaleTwo, ScaleSix,
// MaterialTwo) take it.
#pragma once

#include <ZintraSG/ZintraSceneGraph.h>

#include <vector>

namespace transform {

// EditCoordinateData(15 .. 20), direction and up of the edit axes, turned
// about X, Y and Z in that order by OperationData(0 .. 2) (radians, zero
// angles skipped). The caller has checked both sizes (21 and 3).
void TurnEditAxes(ZintraSG::ZintraSceneGraph& sg, std::vector<float>& EditCoordinateData,
                  const std::vector<float>& OperationData);

}  // namespace transform
