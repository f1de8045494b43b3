// Equality of points within a tolerance, of point lists, and the stepped
// rotation of a vector that twists a sweep's profile. Errors leave at once
// with the source "modVector".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>

namespace modVector {

using meshedit::ZGXVector;

// Each coordinate pair differs by strictly less than 0.0001 (or Tolerance).
bool VectorEqualsXYZ(float x1, float y1, float z1, float x2, float y2, float z2);
bool VectorEquals(const ZGXVector& Vector1, const ZGXVector& Vector2);
bool VectorEqualsWithin(const ZGXVector& Vector1, const ZGXVector& Vector2, float Tolerance);

// Same length and every pair equal; Reversed compares List1(i) with List2(last - i).
// Empty lists raise error 9.
bool VectorListsEqual(std::span<const ZGXVector> List1, std::span<const ZGXVector> List2,
                      bool Reversed);

// Vector turned about Axis by Step / Steps x Turns full turns, keeping its
// length; the zero vector stays zero.
void TwistVector(meshedit::SceneGraph& SceneGraph, ZGXVector& Result, const ZGXVector& Vector,
                 int32_t Step, int32_t Steps, const ZGXVector& Axis, float Turns);

}  // namespace modVector
