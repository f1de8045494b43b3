// Double-precision helpers for code that must not lose float precision on
// the way (screen transforms that must invert exactly).
#pragma once

#include "rm/raster/Math.h"

namespace rm::raster::detail {

// false (and out untouched) for a singular matrix.
bool InverseDouble(const Matrix4& m, double out[4][4]);

// Row vector (p, 1) times m, in double, without the division by w.
void TransformDouble(const double p[3], const double m[4][4], double out[4]);

}  // namespace rm::raster::detail
