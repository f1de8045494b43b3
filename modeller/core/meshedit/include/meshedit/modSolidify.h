// Fills the holes bounded by open edges of a mesh with triangles. Errors
// follow the module convention with the source "modSolidify".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <array>
#include <vector>

namespace modSolidify {

// One open edge: its start and end point indexes; -1 in both marks an edge
// used up.
using Edge = std::array<int32_t, 2>;

// The colour that marks faces just made by an operation (alpha 253, white).
inline constexpr int32_t kNewFaceColor = int32_t(0xFDFFFFFFu);

// Joins pairs of consecutive edges that some face runs along in the opposite
// direction into triangles (a, b, c) coloured kNewFaceColor, each corner with
// normal index 0, until no pair is left. Edges is emptied; Count holds the
// final number of edges, those appended included.
void CloseOpenEdges(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                    std::vector<Edge>& Edges, int32_t& Count);

}  // namespace modSolidify
