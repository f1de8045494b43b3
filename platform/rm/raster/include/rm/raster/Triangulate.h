// Triangles of planar polygons that are not convex, for drawing and picking
// faces as modelling programs write them (L and U shapes, outlines of text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rm/raster/Math.h"

namespace rm::raster {

// Polygons of more corners than this are drawn as fans: ear clipping takes
// time quadratic in the corners, and a face is cut again at every draw.
inline constexpr std::size_t kMaxEarClipCorners = 1024;

// Cuts the polygon of n corners (in order, planar) into n - 2 triangles by
// ear clipping, each with the polygon's winding, and appends them to out as
// triples of corner numbers 0 .. n - 1. A convex polygon appends nothing and
// gives false: its fan from corner 0 is already right. So does a polygon of
// more than kMaxEarClipCorners corners, or one without a plane (all corners
// on a line). What no ear is found for (self-crossing outlines) ends as a fan.
bool TriangulateConcave(const Vec3* corners, std::size_t n, std::vector<uint32_t>& out);

}  // namespace rm::raster
