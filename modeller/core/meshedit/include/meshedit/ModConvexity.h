// Whether a polygon is convex: every corner turns the way the whole polygon
// does. Errors follow the module convention with the source "modConvexity".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>

namespace ModConvexity {

// Each corner's triangle normal lies within 0.001 (Loose: 0.01) of the
// polygon normal in every coordinate.
bool IsPolygonConvex(meshedit::SceneGraph& SceneGraph, std::span<const meshedit::ZGXVector> Points,
                     bool Loose);

}  // namespace ModConvexity
