// The closest pair through the grid is the one trying every pair finds,
// ties and points that are not numbers included.
#include "../src/ClosestPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using meshedit::ZGXVector;

std::pair<int32_t, int32_t> EveryPair(const std::vector<ZGXVector>& a,
                                      const std::vector<ZGXVector>& b) {
    float best = 1.0e14f;
    std::pair<int32_t, int32_t> pair{-1, -1};
    for (int32_t i = 0; i < int32_t(a.size()); ++i)
        for (int32_t j = 0; j < int32_t(b.size()); ++j) {
            const ZGXVector d = meshedit::Sub(b[size_t(j)], a[size_t(i)]);
            const auto l =
                float(std::sqrt(double(d.x) * d.x + double(d.Y) * d.Y + double(d.Z) * d.Z));
            if (l < best) {
                best = l;
                pair = {i, j};
            }
        }
    return pair;
}

TEST(ClosestPointsTest, TheGridFindsThePairEveryPairWould) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        int na, nb;
        ZGXVector offset, scale;
        int grid;  // 0: free points; else snapped to a lattice of that step
    } cases[] = {
        {"overlapping clouds", 300, 400, {0.2f, 0, 0}, {1, 1, 1}, 0},
        {"far apart", 200, 300, {50, 3, -2}, {1, 1, 1}, 0},
        {"flat sheet", 200, 300, {0.5f, 0, 0}, {1, 1, 0}, 0},
        {"a line far off", 100, 200, {0, 0, 9}, {1, 0, 0}, 0},
        {"lattice ties", 150, 150, {0, 0, 0}, {1, 1, 1}, 4},
        {"one point", 50, 1, {3, 0, 0}, {1, 1, 1}, 0},
        {"a dense core and a few far points", 300, 300, {0, 0, 0}, {0.05f, 0.05f, 0.05f}, 0},
    };
    for (const auto& c : cases) {
        std::vector<ZGXVector> a, b;
        auto make = [&](ZGXVector o, ZGXVector s) {
            ZGXVector p{o.x + s.x * unit(random), o.Y + s.Y * unit(random),
                        o.Z + s.Z * unit(random)};
            if (c.grid)
                p = {std::round(p.x * c.grid) / c.grid, std::round(p.Y * c.grid) / c.grid,
                     std::round(p.Z * c.grid) / c.grid};
            return p;
        };
        for (int i = 0; i < c.na; ++i) a.push_back(make({0, 0, 0}, {1, 1, 1}));
        for (int j = 0; j < c.nb; ++j) b.push_back(make(c.offset, c.scale));
        // A few points of b spread wide, so cells are small beside the
        // distances the search must still reach.
        for (int j = 0; j < 5; ++j) b.push_back(make({0, 0, 0}, {4, 4, 4}));
        EXPECT_EQ(modCSG::detail::ClosestPair(a, b), EveryPair(a, b)) << c.what;
        // Points that are not numbers, or beyond reach, are never chosen.
        a.insert(a.begin(), ZGXVector{nan, 0, 0});
        b.insert(b.begin() + 1, ZGXVector{0, nan, 0});
        b.push_back({1e30f, 0, 0});
        EXPECT_EQ(modCSG::detail::ClosestPair(a, b), EveryPair(a, b)) << c.what;
    }
    EXPECT_EQ(modCSG::detail::ClosestPair({{0, 0, 0}}, {{1e15f, 0, 0}}), std::make_pair(-1, -1));
    EXPECT_EQ(modCSG::detail::ClosestPair({}, {{0, 0, 0}}), std::make_pair(-1, -1));
}

}  // namespace
