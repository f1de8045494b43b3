// Normals of a triangle, a polygon and a face, and the rebuild of a mesh's
// normals with a crease angle. Errors follow the module convention with the
// source "modNormal".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>
#include <vector>

namespace modNormal {

using meshedit::ZGXVector;

// Unit (b - a) x (c - b) of the first three points; the zero vector stays zero.
ZGXVector GetTriangleNormal(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points);
// Unit sum of the cross products of consecutive points (twice the vector
// area); the zero vector stays zero.
ZGXVector GetPolygonNormal(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points);
ZGXVector GetFaceNormal(meshedit::SceneGraph& SceneGraph, meshedit::Face& Face);

// Gives every corner of the faces in FaceList whose point is in PointList
// (every point when it is empty) the average of its face's normal and the
// normals of the faces that meet it at the same position within
// CreaseAngle (radians). The mesh keeps its identity, points, face order and
// face attributes; its CreasingFactor is kept as it was. Errors of the
// rebuild are raised, not passed over; a failed rebuild leaves the mesh as it
// was.
void GenerateNormals(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float CreaseAngle,
                     std::span<const int32_t> FaceList, std::span<const int32_t> PointList);

}  // namespace modNormal
