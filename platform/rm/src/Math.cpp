/*
 * Does the vector, quaternion, matrix and colour arithmetic. Points are row vectors:
 * MatrixMultiply(a, b) applies a first, and row 3 holds the translation. Rotations given by axis
 * and angle become quaternions and then matrices, with angles in radians, and QuaternionFromMatrix
 * goes the other way. Colours are packed into 32 bits with alpha on top, then red, green and blue.
 */
#include "rm/Math.h"
#include "rm/VectorRotation.h"

#include "rm/Errors.h"

#include <algorithm>
#include <cmath>

namespace rm {

Vector VectorRotate(const Vector& v, const Vector& axis, float theta) {
    return VectorRotation(axis, theta)(v);
}

VectorRotation::VectorRotation(const Vector& axis, float theta)
    : noAxis_(VectorModulus(axis) == 0) {
    if (noAxis_) return;
    // The unit axis, cosine and sine are worked out once, so one object can turn many vectors
    // cheaply.
    k_ = VectorNormalize(axis);
    c_ = std::cos(theta), s_ = std::sin(theta);
}

Vector VectorRotation::operator()(const Vector& v) const {
    // With no axis there is no turn, but the result still comes back at unit length, as in the
    // ordinary case.
    if (noAxis_) return VectorModulus(v) == 0 ? v : VectorNormalize(v);
    const Vector& k = k_;
    const float c = c_, s = s_;
    Vector kxv = VectorCrossProduct(k, v);
    // Rodrigues' formula: v cos + (k x v) sin + k (k.v)(1 - cos). A quarter turn about +Z takes
    // (2,0,0) to (0,2,0), returned as (0,1,0).
    float kv = VectorDotProduct(k, v) * (1 - c);
    Vector r{v.x * c + kxv.x * s + k.x * kv, v.y * c + kxv.y * s + k.y * kv,
             v.z * c + kxv.z * s + k.z * kv};
    // The rotation is returned at unit length; callers that need the vector's
    // own length scale it back. The zero vector stays zero.
    return VectorModulus(r) == 0 ? r : VectorNormalize(r);
}

Quaternion QuaternionFromRotation(const Vector& axis, float theta) {
    if (VectorModulus(axis) == 0) return {};
    Vector k = VectorNormalize(axis);
    // A quaternion holds half the angle; QuaternionToRotation doubles it again.
    float s = std::sin(theta / 2);
    return {std::cos(theta / 2), k.x * s, k.y * s, k.z * s};
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
    // The Hamilton product: the result turns by b first and then by a, the reverse of the order in
    // MatrixMultiply.
    return {a.s * b.s - a.x * b.x - a.y * b.y - a.z * b.z,
            a.s * b.x + a.x * b.s + a.y * b.z - a.z * b.y,
            a.s * b.y - a.x * b.z + a.y * b.s + a.z * b.x,
            a.s * b.z + a.x * b.y - a.y * b.x + a.z * b.s};
}

Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b0, float alpha) {
    Quaternion b = b0;
    double d = double(a.s) * b.s + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    // q and -q are the same rotation. Flipping one when the dot product is negative takes the
    // shorter way round.
    if (d < 0) {
        d = -d;
        b = {-b.s, -b.x, -b.y, -b.z};
    }
    double wa, wb;
    // Near-equal rotations have a sine close to zero, which the other branch divides by; a
    // straight blend is close enough there.
    if (d > 0.9995) {
        wa = 1 - alpha;
        wb = alpha;
    } else {
        double th = std::acos(std::min(1.0, d));
        double sn = std::sin(th);
        // For d = 0 and alpha = 0.5 the angle is a quarter turn and both weights are about 0.707.
        wa = std::sin((1 - alpha) * th) / sn;
        wb = std::sin(alpha * th) / sn;
    }
    Quaternion r{float(wa * a.s + wb * b.s), float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y),
                 float(wa * a.z + wb * b.z)};
    // The straight blend falls slightly short of unit length, and the inputs need not have been of
    // unit length either.
    float n = std::sqrt(r.s * r.s + r.x * r.x + r.y * r.y + r.z * r.z);
    if (n > 0) r = {r.s / n, r.x / n, r.y / n, r.z / n};
    return r;
}

