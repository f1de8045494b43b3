// A flat patch of a boolean's result laid anew as a fan about a new point.
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <cstdint>
#include <vector>

namespace modCSG::detail {

// The faces of region (live triangles within thin of one plane) give way
// to a fan about a new point inside one of its faces thicker than thin:
// every edge of the fan's own is new, and its outline is the region's,
// which must be one loop. The point is tried at places spread over those
// faces, steps to a side, the one whose thinnest piece is thickest taken;
// nothing changes when every fan has a piece thinner than thin or one
// turned against the region's thick faces.
bool FanFlatRegion(modZTRMesh::IndexedMesh& mesh, const std::vector<int32_t>& region, double thin,
                   int steps);

}  // namespace modCSG::detail
