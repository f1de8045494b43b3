// Vectors in double for the few tests that must not lose what single
// precision cancels: thin faces and small faces far from the origin.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <array>

namespace modCSG::detail {

using Vec3d = std::array<double, 3>;

inline Vec3d ToDouble(const ZintraSG::ZGXVector& v) {
    return {v.x, v.Y, v.Z};
}
// b - a. Points go through ToDouble first: their difference is then taken
// in double, not rounded to single precision.
inline Vec3d Sub(const Vec3d& b, const Vec3d& a) {
    return {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
}
inline Vec3d Cross(const Vec3d& u, const Vec3d& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
inline double Dot(const Vec3d& u, const Vec3d& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

}  // namespace modCSG::detail
