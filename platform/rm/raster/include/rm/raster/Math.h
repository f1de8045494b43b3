// Small vector, matrix and colour types of the software renderer.
// Matrices act on row vectors (v' = v * M), so a chain of transforms reads
// left to right and the translation sits in the bottom row.
#pragma once

#include <cmath>

namespace rm::raster {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a) {
    return a * s;
}
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
// A zero (or non-finite) vector stays zero rather than becoming NaN.
inline Vec3 Normalize(Vec3 a) {
    float l = Length(a);
    return (l > 0 && std::isfinite(l)) ? a * (1.0f / l) : Vec3{};
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Colour components in 0..1; alpha 1 is opaque.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4 Identity() { return {}; }
    static Matrix4 Translation(Vec3 t);
    static Matrix4 Scale(Vec3 s);
    // Rotation by angle (radians) about axis; positive angles turn y towards z
    // about x, z towards x about y and x towards y about z (left-handed: clockwise
    // when looking down the axis towards the origin).
    static Matrix4 Rotation(Vec3 axis, float angle);
    // The frame whose +Z points along direction and +Y as near up as it can,
    // placed at position: the camera-to-world matrix of a camera there.
    static Matrix4 LookTo(Vec3 position, Vec3 direction, Vec3 up);

    // General inverse; a singular matrix gives the identity.
    Matrix4 Inverse() const;
    // The inverse transpose of the upper 3x3, for normals.
    Matrix4 NormalMatrix() const;
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);

// Inline: they run once per vertex and corner in the drawing and picking
// loops, where a call costs more than the arithmetic.
inline Vec4 Transform4(Vec4 v, const Matrix4& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

// w = 1, result divided by w' when w' != 1
inline Vec3 TransformPoint(Vec3 p, const Matrix4& m) {
    const Vec4 r = Transform4({p.x, p.y, p.z, 1}, m);
    if (r.w != 1 && r.w != 0) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

// w = 0
inline Vec3 TransformVector(Vec3 v, const Matrix4& m) {
    const Vec4 r = Transform4({v.x, v.y, v.z, 0}, m);
    return {r.x, r.y, r.z};
}

}  // namespace rm::raster
