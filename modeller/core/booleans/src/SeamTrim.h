// The seam trim of a blend or a bridge.
#pragma once

#include "booleans/modCSG.h"

#include <vector>

namespace modCSG::detail {

// Result points that lie within 0.001 of a point of both operands: the
// points of the cut, in the result's order.
std::vector<int32_t> SeamPoints(const std::vector<ZGXVector>& points, const IndexedMesh& target,
                                const IndexedMesh& tool);
// Every seam point cut out of the faces that use it, in that order, each
// opening closed again.
void TrimSeam(meshedit::Mesh& result, const IndexedMesh& target, const IndexedMesh& tool);

}  // namespace modCSG::detail
