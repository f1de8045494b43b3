// A thin triangle closing the crack beside a cut edge goes, the mesh staying
// closed with its volume.
#include "../src/FlatRefill.h"
#include "../src/SliverCut.h"

#include "BooleanSupport.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using namespace booltest;

// A B q c1 c2 d p s u: see the case of a thin corner the other solid touches.
const std::vector<ZGXVector> kTouching = {
    {0, 0, 0},    {1, 0, 0},        {0.5f, -0.5f, 0},      {0.3f, 0.5f, 0},      {0.7f, 0.5f, 0},
    {0.5f, 0, 1}, {0.5f, 1e-8f, 0}, {0.3f, -0.25f, -0.5f}, {0.7f, -0.25f, -0.5f}};
const std::vector<std::vector<int32_t>> kTouchingFaces = {
    {0, 1, 2}, {1, 0, 6}, {0, 3, 6}, {3, 4, 6}, {4, 1, 6}, {2, 1, 5}, {0, 2, 5},
    {3, 0, 5}, {4, 3, 5}, {1, 4, 5}, {6, 7, 2}, {6, 2, 8}, {6, 8, 7}, {2, 7, 8}};

// kTouching with c1 and c2 off the plane of the base.
const std::vector<ZGXVector> kCrease = [] {
    std::vector<ZGXVector> points = kTouching;
    points[3].Z = 0.01f;
    points[4].Z = 0.02f;
    return points;
}();

TEST(SliverCutTest, AThinTriangleGoesAndTheMeshStaysClosedWithItsVolume) {
    // A tetrahedron a b c d (the corner at the origin and the three unit
    // points), wound outwards, in two broken forms.
    struct Case {
        const char* what;
        std::vector<ZGXVector> points;
        std::vector<std::vector<int32_t>> faces;
        int32_t removed, live;
    } cases[] = {
        // Face a b d cut at p on edge a-b, face a c b not: the triangle
        // a b p closes the crack.
        {"a crack beside a cut edge",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, -1e-9f, -1e-9f}},
         {{0, 4, 3}, {4, 1, 3}, {0, 3, 2}, {1, 2, 3}, {0, 2, 1}, {0, 1, 4}},
         1,
         6},
        // Face b a c as three faces round v, just past b on the line a-b:
        // b a v is thin and c is already joined to b, so no cut fits; the
        // three give way to b a c.
        {"a low tent",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.1f, 1e-8f, 0}},
         {{0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {1, 0, 4}, {0, 2, 4}, {2, 1, 4}},
         1,
         4},
        // Two solids touching along p q, a tetrahedron under a pyramid whose
        // base A B q c2 c1 is cut at p, just off A-B: B A p is thin, the cut
        // across A-B would join p to q a second time and p has four faces
        // about it in the pyramid, so p goes onto B there; the tetrahedron
        // keeps it.
        {"a thin corner the other solid touches", kTouching, kTouchingFaces, 1, 12},
        // As above, c1 and c2 lifted off the base, each by its own height:
        // p no longer goes onto A or B without moving the faces about it,
        // so A B q and B A p give way to a fan about a new point in A B q.
        {"a thin corner on a crease the other solid touches", kCrease, kTouchingFaces, 1, 16},
    };
    for (const auto& c : cases) {
        modCSG::IndexedMesh m = Indexed(c.points, c.faces, true);
        ASSERT_TRUE(modCSG::IsSolid(m)) << c.what;
        const double volume = IndexedVolume(m);
        ASSERT_LT(Thinnest(m), 1e-7) << c.what;
        EXPECT_EQ(modCSG::detail::CutAtSliverCorners(m), c.removed) << c.what;
        EXPECT_TRUE(modCSG::IsSolid(m)) << c.what;
        EXPECT_EQ(LiveFaces(m), c.live) << c.what;
        EXPECT_NEAR(IndexedVolume(m), volume, 1e-8) << c.what;
        EXPECT_GT(Thinnest(m), 1e-3) << c.what;
    }
}

// Face a b d of the tetrahedron cut at eight points along a-b, face a c b
// not, the crack closed by a fan of thin triangles from a taken from b's
// end: each cut of one leaves the next a new thin triangle to go, round
// after round, until none is left.
TEST(SliverCutTest, AChainOfThinTrianglesGoesRoundByRound) {
    constexpr int32_t kCuts = 8;
    std::vector<ZGXVector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int32_t k = 1; k <= kCuts; ++k) points.push_back({float(k) / (kCuts + 1), -1e-9f, -1e-9f});
    auto on = [](int32_t k) { return k == 0 ? 0 : k == kCuts + 1 ? 1 : 3 + k; };
    std::vector<std::vector<int32_t>> faces = {{0, 3, 2}, {1, 2, 3}, {0, 2, 1}};
    for (int32_t k = 0; k <= kCuts; ++k) faces.push_back({on(k), on(k + 1), 3});
    faces.push_back({0, 1, on(kCuts)});
    for (int32_t k = 1; k < kCuts; ++k) faces.push_back({0, on(k + 1), on(k)});
    std::reverse(faces.end() - kCuts, faces.end());
    modCSG::IndexedMesh m = Indexed(points, faces, true);
    ASSERT_TRUE(modCSG::IsSolid(m));
    ASSERT_LT(Thinnest(m), 1e-7);
    const double volume = IndexedVolume(m);
    EXPECT_GE(modCSG::detail::CutAtSliverCorners(m), kCuts);
    EXPECT_TRUE(modCSG::IsSolid(m));
    EXPECT_NEAR(IndexedVolume(m), volume, 1e-8);
    EXPECT_GT(Thinnest(m), 1e-3);
}

