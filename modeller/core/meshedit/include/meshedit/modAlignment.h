// Sizes and positions onto the snap grid. Errors follow the module
// convention with the source "modAlignment".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <ZintraSG/ZintraGroup2.h>

namespace modAlignment {

// The nearest whole multiple of Interval, ties to the even multiple. A
// quotient beyond a Long raises Overflow (6).
float SnapToInterval(float Value, float Interval);
meshedit::ZGXVector SnapVectorToInterval(const meshedit::ZGXVector& Vector, float Interval);

// Lights, the animation camera and bones are left alone. Centre (meshes and
// kind 40): the box is centred on the mesh's origin first. Mode 1 (edges):
// every extent is scaled to a whole number of intervals (at least one) and
// the box's minimum corner put on the grid (half grid when centred).
void SnapObjectSize(meshedit::Mesh& Mesh, float Interval, int32_t Mode, bool Centre);

// Mode 1 puts the box's minimum corner, any other non-zero mode the group's
// origin, on the grid; an empty box leaves the group where it is.
void SnapGroupPosition(const com::Ref<ZintraSG::ZintraGroup2>& RelativeGroup,
                       ZintraSG::ZintraGroup2& Group, const meshedit::ZGXBox& Box, float Interval,
                       int32_t Mode);

}  // namespace modAlignment
