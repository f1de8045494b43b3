// Thin triangles of a boolean's result that no cut, collapse, refill or fan
// takes: a corner of one moves where its faces stay in their planes.
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <cstdint>
#include <vector>

namespace modCSG::detail {

// For each of the faces given that is still a triangle thinner than thin,
// one corner of it moves, when one can, so that no face about it is thin:
// a corner whose thick faces all lie in one plane moves within that plane,
// one whose thick faces lie in two moves along the crease where they meet.
// Every face about it stays within thin of where it lay and keeps its way,
// and a face that was thin lies in one of those planes after, so the mesh
// keeps its edges and encloses the same volume. The number of faces that
// are no longer thin.
int32_t SlideThinCorners(modZTRMesh::IndexedMesh& mesh, const std::vector<int32_t>& faces,
                         double thin);

}  // namespace modCSG::detail
