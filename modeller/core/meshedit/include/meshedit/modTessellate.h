// Faces into triangles: every face of a mesh as a fan, and a planar polygon
// by ear clipping. Errors follow the module convention with the source
// "modTessellate".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>
#include <vector>

namespace modTessellate {

// The face data of the fans of Data: corners 0, k + 1, k + 2 of each face of
// n corners (k = 0 .. n - 3), each corner entry of Stride Longs (2 with
// normal indexes, 1 without). Faces of fewer than three corners vanish.
std::vector<int32_t> FanFaceData(std::span<const int32_t> Data, int32_t Stride);

// Rebuilds the mesh in place with triangles only: points, normals and their
// texture coordinates keep their indexes, each triangle the attributes of
// its face. A mesh without points or faces is left as it is.
void TessellateMesh(meshedit::Mesh& Mesh);

// A new mesh through SceneGraph: the points in their order, the normal
// (0, 1, 0) and triangles cut off the polygon as ears, each keeping the
// polygon's winding; what no ear is found for becomes one last face.
com::Ref<meshedit::Mesh> TessellatePolygon(meshedit::SceneGraph& SceneGraph,
                                           std::span<const meshedit::ZGXVector> Points);

}  // namespace modTessellate
