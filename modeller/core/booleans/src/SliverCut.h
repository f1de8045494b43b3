// Thin triangles of a boolean's result: a corner lying on the edge across
// from it, where a repair closed the crack between a face that was cut at
// that corner and its neighbour that was not.
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <cstdint>

namespace modCSG::detail {

// Every triangle whose height is under a millionth of the mesh's diagonal
// and whose corner lies over its long edge goes, and the face across that
// edge is cut at the corner instead: the same surface, closed as before,
// without the thin face. The number of triangles removed.
int32_t CutAtSliverCorners(modZTRMesh::IndexedMesh& mesh);

}  // namespace modCSG::detail
