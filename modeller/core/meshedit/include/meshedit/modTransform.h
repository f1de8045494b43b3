// Moves a mesh's points and normals between the coordinates of the group
// that holds it and the scene's. Errors follow the module convention with
// the source "modTransform".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <ZintraSG/ZintraGroup2.h>

namespace modTransform {

// Points through the group's whole transform relative to its scene; normals
// through the inverse transpose of its linear part, made unit length again.
// The group is never moved; a mesh without points or normals has nothing of
// that kind to change.
void TransformObject(meshedit::Mesh& Mesh, ZintraSG::ZintraGroup2& Group);
// The same from the scene's coordinates into the group's.
void InverseTransformObject(meshedit::Mesh& Mesh, ZintraSG::ZintraGroup2& Group);

}  // namespace modTransform