// The tetrahedron's bottom reaches a hair past a-b to m1, m2 and q on a line
// beside it, m1 and m2 near each other; the crack between that line and
// a-b is closed by a fan from a. Each of a m1 m2 and m2 q m1, the two ways
// of laying the quad a m1 m2 q, is thin, so cutting either across its long
// edge only brings back the other: such a cut is not taken, and the slivers
// go in a few steps, not in cuts back and forth until the rounds run out.
TEST(SliverCutTest, TwoThinWaysOfOneQuadAreNotCutBackAndForth) {
    for (const float q : {0.52f, 0.6f, 0.9f}) {
        constexpr float kOff = 3e-6f;
        modCSG::IndexedMesh m = Indexed({{0, 0, 0},
                                         {1, 0, 0},
                                         {0, 1, 0},
                                         {0, 0, 1},
                                         {0.5f, -kOff, 0},
                                         {0.5005f, -kOff, 0},
                                         {q, -kOff, 0}},
                                        {{0, 1, 3},
                                         {0, 3, 2},
                                         {1, 2, 3},
                                         {0, 2, 4},
                                         {4, 2, 5},
                                         {5, 2, 6},
                                         {6, 2, 1},
                                         {0, 4, 5},
                                         {0, 5, 6},
                                         {0, 6, 1}},
                                        true);
        ASSERT_TRUE(modCSG::IsSolid(m)) << q;
        const double thin = 1e-6 * std::sqrt(3.0);
        ASSERT_LT(Thinnest(m), thin) << q;
        const double volume = IndexedVolume(m);
        EXPECT_LE(modCSG::detail::CutAtSliverCorners(m), 4) << q;
        EXPECT_TRUE(modCSG::IsSolid(m)) << q;
        EXPECT_NEAR(IndexedVolume(m), volume, 1e-9) << q;
        EXPECT_GT(Thinnest(m), thin) << q;
    }
}

TEST(SliverCutTest, AThinTriangleNoCollapseTakesGoesIntoAFanThatKeepsItsFarCorner) {
    // A tent as above, b close to a and v far along the line past it, a
    // little off the plane of b a c: b a v is thin, but taking v away would
    // change the volume, and cutting a c v at b would join b to c a second
    // time. b a v and a c v give way to a fan about a new point of a c v,
    // which moves the surface by no more than b lies off that face.
    modCSG::IndexedMesh m =
        Indexed({{0, 0, 0}, {0.01f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 5e-6f}},
                {{0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {1, 0, 4}, {0, 2, 4}, {2, 1, 4}}, true);
    ASSERT_TRUE(modCSG::IsSolid(m));
    ASSERT_LT(Thinnest(m), 1e-6);
    const double volume = IndexedVolume(m);
    EXPECT_EQ(modCSG::detail::CutAtSliverCorners(m), 1);
    EXPECT_TRUE(modCSG::IsSolid(m));
    EXPECT_TRUE(EdgesPaired(m));
    EXPECT_EQ(LiveFaces(m), 8);
    EXPECT_NEAR(IndexedVolume(m), volume, 5e-8 * 0.5);
    EXPECT_GT(Thinnest(m), 1e-3);
    const auto corners = FaceCorners(m);
    EXPECT_TRUE(std::any_of(corners.begin(), corners.end(),
                            [](const auto& f) { return std::count(f.begin(), f.end(), 4) > 0; }));
}

TEST(SliverCutTest, WhatIsToldOfTheFirstFacesCutsAsWhatIsFoundInThem) {
    // The meshes above, told ahead of every run of first faces that uses
    // just the first points: the same faces come out as when nothing is told.
    struct Case {
        const char* what;
        std::vector<ZGXVector> points;
        std::vector<std::vector<int32_t>> faces;
    } cases[] = {
        {"a crack beside a cut edge",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, -1e-9f, -1e-9f}},
         {{0, 4, 3}, {4, 1, 3}, {0, 3, 2}, {1, 2, 3}, {0, 2, 1}, {0, 1, 4}}},
        {"a low tent",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.1f, 1e-8f, 0}},
         {{0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {1, 0, 4}, {0, 2, 4}, {2, 1, 4}}},
        {"a tent with no way out",
         {{0, 0, 0}, {0.01f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 5e-6f}},
         {{0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {1, 0, 4}, {0, 2, 4}, {2, 1, 4}}},
        {"a thin corner the other solid touches", kTouching, kTouchingFaces},
        {"a thin corner on a crease the other solid touches", kCrease, kTouchingFaces},
    };
    for (const auto& c : cases) {
        modCSG::IndexedMesh plain = Indexed(c.points, c.faces, true);
        const int32_t removed = modCSG::detail::CutAtSliverCorners(plain);
        int32_t told = 0;
        for (size_t first = 0; first <= c.faces.size(); ++first) {
            modCSG::IndexedMesh m = Indexed(c.points, c.faces, true);
            modCSG::detail::SliverAhead ahead;
            std::vector<int32_t> used;
            for (size_t f = 0; f < first; ++f) {
                const auto& p = m.FaceList[f].PointList;
                used.insert(used.end(), p.begin(), p.end());
                std::array<std::array<double, 3>, 3> at{};
                for (size_t k = 0; k < 3; ++k) {
                    const ZGXVector& v = m.PointList[size_t(p[k])];
                    at[k] = {v.x, v.Y, v.Z};
                }
                ahead.faces.push_back(modCSG::detail::SpansOf(at));
            }
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            ahead.points = int32_t(used.size());
            if (!used.empty() && used.back() != ahead.points - 1) continue;
            ++told;
            EXPECT_EQ(modCSG::detail::CutAtSliverCorners(m, &ahead), removed)
                << c.what << ", " << first << " faces told";
            EXPECT_EQ(FaceCorners(m), FaceCorners(plain))
                << c.what << ", " << first << " faces told";
        }
        EXPECT_GE(told, 2) << c.what;
    }
    // Told of more faces or points than the mesh has: refused, the mesh as
    // it was.
    for (const auto& [faceCount, points] : {std::pair{7, 0}, std::pair{0, 6}, std::pair{0, -1}}) {
        modCSG::IndexedMesh m = Indexed(cases[0].points, cases[0].faces, true);
        modCSG::detail::SliverAhead ahead;
        ahead.faces.resize(size_t(faceCount));
        ahead.points = points;
        EXPECT_THROW(modCSG::detail::CutAtSliverCorners(m, &ahead), com::Error);
        EXPECT_EQ(LiveFaces(m), 6);
    }
}

