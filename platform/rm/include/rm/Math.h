// Vectors, quaternions, 4x4 matrices and packed colours of the engine.
//
// Coordinates are left-handed: +X right, +Y up, +Z into the screen. Matrices
// act on row vectors (p' = p * M): rows 0 to 2 are the transformed axes,
// row 3 the translation.
#pragma once

#include <cmath>
#include <cstdint>

namespace rm {

struct Vector {
    float x = 0, y = 0, z = 0;
};

// A rotation as s + (x, y, z); the record order is s, x, y, z.
struct Quaternion {
    float s = 1, x = 0, y = 0, z = 0;
};

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Packed colour: alpha in the top byte, then red, green, blue.
using Color = uint32_t;

// ---- vectors ----
// Inline: normal generation calls these per corner, and a call into the
// library costs more than the sums.
inline float VectorModulus(const Vector& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
// The unit vector of v, whose length len is known already; a zero (or
// non-finite) vector gives (1, 0, 0).
inline Vector VectorNormalize(const Vector& v, float len) {
    if (!(len > 0) || !std::isfinite(len)) return {1, 0, 0};
    return {v.x / len, v.y / len, v.z / len};
}
inline Vector VectorNormalize(const Vector& v) {
    return VectorNormalize(v, VectorModulus(v));
}
inline float VectorDotProduct(const Vector& a, const Vector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector VectorCrossProduct(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector VectorScale(const Vector& v, float f) {
    return {v.x * f, v.y * f, v.z * f};
}
inline Vector VectorAdd(const Vector& a, const Vector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector VectorSubtract(const Vector& a, const Vector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// v rotated by theta radians about axis (right-hand sense: (0, 0, 1) about
// +Y by t gives (sin t, 0, cos t)). A zero axis leaves v unchanged.
// v turned about axis by theta, returned at unit length (zero stays zero).
Vector VectorRotate(const Vector& v, const Vector& axis, float theta);

// ---- quaternions ----
// The unit quaternion of a rotation by theta about axis; a zero axis gives
// the identity.
Quaternion QuaternionFromRotation(const Vector& axis, float theta);
// Hamilton product a * b: rotating by the result rotates by b first, then a.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
// Spherical interpolation along the shorter arc; alpha 0 gives a, 1 gives b.
Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float alpha);
// Axis and angle of a (normalised) quaternion; the identity gives axis (0, 0, 1), angle 0.
void QuaternionToRotation(const Quaternion& q, Vector& axis, float& theta);

// ---- matrices ----
Matrix4 MatrixIdentity();
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);  // a then b
// Inverse of an affine matrix; a singular one raises an error.
Matrix4 MatrixInverse(const Matrix4& a);
Matrix4 MatrixFromQuaternion(const Quaternion& q);
Matrix4 MatrixRotation(const Vector& axis, float theta);
Matrix4 MatrixTranslation(float x, float y, float z);
Matrix4 MatrixScale(float x, float y, float z);
Vector TransformPoint(const Vector& p, const Matrix4& m);
Vector TransformDirection(const Vector& d, const Matrix4& m);
Quaternion QuaternionFromMatrix(const Matrix4& m);  // rotation part, axes normalised

// ---- colours ----
Color CreateColorRGB(float red, float green, float blue);  // alpha 255
Color CreateColorRGBA(float red, float green, float blue, float alpha);
float ColorGetRed(Color c);
float ColorGetGreen(Color c);
float ColorGetBlue(Color c);
float ColorGetAlpha(Color c);

}  // namespace rm