void QuaternionToRotation(const Quaternion& q, Vector& axis, float& theta) {
    float n = std::sqrt(q.s * q.s + q.x * q.x + q.y * q.y + q.z * q.z);
    Quaternion u = n > 0 ? Quaternion{q.s / n, q.x / n, q.y / n, q.z / n} : Quaternion{};
    float sv = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // sv is the sine of half the angle. Near zero the axis has no usable direction, so +Z with no
    // turn is returned.
    if (sv < 1e-7f) {
        axis = {0, 0, 1};
        theta = 0;
        return;
    }
    axis = {u.x / sv, u.y / sv, u.z / sv};
    // sv is positive here, so the angle lies between 0 and a full turn. A negative u.s gives more
    // than half a turn: s = -0.707 and sv = 0.707 make 270 degrees.
    theta = 2 * std::atan2(sv, u.s);
}

Matrix4 MatrixIdentity() {
    return {};
}

Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    // Every element summed from 0 in k order, as one sum per element would
    // be; a row's four sums side by side, which the compiler keeps in
    // vector registers, and b widened once instead of once per row.
    double wide[4][4];
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j) wide[k][j] = b.m[k][j];
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        double s[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            // Summing in double keeps rounding low; each element is narrowed to float once, at the
            // end.
            const double aik = a.m[i][k];
            for (int j = 0; j < 4; ++j) s[j] += aik * wide[k][j];
        }
        for (int j = 0; j < 4; ++j) r.m[i][j] = float(s[j]);
    }
    return r;
}

Matrix4 MatrixInverse(const Matrix4& a) {
    // Affine: invert the upper 3x3 and carry the translation through it.
    const auto& m = a.m;
    // Cofactors of the first row, used for the determinant and again as the first column of the
    // inverse. The fourth column of a is never read, so a projection cannot be inverted here.
    double c00 = double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1];
    double c01 = double(m[1][2]) * m[2][0] - double(m[1][0]) * m[2][2];
    double c02 = double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0];
    double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // The negated test catches NaN as well as tiny values. The determinant goes with the cube of a
    // uniform scale: 0.001 gives 1e-9 and passes, 1e-11 gives 1e-33 and fails.
    if (!(std::fabs(det) > 1e-30) || !std::isfinite(det))
        Fail(err::BadValue, "The transform cannot be inverted (it has zero scale).");
    double inv[3][3] = {{c00 / det, (double(m[0][2]) * m[2][1] - double(m[0][1]) * m[2][2]) / det,
                         (double(m[0][1]) * m[1][2] - double(m[0][2]) * m[1][1]) / det},
                        {c01 / det, (double(m[0][0]) * m[2][2] - double(m[0][2]) * m[2][0]) / det,
                         (double(m[0][2]) * m[1][0] - double(m[0][0]) * m[1][2]) / det},
                        {c02 / det, (double(m[0][1]) * m[2][0] - double(m[0][0]) * m[2][1]) / det,
                         (double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0]) / det}};
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = float(inv[i][j]);
    for (int j = 0; j < 3; ++j) {
        // The new translation is the old one taken through the inverse and negated. Scale 2 with
        // shift 10 inverts to scale 0.5 with shift -5, so 12 goes back to 1.
        double t = 0;
        for (int k = 0; k < 3; ++k) t += double(m[3][k]) * inv[k][j];
        r.m[3][j] = float(-t);
    }
    return r;
}

