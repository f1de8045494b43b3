#include <buildercommon/CurveSampling.h>

#include <gtest/gtest.h>

#include <vector>

namespace buildercommon {
namespace {

TEST(CurveSamplingTest, IntervalsFollowThePolygonLengthAndTheQuality) {
    const std::vector<float> x{0, 10, 20}, zero{0, 0, 0};
    struct Case {
        int32_t quality, intervals;
    };
    // 4 × √(3 + 1.5 × 20) = 22.98: 23 at quality 10; 0.23 at quality 1 is
    // raised to the point count.
    for (const Case c : {Case{10, 23}, Case{1, 3}, Case{5, 6}})
        EXPECT_EQ(GetCurveSampleCount(x, zero, zero, c.quality), c.intervals) << c.quality;
    // The spline types take half as many again.
    EXPECT_EQ(SegmentIntervals(0, x, zero, zero, 10), 23);
    EXPECT_EQ(SegmentIntervals(1, x, zero, zero, 10), 34);
    EXPECT_EQ(SegmentIntervals(2, x, zero, zero, 10), 34);
}

TEST(CurveSamplingTest, TwoPointsAreOneStraightIntervalForEveryCurveType) {
    const std::vector<float> x{0, 40}, y{0, 30}, z{0, 0};
    for (int32_t type : {0, 1, 2}) {
        ASSERT_EQ(SegmentIntervals(type, x, y, z, 10), 1) << type;
        const Samples s = EvaluateRun(type, x, y, z, 1);
        ASSERT_EQ(s.x.size(), 2u);
        EXPECT_FLOAT_EQ(s.x[1], 40) << type;
        EXPECT_FLOAT_EQ(s.y[1], 30) << type;
    }
}

TEST(CurveSamplingTest, EveryCurveTypeStartsAndEndsOnItsEndPoints) {
    const std::vector<float> x{0, 10, 20, 30}, y{0, 15, -5, 8}, z{0, 0, 2, 0};
    for (int32_t type : {0, 1, 2}) {
        const Samples s = EvaluateRun(type, x, y, z, 12);
        ASSERT_EQ(s.x.size(), 13u) << type;
        EXPECT_NEAR(s.x.front(), 0, 1e-4) << type;
        EXPECT_NEAR(s.y.back(), 8, 1e-4) << type;
        EXPECT_NEAR(s.x.back(), 30, 1e-4) << type;
    }
}

TEST(CurveSamplingTest, RunsEndAtFlaggedPointsAndAtTheLast) {
    struct Case {
        std::vector<uint8_t> flags;
        std::vector<std::pair<int32_t, int32_t>> runs;
    };
    const Case cases[] = {
        {{}, {}},
        {{0, 0, 0}, {{0, 2}}},
        {{0, 1, 0}, {{0, 1}, {1, 2}}},
        // A flag on the first point leaves a one-point run for the callers
        // to skip.
        {{1, 0, 0}, {{0, 0}, {0, 2}}},
        {{0, 0, 1}, {{0, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const buildercommon::Run& r : SplitRuns(c.flags)) got.emplace_back(r.first, r.last);
        EXPECT_EQ(got, c.runs);
    }
}

}  // namespace
}  // namespace buildercommon
