// Plane crossings, face shape, point in face, the ray query and the bridge
// pull.
#include "BooleanSupport.h"

#include <booleans/modCSG.h>
#include <meshedit/modTessellate.h>
#include <limits>

namespace {

using namespace booltest;
using modCSG::IndexedFace;
using modCSG::IndexedMesh;

// An indexed mesh of the given faces over the given points, unchecked.

TEST(PlaneCrossingTest, MeetsAheadOnlyAndNeverAlongThePlane) {
    struct Case {
        ZGXVector origin, direction;
        int32_t result;
        ZGXVector at;
    } cases[] = {
        {{0, 0, 5}, {0, 0, -1}, 1, {0, 0, 1}},  // ahead
        {{0, 0, 5}, {0, 0, 1}, 0, {}},          // behind
        {{0, 0, 1}, {0, 0, -1}, 1, {0, 0, 1}},  // origin in the plane
        {{0, 0, 3}, {1, 0, 0}, 0, {}},          // parallel, off the plane
        {{0, 0, 1}, {1, 0, 0}, 0, {}},          // parallel, in the plane
        {{2, 3, 2}, {1, 1, -1}, 1, {3, 4, 1}},  // slanting
    };
    for (const auto& c : cases) {
        ZGXVector at{};
        EXPECT_EQ(modCSG::PlaneCrossing({7, -2, 1}, {0, 0, 1}, c.origin, c.direction, at),
                  c.result);
        if (c.result == 1)
            EXPECT_TRUE(plugtest::Near(at, c.at)) << at.x << " " << at.Y << " " << at.Z;
    }
}

TEST(FaceQueryTest, PointsOnEdgesAndCornersAreInside) {
    const IndexedMesh m =
        Indexed({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, false);
    const IndexedFace& f = m.FaceList[0];
    struct Case {
        ZGXVector p;
        bool inside;
    } cases[] = {
        {{0.5f, 0.5f, 0}, true},  {{0.5f, 0, 0}, true},         {{1, 1, 0}, true},
        {{0, 0, 0}, true},        {{0.5f, -0.00005f, 0}, true}, {{0.5f, -0.001f, 0}, false},
        {{1.2f, 0.5f, 0}, false}, {{-3, -3, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(modCSG::IsPointInFace(f, c.p), c.inside) << c.p.x << "," << c.p.Y;
}

// An edge whose normal has no length, or one too long to tell, holds no
// point; one of a tiny length holds the same points as the unit one.
TEST(FaceQueryTest, AnEdgeNormalOfNoOrEndlessLengthHoldsNoPoint) {
    const IndexedMesh m =
        Indexed({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, false);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float scale;  // of the first edge's normal
        bool centre, outside;
    } cases[] = {{"unchanged", 1, true, false},
                 {"tiny", 1e-20f, true, false},
                 {"none", 0, false, false},
                 {"endless", inf, false, false},
                 {"not a number", nan, false, false}};
    for (const auto& c : cases) {
        IndexedFace f = m.FaceList[0];
        // Zero components stay zero, so that the endless normal is not made
        // a number that is none.
        auto scaled = [&](float v) { return v == 0 ? 0 : v * c.scale; };
        ZGXVector& n = f.EdgeNormalList.at(0);
        n = {scaled(n.x), scaled(n.Y), scaled(n.Z)};
        EXPECT_EQ(modCSG::IsPointInFace(f, {0.5f, 0.5f, 0}), c.centre) << c.name;
        EXPECT_EQ(modCSG::IsPointInFace(f, {1.2f, 0.5f, 0}), c.outside) << c.name;
    }
}

TEST(FaceQueryTest, ProperFacesArePlanarConvexWithANormal) {
    const std::vector<ZGXVector> pts = {{0, 0, 0},       {1, 0, 0},    {1, 1, 0}, {0, 1, 0},
                                        {0.3f, 0.3f, 0}, {1, 1, 0.5f}, {2, 0, 0}};
    struct Case {
        std::vector<int32_t> corners;
        bool proper;
    } cases[] = {{{0, 1, 2, 3}, true},
                 {{3, 2, 1, 0}, true},
                 {{0, 1, 4, 3}, false},   // reflex
                 {{0, 1, 5, 3}, false},   // bent
                 {{0, 1, 6, 2}, false}};  // straight corner
    for (const auto& c : cases) {
        IndexedFace f;
        f.PointList.assign(c.corners.begin(), c.corners.end());
        EXPECT_EQ(modCSG::IsFaceProper(pts, f), c.proper) << c.corners[2];
    }
    EXPECT_TRUE(modCSG::IsStraightCorner({ZGXVector{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}));
    EXPECT_FALSE(modCSG::IsStraightCorner({ZGXVector{0, 0, 0}, {3, 0, 0}, {1, 0, 0}}));
    EXPECT_FALSE(modCSG::IsStraightCorner({ZGXVector{0, 0, 0}, {1, 0.1f, 0}, {2, 0, 0}}));
}

TEST(CastRayTest, NearEqualHitsCountOnceAndAProperFaceWins) {
    // A square at z = 1 and, 0.00005 or 0.0002 above it, a triangle with a
    // corner on a straight line (not proper) listed first.
    for (float gap : {0.00005f, 0.0002f}) {
        const float z = 1 + gap;
        IndexedMesh m = Indexed({{-1, -1, z},
                                 {0, -1, z},
                                 {1, -1, z},
                                 {0, 1, z},
                                 {-2, -2, 1},
                                 {2, -2, 1},
                                 {2, 2, 1},
                                 {-2, 2, 1}},
                                {{3, 0, 1, 2}, {4, 5, 6, 7}}, false);
        modCSG::Ray ray{{0, 0, 1}, {0, 0, 0}};
        std::vector<modCSG::RayHit> hits;
        modCSG::CastRay(m, ray, true, hits, 100);
        if (gap < 0.0001f) {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].Face, 1);
            EXPECT_TRUE(hits[0].FaceProper);
        } else {
            ASSERT_EQ(hits.size(), 2u);
            EXPECT_EQ(hits[0].Face, 1);
            EXPECT_EQ(hits[1].Face, 0);
        }
        EXPECT_EQ(hits[0].Side, 1);  // leaves through it
    }
}

TEST_F(BooleanTest, ARayMissingTheBoxOfAnElevenFaceMeshTestsNoFace) {
    // Twelve triangles of a box, one deleted from the list's end: 11 faces.
    auto mesh = ToMesh(*sg, Box({0, 0, 0}, {1, 1, 1}));
    modTessellate::TessellateMesh(*mesh);
    IndexedMesh m;
    modZTRMesh::BuildFromObject(*mesh, m, true);
    m.FaceList.pop_back();
    ASSERT_EQ(m.FaceList.size(), 11u);
    // Faces that would fail if they were looked at.
    for (auto& f : m.FaceList) f.PointList = {900, 901, 902};
    std::vector<modCSG::RayHit> hits;
    EXPECT_NO_THROW(modCSG::CastRay(m, {{0, 0, 1}, {0.5f, 0.5f, 2}}, true, hits, 100));
    EXPECT_TRUE(hits.empty());
    EXPECT_ANY_THROW(modCSG::CastRay(m, {{0, 0, -1}, {0.5f, 0.5f, 2}}, true, hits, 100));
    // From inside, the box is met through the side the ray leaves by.
    EXPECT_TRUE(modCSG::RayMeetsBox(m, {{1, 0, 0}, {0.5f, 0.5f, 0.5f}}));
}

TEST_F(BooleanTest, TheBridgePullMeetsTheClosestPointsAndNoRangeMovesNothing) {
    const Shape a = Box({0, 0, 0}, {1, 1, 1}), b = Box({1.5f, 0, 0}, {2.5f, 1, 1});
    for (float range : {0.0f, -1.0f, 2.0f}) {
        auto target = ToMesh(*sg, a), tool = ToMesh(*sg, b);
        modCSG::BridgeOperands(*target, *tool, range);
        const auto pt = plugtest::AllPoints(*target), pl = plugtest::AllPoints(*tool);
        if (range <= 0) {
            for (size_t i = 0; i < 8; ++i) {
                EXPECT_TRUE(plugtest::Near(pt[i], a.points[i], 0));
                EXPECT_TRUE(plugtest::Near(pl[i], b.points[i], 0));
            }
            continue;
        }
        // Target corner 1 (1, 0, 0) and tool corner 0 (1.5, 0, 0) are the
        // first closest pair.
        EXPECT_TRUE(plugtest::Near(pt[1], b.points[0], 1e-5f));
        EXPECT_TRUE(plugtest::Near(pl[0], a.points[1], 1e-5f));
    }
}

}  // namespace