// A 2 x 2 x 1 box whose top (points 4 to 7) folds about a point 8 of its
// plane: faces that turn back over their neighbours or have no height. The
// top is laid anew from its outline, the four corners: the box stays
// closed, of its volume, its sides untouched and no face thin; the point
// of the fold is no longer used.
TEST(SliverCutTest, AFoldedFlatRegionIsLaidAnewFromItsOutline) {
    const std::vector<ZGXVector> box = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                        {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    const std::vector<std::vector<int32_t>> sides = {{0, 3, 2}, {0, 2, 1}, {0, 1, 5}, {0, 5, 4},
                                                     {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6},
                                                     {3, 0, 4}, {3, 4, 7}};
    // A B C D the top's corners, 8 the fold's point.
    const std::vector<std::vector<int32_t>> top = {{4, 5, 6}, {6, 8, 4}, {8, 6, 7}, {4, 8, 7}};
    const struct {
        const char* what;
        ZGXVector fold;
    } cases[] = {
        // C 8 A of no height on the diagonal, over A B C.
        {"a face of no height on the diagonal", {1, 1, 1}},
        // A hair past the diagonal: C 8 A turns back over A B C.
        {"a thin face turned back", {1, 0.9999999f, 1}},
        // Beyond C on the diagonal, outside the outline: C 8 A has no
        // height, 8 C D turns back and A 8 D reaches out of the box.
        {"a fold out past the outline", {3, 3, 1}},
    };
    for (const auto& c : cases) {
        std::vector<ZGXVector> points = box;
        points.push_back(c.fold);
        std::vector<std::vector<int32_t>> faces = sides;
        faces.insert(faces.end(), top.begin(), top.end());
        modCSG::IndexedMesh m = Indexed(points, faces, true);
        ASSERT_TRUE(EdgesPaired(m)) << c.what;
        ASSERT_LT(Thinnest(m), 1e-6) << c.what;
        // A millionth of the box's diagonal, as the cut asks.
        const double thin = 1e-6 * 3;
        EXPECT_GE(modCSG::detail::RefillFlatRegions(m, thin), 1) << c.what;
        EXPECT_TRUE(EdgesPaired(m)) << c.what;
        EXPECT_TRUE(modCSG::IsSolid(m)) << c.what;
        EXPECT_NEAR(IndexedVolume(m), 4, 1e-9) << c.what;
        EXPECT_GT(Thinnest(m), 0.5) << c.what;
        const auto corners = FaceCorners(m);
        int32_t live = 0;
        for (const auto& f : corners) {
            live += !f.empty();
            EXPECT_EQ(std::count(f.begin(), f.end(), 8), 0) << c.what;
        }
        EXPECT_EQ(live, int32_t(sides.size()) + 2) << c.what;
        for (const auto& side : sides)
            EXPECT_NE(std::find(corners.begin(), corners.end(), side), corners.end()) << c.what;
    }
}

}  // namespace
