/*
 * Builds transforms for row vectors, multiplies them and inverts them. A point stands to the left
 * of its matrix, so translation sits in row 3 and in a * b the transform a acts first. Inversion
 * runs in double and is rounded to float only at the end; the normal matrix rests on that same
 * inverse.
 */
#include "rm/raster/Math.h"

#include <utility>

#include "MathDetail.h"

namespace rm::raster {

Matrix4 Matrix4::Translation(Vec3 t) {
    Matrix4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Matrix4 Matrix4::Scale(Vec3 s) {
    Matrix4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4 Matrix4::Rotation(Vec3 axis, float angle) {
    Vec3 a = Normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Matrix4 r;
    // Transpose of the column-vector rotation: the same turn for row vectors.
    r.m[0][0] = t * a.x * a.x + c;
    r.m[0][1] = t * a.x * a.y + s * a.z;
    r.m[0][2] = t * a.x * a.z - s * a.y;
    r.m[1][0] = t * a.x * a.y - s * a.z;
    r.m[1][1] = t * a.y * a.y + c;
    r.m[1][2] = t * a.y * a.z + s * a.x;
    r.m[2][0] = t * a.x * a.z + s * a.y;
    r.m[2][1] = t * a.y * a.z - s * a.x;
    r.m[2][2] = t * a.z * a.z + c;
    return r;
}

Matrix4 Matrix4::LookTo(Vec3 position, Vec3 direction, Vec3 up) {
    Vec3 z = Normalize(direction);
    Vec3 x = Normalize(Cross(up, z));
    // An up vector parallel to the direction gives a zero cross product. The z axis then stands in
    // for it, and the x axis when the direction itself runs along z.
    if (Length(x) == 0) x = Normalize(Cross(Vec3{0, 0, 1}, z));
    if (Length(x) == 0) x = Normalize(Cross(Vec3{1, 0, 0}, z));
    Vec3 y = Cross(z, x);
    Matrix4 r;
    r.m[0][0] = x.x, r.m[0][1] = x.y, r.m[0][2] = x.z;
    r.m[1][0] = y.x, r.m[1][1] = y.y, r.m[1][2] = y.z;
    r.m[2][0] = z.x, r.m[2][1] = z.y, r.m[2][2] = z.z;
    r.m[3][0] = position.x, r.m[3][1] = position.y, r.m[3][2] = position.z;
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

namespace detail {

bool InverseDouble(const Matrix4& m, double out[4][4]) {
    // Gauss-Jordan with partial pivoting.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m.m[i][j];
            a[i][j + 4] = i == j ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        // The largest pivot left in the column is too small, or NaN, so the matrix counts as
        // singular. Nothing has been written to out yet.
        if (!(std::fabs(a[p][c]) > 1e-30)) return false;
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        // Clears the column in the rows above as well as below, so no back substitution is needed.
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            double f = a[r][c];
            if (f == 0) continue;
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i][j] = a[i][j + 4];
    return true;
}

void TransformDouble(const double p[3], const double m[4][4], double out[4]) {
    for (int j = 0; j < 4; ++j) out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
}

}  // namespace detail

Matrix4 Matrix4::Inverse() const {
    double inv[4][4];
    // A singular matrix yields the identity; a caller that must know tests beforehand or uses
    // InverseDouble.
    if (!detail::InverseDouble(*this, inv)) return Identity();
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = float(inv[i][j]);
    return r;
}

Matrix4 Matrix4::NormalMatrix() const {
    Matrix4 upper = *this;
    // Without translation and w column only the 3x3 part is inverted. Its inverse transpose keeps
    // normals perpendicular to stretched surfaces: a scale of 2 along x becomes 0.5.
    upper.m[3][0] = upper.m[3][1] = upper.m[3][2] = 0;
    upper.m[0][3] = upper.m[1][3] = upper.m[2][3] = 0;
    upper.m[3][3] = 1;
    Matrix4 inv = upper.Inverse();
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = inv.m[j][i];
    return r;
}

}  // namespace rm::raster
