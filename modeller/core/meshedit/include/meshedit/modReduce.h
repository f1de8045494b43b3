// Level-of-detail reduction: an in-memory quadric-error edge-collapse
// simplifier. The mesh is fanned into triangles; each collapse moves a point
// onto one of its neighbours, so every point that remains keeps its position
// and texture coordinates and every corner its normal. Collapses that would
// flip a triangle, make one degenerate or fold the surface onto itself are
// refused. Equal costs are taken in index order, so a result never depends
// on anything but the input.
#pragma once

#include <meshedit/GeometryTrap.h>

#include <array>
#include <cstdint>
#include <vector>

namespace modReduce {

inline constexpr const char* kSource = "modReduce";

// One corner of a triangle: its point and its normal.
struct Corner {
    int32_t point = 0, normal = 0;
};
using Triangle = std::array<Corner, 3>;

// percentage x pointCount / 100 (both as Singles), rounded half to even,
// at least 3.
int32_t TargetPointCount(int32_t percentage, int32_t pointCount);

// The triangles that remain after collapsing edges until at most `target`
// points are used or no collapse is allowed. Triangles naming one point
// twice are dropped first. Points must be finite.
std::vector<Triangle> CollapseEdges(const std::vector<ZintraSG::ZGXVector>& points,
                                    std::vector<Triangle> triangles, int32_t target);

// Simplifies the mesh in place to `percentage` of its points; afterwards
// every face carries the first face's colour, material and texture. False
// (and the mesh unchanged) when it cannot run: no triangle, or a point that
// is not finite. Errors leave with the source "modReduce".
bool ReduceMesh(meshedit::Mesh& mesh, int32_t percentage);

}  // namespace modReduce
