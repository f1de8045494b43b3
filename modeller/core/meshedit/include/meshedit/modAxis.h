// The permitted rotation range of a joint as a flat two-sided fan of
// triangles at radius 0.15. Errors follow the module convention with the
// source "modAxis".
#pragma once

#include <meshedit/GeometryTrap.h>

namespace modAxis {

// One point per whole degree from Minimum to Maximum (at most up to 360)
// around the centre; n degrees give n + 3 points and 2 (n + 1) faces.
void CreateRotationRangeArc(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                            const meshedit::ZGXVector& Reference, const meshedit::ZGXVector& Axis,
                            int32_t Minimum, int32_t Maximum);

}  // namespace modAxis
