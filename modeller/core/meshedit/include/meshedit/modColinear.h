// Whether the corner at point 1 of three points is (nearly) straight, point 1
// lying between the other two. Errors follow the module convention with the
// source "modColinear".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>

namespace modColinear {

// The corner bends by less than about 11.5 degrees (cosine below -0.98).
bool IsNearlyColinear(meshedit::SceneGraph& SceneGraph,
                      std::span<const meshedit::ZGXVector> Points);
// The corner bends by less than about 0.8 degrees (cosine within 0.0001 of -1).
bool IsColinear(meshedit::SceneGraph& SceneGraph, std::span<const meshedit::ZGXVector> Points);

}  // namespace modColinear
