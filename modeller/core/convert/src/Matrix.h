// The 4x4 transforms the readers build: row-major, points as columns.
#pragma once

#include "convert/Model.h"

#include <array>
#include <cmath>

namespace convert {

using Matrix = std::array<double, 16>;

inline Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
inline Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
    return r;
}
inline Matrix Translation(double x, double y, double z) {
    Matrix m = Identity();
    m[3] = x, m[7] = y, m[11] = z;
    return m;
}
inline Matrix Scaling(double x, double y, double z) {
    Matrix m = Identity();
    m[0] = x, m[5] = y, m[10] = z;
    return m;
}
// About the axis (x, y, z) by `angle` radians; none for a zero axis.
inline Matrix Rotation(double x, double y, double z, double angle) {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0) return Identity();
    x /= len, y /= len, z /= len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {t * x * x + c,
            t * x * y - s * z,
            t * x * z + s * y,
            0,
            t * x * y + s * z,
            t * y * y + c,
            t * y * z - s * x,
            0,
            t * x * z - s * y,
            t * y * z + s * x,
            t * z * z + c,
            0,
            0,
            0,
            0,
            1};
}
inline Vec3 Apply(const Matrix& m, const Vec3& p) {
    return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3],
            m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
            m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]};
}

}  // namespace convert
