// The six primitives of the modeller, each a new mesh that fits the box from
// -0.5 to 0.5 on every axis, centred on the origin. Arguments that would
// divide by zero (latitude below 2, longitude or resolution below 1) raise
// error 5. Errors follow the module convention with the source
// "modPrimitiveCreation".
#pragma once

#include <meshedit/GeometryTrap.h>

namespace modPrimitiveCreation {

using MeshRef = com::Ref<meshedit::Mesh>;

// Resolution x resolution quads on each side; 6R^2 faces, 6R^2 + 2 points.
MeshRef CreateCube(meshedit::SceneGraph& SceneGraph, int32_t Resolution);
// The 4 x 4 control grid of a NURBS patch in the plane z = 0 (ObjectType 17).
MeshRef CreatePatch(meshedit::SceneGraph& SceneGraph);
MeshRef CreateCylinder(meshedit::SceneGraph& SceneGraph, int32_t Latitude, int32_t Longitude,
                       int32_t Ratio);
MeshRef CreateSphere(meshedit::SceneGraph& SceneGraph, int32_t Latitude, int32_t Longitude);
MeshRef CreateTorus(meshedit::SceneGraph& SceneGraph, int32_t Latitude, int32_t Longitude,
                    int32_t InnerRadius);
MeshRef CreateCone(meshedit::SceneGraph& SceneGraph, int32_t Latitude, int32_t Longitude);
// The truncated cone behind cylinder and cone: top radius Ratio / 200.
MeshRef CreateLathePrimitive(meshedit::SceneGraph& SceneGraph, int32_t Latitude, int32_t Longitude,
                             int32_t Ratio);

// One quad in a plane parallel to two axes; the first zero size (tested in
// the order x, y, z) gives the plane.
void AddAlignedQuad(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float x, float y,
                    float z, float SizeX, float SizeY, float SizeZ, int32_t Color, bool Flip);
// One face of Segments corners on the circle through RimPoint about Axis.
void AddCapFace(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                const meshedit::ZGXVector& RimPoint, const meshedit::ZGXVector& Axis,
                int32_t Segments, bool Forward);

}  // namespace modPrimitiveCreation
