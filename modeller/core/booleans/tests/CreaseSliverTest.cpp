// Thin triangles where two planes of a closed mesh meet: a long thin fan
// whose short edges lie on the crease goes to a fan about a new point near
// it, and a corner on a crease or within a plane slides where its faces
// stay in their planes.
#include "../src/CornerSlide.h"
#include "../src/FlatFan.h"

#include "BooleanSupport.h"

#include <algorithm>
#include <vector>

namespace {

using namespace booltest;

// A 2 x 2 x 1 box whose top (z = 1) is a fan about a, whose front top edge
// (y = 0) holds c0 c1 c2 c3 with c1 and c2 a thousandth apart, and whose
// front is a fan about m in its middle. a lies at `a`: a hair inside the top
// face by its front left corner, or on its left edge. a c1 c2 is thin.
struct Crease {
    std::vector<ZGXVector> points;
    std::vector<std::vector<int32_t>> faces;
    int32_t thin = -1;
};
enum : int32_t { kP0, kP1, kP2, kP3, kP4, kP5, kP6, kP7, kC0, kC1, kC2, kC3, kA, kM };

Crease CreaseBox(ZGXVector a) {
    Crease c;
    c.points = {{0, 0, 0},      {2, 0, 0},    {2, 2, 0}, {0, 2, 0},    {0, 0, 1},
                {2, 0, 1},      {2, 2, 1},    {0, 2, 1}, {0.9f, 0, 1}, {1, 0, 1},
                {1.001f, 0, 1}, {1.1f, 0, 1}, a,         {1, 0, 0.5f}};
    c.faces = {{kP0, kP3, kP2}, {kP0, kP2, kP1}, {kP1, kP2, kP6}, {kP1, kP6, kP5},
               {kP2, kP3, kP7}, {kP2, kP7, kP6}, {kP3, kP0, kP4}};
    const bool onLeft = a.x == 0;
    if (onLeft)
        c.faces.insert(c.faces.end(), {{kP3, kP4, kA}, {kP3, kA, kP7}});
    else
        c.faces.push_back({kP3, kP4, kP7});
    const std::vector<int32_t> top = {kP4, kC0, kC1, kC2, kC3, kP5, kP6, kP7};
    for (size_t i = 0; i + (onLeft ? 1 : 0) < top.size(); ++i) {
        if (top[i] == kC1) c.thin = int32_t(c.faces.size());
        c.faces.push_back({kA, top[i], top[(i + 1) % top.size()]});
    }
    const std::vector<int32_t> front = {kP0, kP1, kP5, kC3, kC2, kC1, kC0, kP4};
    for (size_t i = 0; i < front.size(); ++i)
        c.faces.push_back({kM, front[i], front[(i + 1) % front.size()]});
    return c;
}

bool Same(const ZGXVector& a, const ZGXVector& b) {
    return a.x == b.x && a.Y == b.Y && a.Z == b.Z;
}

// A millionth of the box's diagonal.
constexpr double kThin = 3e-6;

TEST(CreaseSliverTest, ALongThinFanOnACreaseGoesToAFanAboutAPointNearIt) {
    Crease c = CreaseBox({0.002f, 0.002f, 1});
    modCSG::IndexedMesh m = Indexed(c.points, c.faces, true);
    ASSERT_TRUE(EdgesPaired(m));
    ASSERT_LT(Thinnest(m), kThin);
    const auto before = FaceCorners(m);
    const int32_t points = m.PointListCount;
    // a c0 c1 and a c2 c3 alone meet only at a: their outline is no loop.
    const int32_t left = c.thin - 1, right = c.thin + 1;
    EXPECT_FALSE(modCSG::detail::FanFlatRegion(m, {left, right}, kThin, 32));
    EXPECT_EQ(FaceCorners(m), before);
    // With a c1 c2 between them: a c0 c1 c2 c3, laid about a new point.
    ASSERT_TRUE(modCSG::detail::FanFlatRegion(m, {c.thin, left, right}, kThin, 32));
    EXPECT_EQ(m.PointListCount, points + 1);
    EXPECT_EQ(LiveFaces(m), int32_t(c.faces.size()) + 2);
    EXPECT_TRUE(EdgesPaired(m));
    EXPECT_TRUE(modCSG::IsSolid(m));
    EXPECT_NEAR(IndexedVolume(m), 4, 1e-9);
    EXPECT_GT(Thinnest(m), kThin);
    EXPECT_FLOAT_EQ(m.PointList[size_t(points)].Z, 1);
}

TEST(CreaseSliverTest, AThinTrianglesCornerSlidesWhereItsFacesStayInTheirPlanes) {
    const struct {
        const char* what;
        ZGXVector a;
    } cases[] = {
        // a's faces all lie in the top: it may move anywhere in it.
        {"a corner within one plane", {0.002f, 0.002f, 1}},
        // a's faces lie in the top and the left side: it moves along the
        // edge between them.
        {"a corner on a crease", {0, 0.002f, 1}},
    };
    for (const auto& k : cases) {
        Crease c = CreaseBox(k.a);
        modCSG::IndexedMesh m = Indexed(c.points, c.faces, true);
        ASSERT_TRUE(EdgesPaired(m)) << k.what;
        ASSERT_LT(Thinnest(m), kThin) << k.what;
        const auto faces = FaceCorners(m);
        EXPECT_EQ(modCSG::detail::SlideThinCorners(m, {c.thin}, kThin), 1) << k.what;
        EXPECT_EQ(FaceCorners(m), faces) << k.what;
        EXPECT_TRUE(modCSG::IsSolid(m)) << k.what;
        EXPECT_NEAR(IndexedVolume(m), 4, 1e-9) << k.what;
        EXPECT_GT(Thinnest(m), kThin) << k.what;
        // a alone moved, within the top, and along the left edge when on it.
        for (int32_t p = 0; p < m.PointListCount; ++p)
            if (p != kA)
                EXPECT_TRUE(Same(m.PointList[size_t(p)], c.points[size_t(p)])) << k.what << p;
        const ZGXVector& a = m.PointList[kA];
        EXPECT_FLOAT_EQ(a.Z, 1) << k.what;
        if (k.a.x == 0) EXPECT_EQ(a.x, 0) << k.what;
        EXPECT_FALSE(Same(a, k.a)) << k.what;
        // The faces about a keep their planes where they now lie.
        for (const auto& f : m.FaceList) {
            if (f.Deleted || std::count(f.PointList.begin(), f.PointList.end(), kA) == 0) continue;
            modZTRMesh::IndexedFace anew = f;
            modZTRMesh::SetPlaneData(m, anew);
            EXPECT_TRUE(Same(anew.Normal, f.Normal)) << k.what;
            for (size_t i = 0; i < f.PointList.size(); ++i)
                EXPECT_TRUE(Same(anew.EdgeNormalList[i], f.EdgeNormalList[i]) &&
                            Same(anew.EdgeOriginList[i], f.EdgeOriginList[i]))
                    << k.what;
        }
    }
}

}  // namespace