Matrix4 MatrixFromQuaternion(const Quaternion& q0) {
    // Dividing by the length keeps a quaternion that is not of unit length from adding scale.
    float n = std::sqrt(q0.s * q0.s + q0.x * q0.x + q0.y * q0.y + q0.z * q0.z);
    Quaternion q = n > 0 ? Quaternion{q0.s / n, q0.x / n, q0.y / n, q0.z / n} : Quaternion{};
    float w = q.s, x = q.x, y = q.y, z = q.z;
    Matrix4 r;
    // Row i is where axis i goes, the same rotation as VectorRotate.
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y + w * z);
    r.m[0][2] = 2 * (x * z - w * y);
    r.m[1][0] = 2 * (x * y - w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z + w * x);
    r.m[2][0] = 2 * (x * z + w * y);
    r.m[2][1] = 2 * (y * z - w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4 MatrixRotation(const Vector& axis, float theta) {
    return MatrixFromQuaternion(QuaternionFromRotation(axis, theta));
}

Matrix4 MatrixTranslation(float x, float y, float z) {
    // Relies on a new Matrix4 being the identity, as MatrixScale does.
    Matrix4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix4 MatrixScale(float x, float y, float z) {
    Matrix4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Vector TransformPoint(const Vector& p, const Matrix4& m) {
    // Takes the fourth column as (0,0,0,1): there is no divide by w.
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

Vector TransformDirection(const Vector& d, const Matrix4& m) {
    // Leaves out row 3, so a shift has no effect on a direction. Scale does, and the result is not
    // normalized.
    return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
            d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
            d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}

Quaternion QuaternionFromMatrix(const Matrix4& a) {
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        // Scale would distort the trace and the differences below, so each row is brought to unit
        // length first.
        Vector row = VectorNormalize({a.m[i][0], a.m[i][1], a.m[i][2]});
        r[i][0] = row.x;
        r[i][1] = row.y;
        r[i][2] = row.z;
    }
    // Inverse of MatrixFromQuaternion's layout (the matrix is the transpose
    // of the column-vector form).
    float tr = r[0][0] + r[1][1] + r[2][2];
    Quaternion q;
    // Each branch divides by four times one component and is chosen so that this component is not
    // near zero. A half turn about x has diagonal (1,-1,-1) and trace -1, so the first branch
    // would divide by zero; the second has s = 4 and gives (0,1,0,0).
    if (tr > 0) {
        float s = std::sqrt(tr + 1) * 2;
        q = {s / 4, (r[1][2] - r[2][1]) / s, (r[2][0] - r[0][2]) / s, (r[0][1] - r[1][0]) / s};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        float s = std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]) * 2;
        q = {(r[1][2] - r[2][1]) / s, s / 4, (r[1][0] + r[0][1]) / s, (r[2][0] + r[0][2]) / s};
    } else if (r[1][1] > r[2][2]) {
        float s = std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]) * 2;
        q = {(r[2][0] - r[0][2]) / s, (r[1][0] + r[0][1]) / s, s / 4, (r[2][1] + r[1][2]) / s};
    } else {
        float s = std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]) * 2;
        q = {(r[0][1] - r[1][0]) / s, (r[2][0] + r[0][2]) / s, (r[2][1] + r[1][2]) / s, s / 4};
    }
    return q;
}

namespace {
uint32_t Channel(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    // Rounds to the nearest step, halves upwards: 0.5 gives 127.5 and so 128.
    return uint32_t(std::lround(v * 255.0f));
}
}  // namespace

Color CreateColorRGB(float red, float green, float blue) {
    return CreateColorRGBA(red, green, blue, 1.0f);
}

Color CreateColorRGBA(float red, float green, float blue, float alpha) {
    // Opaque red packs to 0xFFFF0000. Channel never exceeds 255, so no part spills into its
    // neighbour.
    return (Channel(alpha) << 24) | (Channel(red) << 16) | (Channel(green) << 8) | Channel(blue);
}

float ColorGetRed(Color c) {
    // Dividing by 255 brings 0 and 1 back exactly; other values return as the nearest step, 0.5 as
    // 128 / 255, about 0.502.
    return float((c >> 16) & 0xFF) / 255.0f;
}
float ColorGetGreen(Color c) {
    return float((c >> 8) & 0xFF) / 255.0f;
}
float ColorGetBlue(Color c) {
    return float(c & 0xFF) / 255.0f;
}
float ColorGetAlpha(Color c) {
    return float((c >> 24) & 0xFF) / 255.0f;
}

}  // namespace rm
