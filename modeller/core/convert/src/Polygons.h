// Polygons as the formats that hold only triangles (or flat quads) want
// them: cut into triangles along their own outline, so that a concave face
// keeps its notches and a ring cut open to its hole keeps the hole.
#pragma once

#include "convert/Model.h"

#include <array>
#include <vector>

namespace convert {

// The face's unit normal by Newell's sum, right for any simple polygon;
// zero for a face of no area.
Vec3 FaceNormal(const Object& object, const Face& face);

// Whether the face turns the same way at every corner (within its plane).
bool IsConvex(const Object& object, const Face& face);

// The face cut into triangles, each as three positions into face.points,
// wound as the face is: a fan for a convex face, ears clipped off the
// outline otherwise; triangles without area left out. Empty for a face of
// fewer than three corners, or of no area. The
// work is bounded: for a face of very many corners, what is left once the
// bound is reached is fanned.
std::vector<std::array<size_t, 3>> Triangulate(const Object& object, const Face& face);

// The face as polygons a format holding at most `most` corners to a polygon
// can take, each as positions into face.points: the face itself when it
// has no more, else its triangles.
std::vector<std::vector<size_t>> Pieces(const Object& object, const Face& face, size_t most);

}  // namespace convert
