#include "geometry/modBSpline.h"

#include <com/Error.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct P {
    float x, y, z;
};

std::vector<P> Sample(const std::vector<P>& control, std::vector<float> weights, int m) {
    std::vector<float> x, y, z;
    for (const auto& p : control) x.push_back(p.x), y.push_back(p.y), z.push_back(p.z);
    std::vector<float> ox(size_t(m), -99), oy(size_t(m), -99), oz(size_t(m), -99);
    modBSpline::EvaluateRationalBSpline(int32_t(control.size()), x, y, z, weights, m, ox, oy, oz);
    std::vector<P> out;
    for (int s = 0; s < m; ++s) out.push_back({ox[size_t(s)], oy[size_t(s)], oz[size_t(s)]});
    return out;
}

void ExpectNear(const P& a, const P& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

// The plain quadratic B-spline on knots 0,0,0,1,2,2,2 (four control points).
P Quadratic4(const std::vector<P>& c, float t) {
    auto mix = [&](float a, float b, float d, float e) {
        return P{a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x,
                 a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y,
                 a * c[0].z + b * c[1].z + d * c[2].z + e * c[3].z};
    };
    if (t < 1) return mix((1 - t) * (1 - t), 2 * t - 1.5f * t * t, 0.5f * t * t, 0);
    float u = t - 1;
    return mix(0, 0.5f * (1 - u) * (1 - u), 1 - u * u - 0.5f * (1 - u) * (1 - u), u * u);
}

const std::vector<P> kFour{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};

TEST(BSplineTest, FourPointsFollowThePlainQuadraticAndHitBothEnds) {
    auto out = Sample(kFour, {1, 1, 1, 1}, 5);
    for (int s = 0; s < 5; ++s)
        ExpectNear(out[size_t(s)], Quadratic4(kFour, 0.5f * float(s)), "sample");
    EXPECT_EQ(out[0].x, 0.0f);
    EXPECT_EQ(out[4].x, 4.0f);  // exactly the last control point
    EXPECT_EQ(out[4].z, 2.0f);
}

TEST(BSplineTest, WeightsActRelativelyAndPullTowardsTheirPoint) {
    auto base = Sample(kFour, {1, 1, 1, 1}, 9);
    auto scaled = Sample(kFour, {3, 3, 3, 3}, 9);
    for (size_t s = 0; s < base.size(); ++s) ExpectNear(base[s], scaled[s], "scaled weights");
    auto pulled = Sample(kFour, {1, 5, 1, 1}, 9);
    auto dist = [](const P& a, const P& b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
    };
    EXPECT_LT(dist(pulled[2], kFour[1]), dist(base[2], kFour[1]));
}

// Fewer than three points or two samples: the curve still runs from the
// first to the last control point.
TEST(BSplineTest, SpecialCountsSampleTheWholeCurve) {
    const std::vector<P> five{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
    const std::vector<P> two{{0, 0, 0}, {2, 4, 6}};
    struct Case {
        const char* name;
        std::vector<P> control;
        std::vector<float> weights;
        int m;
        std::vector<P> expected;
    } cases[] = {
        {"five points, two samples", five, {1, 1, 1, 1, 1}, 2, {five[0], five[4]}},
        {"two points, two samples", two, {1, 1}, 2, {two[0], two[1]}},
        {"two points, three samples", two, {1, 1}, 3, {two[0], {1, 2, 3}, two[1]}},
        {"two points, five samples",
         two,
         {1, 1},
         5,
         {two[0], {0.5f, 1, 1.5f}, {1, 2, 3}, {1.5f, 3, 4.5f}, two[1]}},
        // Weighted segment: (w0 (1 - t) P0 + w1 t P1) / (w0 (1 - t) + w1 t) at t = 0.5.
        {"two points, weighted", two, {1, 3}, 3, {two[0], {1.5f, 3, 4.5f}, two[1]}},
        {"one point", {{7, 8, 9}}, {1}, 3, {{7, 8, 9}, {7, 8, 9}, {7, 8, 9}}},
        {"one sample", kFour, {1, 1, 1, 1}, 1, {kFour[0]}},
        {"all weights zero", kFour, {0, 0, 0, 0}, 3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        auto out = Sample(c.control, c.weights, c.m);
        ASSERT_EQ(out.size(), c.expected.size()) << c.name;
        for (size_t s = 0; s < out.size(); ++s) ExpectNear(out[s], c.expected[s], c.name);
    }
}

TEST(BSplineTest, ShortArraysRaiseSubscriptOutOfRange) {
    std::vector<float> x{0, 1, 2}, w{1, 1, 1}, out(2);
    try {
        modBSpline::EvaluateRationalBSpline(3, x, x, x, w, 3, out, out, out);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), 9);
        EXPECT_EQ(e.Source(), "modBSpline");
    }
    std::vector<float> big(3);
    EXPECT_THROW(modBSpline::EvaluateRationalBSpline(4, x, x, x, w, 3, big, big, big), com::Error);
}

}  // namespace
