/*
 * Tests modNSpline::EvaluateNSpline through the Evaluate helper, which turns short key lists into
 * sampled x, y and z arrays. The cases cover linear and curved interpolation, even and given key
 * times, and inputs with a single key or sample. The error test calls the module directly, because
 * the helper cannot produce outputs of the wrong length.
 */
#include "geometry/modNSpline.h"

#include <com/Error.h>
#include <com/Ref.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Out {
    std::vector<float> x, y, z;
};

// Each call gets a fresh engine, z values of 0 and outputs already sized to m, since
// EvaluateNSpline writes into the caller's arrays. The key count comes from x, so y has to be as
// long.
Out Evaluate(const std::vector<float>& x, const std::vector<float>& y, size_t m, bool linear,
             bool timed, const std::vector<float>& times = {}, bool closed = false) {
    auto engine = com::New<rm::Engine>();
    std::vector<float> z(x.size(), 0.0f);
    Out o{std::vector<float>(m), std::vector<float>(m), std::vector<float>(m)};
    modNSpline::EvaluateNSpline(*engine, int32_t(x.size()), x, y, z, int32_t(m), o.x, o.y, o.z,
                                closed, linear, timed, times);
    return o;
}

TEST(NSplineTest, LinearUntimedSamplesWalkTheControlPolygon) {
    // Keys at times 0, 0.5, 1; samples at 0, 0.25, ..., 1.
    auto o = Evaluate({0, 2, 2}, {0, 0, 4}, 5, true, false);
    // Sample 1, at 0.25, lies halfway between the keys at 0 and 0.5, giving x = 1. Sample 3, at
    // 0.75, lies halfway up the second leg, giving y = 2.
    const float ex[] = {0, 1, 2, 2, 2}, ey[] = {0, 0, 0, 2, 4};
    for (size_t s = 0; s < 5; ++s) {
        EXPECT_NEAR(o.x[s], ex[s], 1e-5) << s;
        EXPECT_NEAR(o.y[s], ey[s], 1e-5) << s;
    }
}

TEST(NSplineTest, SplinePassesThroughItsKeys) {
    auto o = Evaluate({0, 1, 3}, {0, 2, 0}, 5, false, false);
    EXPECT_NEAR(o.x[0], 0, 1e-5);
    EXPECT_NEAR(o.x[2], 1, 1e-5);
    EXPECT_NEAR(o.y[2], 2, 1e-5);
    EXPECT_NEAR(o.x[4], 3, 1e-5);
    EXPECT_GT(o.y[1], 0.5f);  // curved between the keys
}

// Timed samples span 0 to the largest key time, fractional times included.
TEST(NSplineTest, TimedSamplesSpanTheExactLargestKeyTime) {
    struct Case {
        const char* name;
        std::vector<float> times;
        std::vector<float> expectedX;
    } cases[] = {
        {"whole times", {0, 10, 20}, {0, 1, 2}},
        {"fractional times", {0, 0.2f, 0.4f}, {0, 1, 2}},
        {"largest time not rounded up", {0, 1, 1.4f}, {0, 0.7f, 2}},
        {"no time above 0", {0, 0, 0}, {0, 0, 0}},
    };
    // With a largest time of 1.4 the samples fall at 0, 0.7 and 1.4. As x goes from 0 to 1 between
    // times 0 and 1, the middle one is 0.7; with the end rounded up to 2 it would fall on the
    // second key and give 1.
    for (const auto& c : cases) {
        auto o = Evaluate({0, 1, 2}, {0, 0, 0}, 3, true, true, c.times);
        for (size_t s = 0; s < 3; ++s)
            EXPECT_NEAR(o.x[s], c.expectedX[s], 1e-4) << c.name << " " << s;
    }
}

TEST(NSplineTest, SingleKeyOrSampleIsTakenAtTimeZero) {
    auto one = Evaluate({5}, {6}, 3, false, false);
    for (size_t s = 0; s < 3; ++s) EXPECT_EQ(one.x[s], 5.0f);
    auto single = Evaluate({0, 1, 2}, {0, 0, 0}, 1, true, false);
    EXPECT_EQ(single.x[0], 0.0f);
}

TEST(NSplineTest, UnequalArraysRaiseWithTheModuleSource) {
    auto engine = com::New<rm::Engine>();
    std::vector<float> x{0, 1, 2}, shortY{0}, out(2);
    try {
        modNSpline::EvaluateNSpline(*engine, 3, x, shortY, x, 2, out, out, out, false, false, false,
                                    {});
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), 9);
        EXPECT_EQ(e.Source(), "modNSpline");
    }
    // Timed without a key time per key.
    EXPECT_THROW(modNSpline::EvaluateNSpline(*engine, 3, x, x, x, 2, out, out, out, false, true,
                                             true, std::vector<float>{0, 1}),
                 com::Error);
}

}  // namespace
