/*
 * Checks the static curve, binomial and angle functions of clsMeshCreationBezier against values
 * worked out by hand. The sampling tests size the output vectors themselves, because
 * SampleBezierCurve fills arrays the caller provides and is expected to raise when an array is too
 * short for the counts. The angle tests fix the results, in radians, on the axes, on some
 * diagonals and for the zero vector.
 */
#include <geometry/clsMeshCreationBezier.h>

#include <com/Error.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using B = clsMeshCreationBezier;
constexpr float kPi = 3.141593f;

// At t = 0.5 the quadratic weights are 1/4, 1/2 and 1/4, so the middle y is 4 / 2 = 2 and the
// middle z is 0.25 + 0.5 + 1.25 = 2.
TEST(MeshCreationBezier, ThreeSamplesOfAQuadraticAreEndsAndWeightedMiddle) {
    std::vector<float> x{0, 2, 4}, y{0, 4, 0}, z{1, 1, 5};
    std::vector<float> ox(3), oy(3), oz(3);
    B::SampleBezierCurve(3, x, y, z, 3, ox, oy, oz);
    EXPECT_EQ(std::vector<float>({0, 2, 4}), ox);
    EXPECT_EQ(std::vector<float>({0, 2, 0}), oy);
    EXPECT_EQ(std::vector<float>({1, 2, 5}), oz);
}

// Two control points make a straight line, sampled at t = 0, 1/3, 2/3 and 1. The 99s would show in
// the results if the third point had any weight.
TEST(MeshCreationBezier, UsesOnlyTheFirstControlCountPoints) {
    std::vector<float> x{0, 3, 99}, y{0, 3, 99}, z{0, 0, 99};
    std::vector<float> ox(4), oy(4), oz(4);
    B::SampleBezierCurve(2, x, y, z, 4, ox, oy, oz);
    EXPECT_EQ(std::vector<float>({0, 1, 2, 3}), ox);
    EXPECT_FLOAT_EQ(3, oy[3]);
}

TEST(MeshCreationBezier, SingleSampleIsTheStartNotNaN) {
    std::vector<float> x{5, 7}, y{6, 8}, z{7, 9};
    std::vector<float> ox(1), oy(1), oz(1);
    B::SampleBezierCurve(2, x, y, z, 1, ox, oy, oz);
    EXPECT_EQ(5, ox[0]);
    EXPECT_EQ(6, oy[0]);
    EXPECT_EQ(7, oz[0]);
}

TEST(MeshCreationBezier, ShortArraysRaiseSubscriptError) {
    std::vector<float> x{0, 1}, y{0, 1}, z{0, 1};
    std::vector<float> ox(2), oy(2), oz(2);
    try {
        B::SampleBezierCurve(3, x, y, z, 2, ox, oy, oz);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(com::err::SubscriptOutOfRange, e.Number());
        EXPECT_EQ("clsMeshCreation", e.Source());
    }
    // Here the inputs are long enough for two control points; it is the outputs of length 2 that
    // cannot take 3 samples.
    EXPECT_THROW(B::SampleBezierCurve(2, x, y, z, 3, ox, oy, oz), com::Error);
}

// A k above n is expected to give 1, not the mathematical 0, as in {0, 3} and {2, 3}.
TEST(MeshCreationBezier, BinomialCoefficient) {
    struct Case {
        int n, k;
        float want;
    } cases[] = {{4, 2, 6}, {5, 0, 1}, {5, 5, 1}, {0, 3, 1}, {2, 3, 1}, {6, 1, 6}, {10, 3, 120}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(c.want, B::BinomialCoefficient(c.n, c.k)) << c.n << "," << c.k;
}

TEST(MeshCreationBezier, AnglesAtTheAxesAndDiagonals) {
    // The zero vector has no direction, so its row fixes a convention: it gives the same three
    // angles as (0, -1).
    struct Case {
        float a, b, first, second, reversed;
    } cases[] = {
        {1, 0, 0, kPi / 2, 3 * kPi / 2},    {0, 1, kPi / 2, 0, 0},
        {-1, 0, kPi, 3 * kPi / 2, kPi / 2}, {0, -1, 3 * kPi / 2, kPi, kPi},
        {0, 0, 3 * kPi / 2, kPi, kPi},
    };
    for (auto c : cases) {
        EXPECT_NEAR(c.first, B::AngleFromFirstAxis(c.a, c.b), 1e-6) << c.a << "," << c.b;
        EXPECT_NEAR(c.second, B::AngleFromSecondAxis(c.a, c.b), 1e-6) << c.a << "," << c.b;
        EXPECT_NEAR(c.reversed, B::AngleFromSecondAxisReversed(c.a, c.b), 1e-6)
            << c.a << "," << c.b;
    }
    EXPECT_NEAR(kPi / 4, B::AngleFromFirstAxis(1, 1), 1e-6);
    EXPECT_NEAR(kPi / 4, B::AngleFromSecondAxis(1, 1), 1e-6);
    EXPECT_NEAR(kPi / 4, B::AngleFromSecondAxisReversed(-1, 1), 1e-6);
    // Each quadrant of the first-axis angle.
    EXPECT_NEAR(3 * kPi / 4, B::AngleFromFirstAxis(-1, 1), 1e-6);
    EXPECT_NEAR(5 * kPi / 4, B::AngleFromFirstAxis(-1, -1), 1e-6);
    EXPECT_NEAR(7 * kPi / 4, B::AngleFromFirstAxis(1, -1), 1e-6);
}

}  // namespace
