// Face splitting: fans around inserted points, the nudge of a crossing off
// an existing point, and the refusal that puts a face back.
#include "BooleanSupport.h"

#include <booleans/modCSG.h>

namespace {

using namespace booltest;
using modCSG::IndexedFace;
using modCSG::IndexedMesh;

TEST(SplitTest, APointInsideMakesThreeTrianglesAndOneOnAnEdgeTwoEachSide) {
    // A square of two triangles sharing the diagonal 0-2.
    struct Case {
        ZGXVector point;
        int32_t live;
    } cases[] = {{{0.7f, 0.2f, 0}, 4},  // inside triangle 0
                 {{0.5f, 0.5f, 0}, 4},  // on the diagonal: 2 + 2
                 {{0.5f, 0, 0}, 3},     // on an outer edge: no face across
                 {{1, 1, 0}, 2}};       // an existing corner: nothing
    for (const auto& c : cases) {
        IndexedMesh m =
            Indexed({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, true);
        EXPECT_EQ(modCSG::InsertPointInFace(0, m, c.point), c.live != 2);
        EXPECT_EQ(LiveFaces(m), c.live) << c.point.x << "," << c.point.Y;
        EXPECT_TRUE(modCSG::IsSolid(m) == false);  // still the open square
        // Every edge but the outline is shared both ways.
        int32_t open = 0;
        for (const auto& f : m.FaceList)
            if (!f.Deleted)
                for (size_t k = 0; k < f.PointList.size(); ++k)
                    open += m.EdgeIndex.Contains(f.PointList[(k + 1) % f.PointList.size()],
                                                 f.PointList[k])
                                ? 0
                                : 1;
        EXPECT_EQ(open, c.live == 2 ? 4 : c.point.Y == 0 ? 5 : 4);
    }
}

TEST(SplitTest, APointInALongThinFaceGoesOnTheEdgeItLiesOnOrInside) {
    // Both points pass the straight-line test against edge 0, the thin side
    // listed first; the first lies on edge 2 (0, 3) -> (0, 0), the second
    // 0.01 inside it.
    struct Case {
        ZGXVector point;
        std::vector<std::vector<int32_t>> pieces;
    } cases[] = {{{0, 2, 0}, {{0, 1, 3}, {1, 2, 3}}},
                 {{0.01f, 2, 0}, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}}};
    for (const auto& c : cases) {
        IndexedMesh m = Indexed({{0, 0, 0}, {0.03f, 3, 0}, {0, 3, 0}}, {{0, 1, 2}}, true);
        ASSERT_TRUE(modCSG::IsStraightCorner({ZGXVector{0, 0, 0}, c.point, {0.03f, 3, 0}}));
        EXPECT_TRUE(modCSG::InsertPointInFace(0, m, c.point));
        std::vector<std::vector<int32_t>> live;
        for (const auto& f : m.FaceList)
            if (!f.Deleted) live.emplace_back(f.PointList.begin(), f.PointList.end());
        EXPECT_EQ(live, c.pieces) << c.point.x;
    }
}

TEST(SplitTest, ACrossingOnAnotherPointMovesAlongTheEdgeInSteps) {
    // Edge 0 -> 1 along x of length 1; the crossing lies d before its end on
    // a point of the mesh, and points block the first steps.
    struct Case {
        float d;
        int blockers;  // points at 0.001, 0.002 ... past the crossing
        bool split;
        float at;  // x of the point inserted
    } cases[] = {{0.0032f, 2, true, 1 - 0.0032f + 0.003f},
                 {0.0032f, 3, false, 0},
                 {0.0012f, 0, false, 0},
                 {0.0032f, 0, true, 1 - 0.0032f + 0.001f}};
    for (const auto& c : cases) {
        const float x = 1 - c.d;
        std::vector<ZGXVector> pts = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {x, 0, 0}};
        for (int k = 1; k <= c.blockers; ++k) pts.push_back({x + 0.001f * float(k), 0, 0});
        IndexedMesh m = Indexed(pts, {{0, 1, 2}}, true);
        const int32_t before = m.PointListCount;
        EXPECT_EQ(modCSG::InsertPointOnEdge(0, m, 0, {x, 0, 0}, true), c.split) << c.d;
        if (c.split) {
            ASSERT_EQ(m.PointListCount, before + 1);
            EXPECT_NEAR(m.PointList.back().x, c.at, 2e-6f);
            EXPECT_EQ(LiveFaces(m), 2);
        } else {
            EXPECT_EQ(m.PointListCount, before);
            EXPECT_EQ(m.FaceList[0].EdgeMarkList[0], 1);
            EXPECT_EQ(LiveFaces(m), 1);
        }
    }
}

