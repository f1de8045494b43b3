// Thin triangles of a boolean's result: a corner lying on the edge across
// from it, where a repair closed the crack between a face that was cut at
// that corner and its neighbour that was not.
#pragma once

#include <plugmesh/modZTRMesh.h>

#include <array>
#include <cstdint>
#include <vector>

namespace modCSG::detail {

// A triangle's squared twice area and squared longest edge: what tells,
// once the mesh's diagonal is known, whether it is plainly too thick to
// be cut. asked is false for a face that is no triangle.
struct Spans {
    double area2 = 0, longest2 = 0;
    bool asked = false;
};
Spans SpansOf(const std::array<std::array<double, 3>, 3>& corners);

// Faces less high than this share of the mesh's diagonal are slivers.
inline constexpr double kSliverHeight = 1e-6;
// Whether a triangle's least height (over its longest edge) is under thin.
inline bool Thinner(const Spans& s, double thin) {
    return s.asked && s.area2 < thin * thin * s.longest2;
}

// What the cut can be told of the mesh's first faces, one Spans each: all
// of them live, of points of the mesh, and using the points from 0 to
// points - 1 and no other.
struct SliverAhead {
    std::vector<Spans> faces;
    int32_t points = 0;
};

// Every triangle whose height is under a millionth of the mesh's diagonal
// and whose corner lies over its long edge goes, and the face across that
// edge is cut at the corner instead (or, where no cut fits, a short edge of
// it is collapsed, or the flat region it folds in is laid anew from its
// outline): the same surface, closed as before, without the thin face. The
// number of triangles removed.
int32_t CutAtSliverCorners(modZTRMesh::IndexedMesh& mesh, const SliverAhead* ahead = nullptr);

}  // namespace modCSG::detail
