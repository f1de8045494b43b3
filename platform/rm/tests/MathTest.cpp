/*
 * Checks the vector, quaternion, matrix and packed colour functions against values worked by hand,
 * against each other, or, for the matrix product, against a plain reference sum. The tests share
 * only kPi, so they can run alone and in any order. Vectors are rows multiplied from the left: in
 * a product of matrices the left one acts first, while in a product of quaternions the right one
 * does.
 */
#include "rm/Errors.h"
#include "rm/Math.h"

#include "Expect.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <string>

using namespace rm;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

TEST(MathTest, RotateFollowsTheRightHandRule) {
    // Turning (1, 2, 3) half a turn about y negates x and z and keeps y. The axis there has length
    // 5, so an axis used without scaling it to unit length would fail.
    struct Case {
        Vector v, axis;
        float theta;
        Vector want;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, 0.3f, {std::sin(0.3f), 0, std::cos(0.3f)}},
        {{1, 0, 0}, {0, 0, 1}, kPi / 2, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, kPi / 2, {0, 0, 1}},
        {{1, 2, 3}, {0, 5, 0}, kPi, {-1, 2, -3}},  // non-unit axis
        {{1, 2, 3}, {0, 0, 0}, 1.0f, {1, 2, 3}},   // zero axis: only normalised
    };
    // The result comes back at unit length.
    for (const auto& c : cases)
        EXPECT_VEC_NEAR(VectorRotate(c.v, c.axis, c.theta), VectorNormalize(c.want), 1e-5f);
}

TEST(MathTest, NormalizeGivesFiniteUnitVectorsEvenForZero) {
    EXPECT_VEC_NEAR(VectorNormalize({3, 0, 4}), (Vector{0.6f, 0, 0.8f}), 1e-6f);
    // A zero vector has no direction, so only the length of the result is checked, not which unit
    // vector comes back.
    Vector z = VectorNormalize({0, 0, 0});
    EXPECT_FLOAT_EQ(VectorModulus(z), 1.0f);
    Vector n = VectorNormalize({NAN, 0, 0});
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    EXPECT_FLOAT_EQ(VectorModulus({2, 3, 6}), 7.0f);
}

