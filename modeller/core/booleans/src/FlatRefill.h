// Flat regions of a boolean's result that fold: faces of one plane that
// overlap or turn back on each other, so that some of them have no height.
// No cut or collapse takes those; the region is laid anew from its outline.
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <cstdint>

namespace modCSG::detail {

// Each triangle thinner than thin that lies in a flat region of the mesh
// (every face of it within thin of one plane) whose outline is one simple
// loop, or one with simple holes, in that plane: the region's faces go and
// a triangulation of the outline takes their place, each of its triangles
// thicker than thin. The outline's edges stay, so the mesh stays closed and
// encloses the same volume. The number of thin triangles removed.
int32_t RefillFlatRegions(modZTRMesh::IndexedMesh& mesh, double thin);

}  // namespace modCSG::detail
