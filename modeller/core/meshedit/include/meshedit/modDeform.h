// Pushes the points of a mesh within a radius of a centre along a direction.
// Errors follow the module convention with the source "modDeform".
#pragma once

#include <meshedit/GeometryTrap.h>

namespace modDeform {

// A point at distance r < Radius moves by (Radius - r) x Direction (not
// normalised). Returns the largest such move, 0 when none (and for a mesh
// without points).
float DeformPoints(meshedit::Mesh& Mesh, float Radius, const meshedit::ZGXVector& Centre,
                   const meshedit::ZGXVector& Direction);

}  // namespace modDeform