TEST(MathTest, ProductsAndScale) {
    EXPECT_VEC_NEAR(VectorCrossProduct({1, 0, 0}, {0, 1, 0}), (Vector{0, 0, 1}), 0);
    EXPECT_VEC_NEAR(VectorCrossProduct({0, 1, 0}, {1, 0, 0}), (Vector{0, 0, -1}), 0);
    EXPECT_FLOAT_EQ(VectorDotProduct({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_VEC_NEAR(VectorScale({1, -2, 3}, 2), (Vector{2, -4, 6}), 0);
}

TEST(MathTest, QuaternionRecordOrderAndProduct) {
    // The axis has length 2 and y must still be sin(45 degrees), not twice that. The record holds
    // the cosine and sine of half the angle.
    Quaternion q = QuaternionFromRotation({0, 2, 0}, kPi / 2);
    EXPECT_NEAR(q.s, std::cos(kPi / 4), 1e-6f);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, std::sin(kPi / 4), 1e-6f);
    EXPECT_NEAR(q.z, 0, 1e-6f);

    // Rotating by a * b rotates by b first: (1,0,0) -Z90-> (0,1,0) -X90-> (0,0,1).
    Quaternion a = QuaternionFromRotation({1, 0, 0}, kPi / 2);
    Quaternion b = QuaternionFromRotation({0, 0, 1}, kPi / 2);
    Vector axis;
    float theta;
    QuaternionToRotation(QuaternionMultiply(a, b), axis, theta);
    EXPECT_VEC_NEAR(VectorRotate({1, 0, 0}, axis, theta), (Vector{0, 0, 1}), 1e-5f);
    // With the factors swapped the X turn comes first and leaves (1,0,0) on its axis; the Z turn
    // then takes it to (0,1,0).
    QuaternionToRotation(QuaternionMultiply(b, a), axis, theta);
    EXPECT_VEC_NEAR(VectorRotate({1, 0, 0}, axis, theta), (Vector{0, 1, 0}), 1e-5f);

    // The matrix of a quaternion turns vectors as VectorRotate does (which
    // returns them at unit length).
    Matrix4 m = MatrixFromQuaternion(QuaternionFromRotation({1, 2, 3}, 0.7f));
    EXPECT_VEC_NEAR(VectorNormalize(TransformDirection({4, 5, 6}, m)),
                    VectorRotate({4, 5, 6}, {1, 2, 3}, 0.7f), 1e-5f);
    EXPECT_VEC_NEAR(VectorRotate({0, 0, 3}, {0, 1, 0}, kPi / 2), (Vector{1, 0, 0}), 1e-5f);
    // A zero vector stays zero here, whereas VectorNormalize gives a unit vector for it.
    EXPECT_VEC_NEAR(VectorRotate({0, 0, 0}, {0, 1, 0}, 1), (Vector{0, 0, 0}), 0);
    Quaternion back = QuaternionFromMatrix(m), want = QuaternionFromRotation({1, 2, 3}, 0.7f);
    // A quaternion and its negative are one rotation, so the dot product of the two may be 1 or
    // -1; hence the absolute value.
    EXPECT_NEAR(std::fabs(back.s * want.s + back.x * want.x + back.y * want.y + back.z * want.z), 1,
                1e-5f);
}

TEST(MathTest, SlerpHalfwayAndShortArc) {
    Quaternion a = QuaternionFromRotation({0, 1, 0}, 0);
    Quaternion b = QuaternionFromRotation({0, 1, 0}, kPi / 2);
    // Rotations are compared by where they take the z axis, so the sign of the quaternion does not
    // matter.
    auto turn = [](const Quaternion& q) {
        return TransformDirection({0, 0, 1}, MatrixFromQuaternion(q));
    };
    Vector halfway{std::sin(kPi / 4), 0, std::cos(kPi / 4)};
    EXPECT_VEC_NEAR(turn(QuaternionSlerp(a, b, 0.5f)), halfway, 1e-5f);
    // -b is the same rotation as b: the shorter arc is still taken.
    EXPECT_VEC_NEAR(turn(QuaternionSlerp(a, {-b.s, -b.x, -b.y, -b.z}, 0.5f)), halfway, 1e-5f);
    EXPECT_VEC_NEAR(turn(QuaternionSlerp(a, b, 1.0f)), (Vector{1, 0, 0}), 1e-5f);
}

TEST(MathTest, MatrixInverseRoundTripsAndRefusesSingular) {
    Matrix4 m = MatrixMultiply(MatrixScale(2, 3, 4), MatrixMultiply(MatrixRotation({1, 1, 0}, 0.5f),
                                                                    MatrixTranslation(5, -6, 7)));
    Vector p{1, 2, 3};
    EXPECT_VEC_NEAR(TransformPoint(TransformPoint(p, m), MatrixInverse(m)), p, 1e-5f);
    // A zero scale on y flattens space, so no inverse exists and the call fails with BadValue.
    EXPECT_EQ(ErrorOf([] { MatrixInverse(MatrixScale(1, 0, 1)); }), err::BadValue);
}

// The product bit for bit as one sum per element in k order gives it, on
// random matrices, signed zeros and values whose products lose bits to
// rounding: transforms stored in documents must not move.
TEST(MathTest, MatrixProductMatchesThePlainSum) {
    const auto plain = [](const Matrix4& a, const Matrix4& b) {
        Matrix4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // The product of two floats is exact in a double, but the additions may round, so
                // the order of k can change the last bit.
                double s = 0;
                for (int k = 0; k < 4; ++k) s += double(a.m[i][k]) * b.m[k][j];
                r.m[i][j] = float(s);
            }
        return r;
    };
    const auto bits = [](const Matrix4& m) {
        std::array<uint32_t, 16> out;
        // Comparing the bits tells 0 from -0, which a float comparison would take as equal.
        std::memcpy(out.data(), m.m, sizeof m.m);
        return out;
    };
    // The seed differs on each run; the trace prints it so that a failing case can be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1e4f, 1e4f);
    const float special[] = {0.0f, -0.0f, 1e-30f, -1e30f, 3.0f, 1.0f / 3};
    for (int n = 0; n < 20000; ++n) {
        Matrix4 a, b;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                a.m[i][j] = n % 4 == 0 ? special[random() % 6] : value(random);
                b.m[i][j] = n % 3 == 0 ? special[random() % 6] : value(random);
            }
        ASSERT_EQ(bits(MatrixMultiply(a, b)), bits(plain(a, b))) << "case " << n;
    }
}

TEST(MathTest, PackedColours) {
    // 0.5 * 255 = 127.5 rounds to 0x80 and 0.25 * 255 = 63.75 to 0x40; 2 is clamped to 0xFF, and
    // -1 and NaN give 0.
    struct Case {
        float r, g, b;
        Color want;
    } cases[] = {
        {1, 0, 0, 0xFFFF0000},    {0, 1, 0, 0xFF00FF00},
        {0, 0, 1, 0xFF0000FF},    {0.5f, 0.25f, 2.0f, 0xFF8040FF},  // rounded, clamped
        {-1, NAN, 0, 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateColorRGB(c.r, c.g, c.b), c.want) << c.r << "," << c.g;
    Color c = CreateColorRGBA(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_FLOAT_EQ(ColorGetRed(c), 51 / 255.0f);
    EXPECT_FLOAT_EQ(ColorGetGreen(c), 102 / 255.0f);
    EXPECT_FLOAT_EQ(ColorGetBlue(c), 153 / 255.0f);
    EXPECT_FLOAT_EQ(ColorGetAlpha(c), 204 / 255.0f);
}