TEST(SplitTest, APieceRepeatingAHeldEdgePutsTheFaceBackAndRaises) {
    // Triangle 0-1-2 and, apart, a face that already runs 1 -> 4: a fan
    // around point 4 inside the triangle would repeat it.
    IndexedMesh m =
        Indexed({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {5, 5, 5}, {0.5f, 0.5f, 0}, {6, 5, 5}},
                {{0, 1, 2}, {1, 4, 5}}, true);
    try {
        modCSG::SplitFaceAroundPoint(0, m, 4);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), modZTRMesh::kIntersectionFailure);
        EXPECT_EQ(e.Description(), "Intersection Failure");
    }
    ASSERT_EQ(m.FaceList.size(), 3u);
    EXPECT_TRUE(m.FaceList[0].Deleted);
    EXPECT_FALSE(m.FaceList[2].Deleted);
    EXPECT_EQ(m.FaceList[2].PointList, (modZTRMesh::CornerList<int32_t>{0, 1, 2}));
    EXPECT_TRUE(m.EdgeIndex.Contains(0, 1));
}

TEST(SplitTest, AnIntersectionFailureRestoresTheFaceAndEndsThePasses) {
    // A target face passing through corner 0 twice: its fan at a crossing
    // of edge 1 -> 2 would run the spoke 0 -> s twice. The tool's face
    // crossed there is split first and stays split.
    IndexedMesh target = Indexed({{0, 0, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, -1, 0}},
                                 {{0, 1, 2, 0, 3, 4}}, true);
    IndexedMesh tool = Indexed({{1, 0, -1}, {3, 0, -1}, {2, 0, 1}}, {{0, 1, 2}}, true);
    EXPECT_EQ(modCSG::SplitPasses(target, tool), 1);
    ASSERT_EQ(LiveFaces(target), 1);
    EXPECT_EQ(target.FaceList.back().PointList,
              (modZTRMesh::CornerList<int32_t>{0, 1, 2, 0, 3, 4}));
    EXPECT_FALSE(target.FaceList.back().Deleted);
    EXPECT_EQ(target.PointListCount, 6);  // the crossing point stays, unused
    EXPECT_EQ(LiveFaces(tool), 3);
    // A pair that cuts cleanly runs until a pass changes nothing.
    IndexedMesh square =
        Indexed({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{0, 1, 2, 3}}, true);
    IndexedMesh wall = Indexed({{0, 0, -1}, {0, 0, 1}, {0, 3, 0}}, {{0, 1, 2}}, true);
    EXPECT_GT(modCSG::SplitPasses(square, wall), 1);
}

TEST(SplitTest, AnEdgeCrossingTheOtherMeshSplitsBothAndMarksItsHalves) {
    // A vertical triangle whose bottom edge pierces a horizontal square.
    IndexedMesh square =
        Indexed({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{0, 1, 2, 3}}, true);
    IndexedMesh wall = Indexed({{0, 0, -1}, {0, 0, 1}, {0, 3, 0}}, {{0, 1, 2}}, true);
    EXPECT_TRUE(modCSG::SplitAtEdgeCrossing(square, wall, 0, 0));
    EXPECT_EQ(LiveFaces(square), 4);
    EXPECT_EQ(LiveFaces(wall), 2);
    EXPECT_TRUE(plugtest::Near(wall.PointList.back(), {0, 0, 0}));
    // One crossing only: both halves of the cut edge count as tested.
    for (const auto& f : wall.FaceList)
        if (!f.Deleted)
            for (size_t k = 0; k < 3; ++k) {
                const int32_t a = f.PointList[k], b = f.PointList[(k + 1) % 3];
                if ((a == 3 && b == 1) || (a == 0 && b == 3)) EXPECT_EQ(f.EdgeMarkList[k], 1);
            }
    // A short edge is marked without a ray.
    IndexedMesh tiny = Indexed({{0, 0, -0.0004f}, {0, 0, 0.0004f}, {0, 3, 0}}, {{0, 1, 2}}, true);
    EXPECT_FALSE(modCSG::SplitAtEdgeCrossing(square, tiny, 0, 0));
    EXPECT_EQ(tiny.FaceList[0].EdgeMarkList[0], 1);
}

}  // namespace
