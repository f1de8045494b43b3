// Face splitting: fans around inserted points, the nudge of a crossing off
// an existing point, and the refusal that puts a face back.
#include "BooleanSupport.h"

#include <booleans/modCSG.h>
#include <meshedit/GeometryTrap.h>
#include <plugmesh/PlugMesh.h>

#include <algorithm>
#include <cmath>
#include <string>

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

TEST(SplitTest, ASmallSoundFaceFarFromTheOriginTakesACrossingWellInsideIt) {
    // A piece an earlier cut made of a sphere of radius 1: 0.028 long and
    // 0.001 high. Summed about the origin in single precision its normal
    // bends past the properness test's tolerance, though it is flat and
    // convex. An edge crossing it well inside goes in; one crossing it
    // close to an edge, where a piece of it would be a sliver, does not.
    const std::vector<ZGXVector> piece = {{-0.397503912f, -0.129156843f, 0.908465266f},
                                          {-0.380904883f, -0.150810897f, 0.911972761f},
                                          {-0.396265984f, -0.129233673f, 0.908947468f}};
    struct Case {
        const char* name;
        float along, up;  // the crossing, from corner 0 towards corners 1 and 2
        bool cut;
    } cases[] = {{"well inside", 0.35f, 0.3f, true}, {"by an edge", 0.5f, 0.002f, false}};
    for (const auto& c : cases) {
        IndexedMesh face = Indexed(piece, {{0, 1, 2}}, true);
        ASSERT_FALSE(modCSG::IsFaceProper(face.PointList, face.FaceList[0]));
        using meshedit::Add, meshedit::Sub, plugmesh::Scale;
        const ZGXVector at = Add(piece[0], Add(Scale(Sub(piece[1], piece[0]), c.along),
                                               Scale(Sub(piece[2], piece[0]), c.up)));
        // An edge along the sphere's normal there, through the crossing.
        IndexedMesh wall =
            Indexed({Scale(at, 0.95f), Scale(at, 1.05f), Add(at, {0.1f, 0, 0})}, {{0, 1, 2}}, true);
        EXPECT_EQ(modCSG::SplitAtEdgeCrossing(face, wall, 0, 0), c.cut) << c.name;
        EXPECT_EQ(LiveFaces(face), c.cut ? 3 : 1) << c.name;
        EXPECT_EQ(LiveFaces(wall), c.cut ? 2 : 1) << c.name;
    }
}

// An 8-sided cylinder standing on a unit box, its cap in the box's top face
// (inside it, or across its edge), both as the driver cuts them, of
// triangles. The faces in the plane are cut where an outline (an edge
// between a face in the plane and one out of it) crosses an edge of the
// other, and nowhere else: every point there lies on an outline and is a
// point of both meshes where both have faces, and a further pass each way
// finds nothing more to cut. Where two inner edges crossed, each cut added
// spokes that crossed the other's inner edges again, pass after pass.
TEST(SplitTest, FacesInOnePlaneAreCutOnlyWhereAnOutlineMeetsThem) {
    constexpr double kPi = 3.14159265358979323846;
    const int n = 8;
    struct Case {
        const char* what;
        float x, y, z0, z1;  // the caps' centre and heights
    } cases[] = {{"on the top face", 0.5f, 0.5f, 1, 2},
                 {"in the box, its cap in the top face", 0.5f, 0.5f, 0.5f, 1},
                 {"across the top face's edge", 1, 0.5f, 1, 2}};
    for (const Case& c : cases) {
        Shape cylinder = Cylinder(0.3f, c.z0, c.z1, n);
        for (auto& p : cylinder.points) p = {p.x + c.x, p.Y + c.y, p.Z};
        const Shape box = Fanned(Box({0, 0, 0}, {1, 1, 1}), 3);
        cylinder = Fanned(cylinder, 3);
        IndexedMesh target = Indexed(box.points, box.faces, true);
        IndexedMesh tool = Indexed(cylinder.points, cylinder.faces, true);
        modCSG::MarkFacesOutsideBox(tool, target);
        modCSG::MarkFacesOutsideBox(target, tool);
        modCSG::SplitPasses(target, tool);
        const size_t faces = target.FaceList.size() + tool.FaceList.size();
        modCSG::SplitPass(tool, target);
        modCSG::SplitPass(target, tool);
        EXPECT_EQ(target.FaceList.size() + tool.FaceList.size(), faces) << c.what;

        // Whether p lies on the cap's outline, on the top face's, inside
        // or on each.
        auto onSegment = [](const ZGXVector& p, double ax, double ay, double bx, double by) {
            const double ex = bx - ax, ey = by - ay;
            const double t =
                std::clamp(((p.x - ax) * ex + (p.Y - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
            return std::hypot(p.x - ax - t * ex, p.Y - ay - t * ey) < 1e-4;
        };
        auto corner = [&](int i, double& x, double& y) {
            const double a = 2 * kPi * (i % n) / n;
            x = c.x + float(0.3 * std::cos(a));
            y = c.y + float(0.3 * std::sin(a));
        };
        auto onCap = [&](const ZGXVector& p) {
            for (int i = 0; i < n; ++i) {
                double ax = 0, ay = 0, bx = 0, by = 0;
                corner(i, ax, ay);
                corner(i + 1, bx, by);
                if (onSegment(p, ax, ay, bx, by)) return true;
            }
            return false;
        };
        auto inCap = [&](const ZGXVector& p) {
            for (int i = 0; i < n; ++i) {
                double ax = 0, ay = 0, bx = 0, by = 0;
                corner(i, ax, ay);
                corner(i + 1, bx, by);
                if ((bx - ax) * (p.Y - ay) - (by - ay) * (p.x - ax) <
                    -1e-4 * std::hypot(bx - ax, by - ay))
                    return false;
            }
            return true;
        };
        auto onTop = [&](const ZGXVector& p) {
            return onSegment(p, 0, 0, 1, 0) || onSegment(p, 1, 0, 1, 1) ||
                   onSegment(p, 1, 1, 0, 1) || onSegment(p, 0, 1, 0, 0);
        };
        auto inTop = [](const ZGXVector& p) {
            return p.x > -1e-4 && p.x < 1 + 1e-4 && p.Y > -1e-4 && p.Y < 1 + 1e-4;
        };
        // The points of a mesh's live faces lying in the plane z = 1.
        auto inPlane = [](const IndexedMesh& m) {
            std::vector<ZGXVector> points;
            for (const auto& f : m.FaceList) {
                if (f.Deleted) continue;
                if (std::all_of(f.PointList.begin(), f.PointList.end(), [&](int32_t p) {
                        return std::fabs(m.PointList[size_t(p)].Z - 1) < 1e-5;
                    }))
                    for (int32_t p : f.PointList) points.push_back(m.PointList[size_t(p)]);
            }
            return points;
        };
        auto holds = [](const IndexedMesh& m, const ZGXVector& p) {
            return m.PointHash.Find(p, m.PointList) >= 0;
        };
        // Points off both outlines, and points of one mesh where the other
        // has faces but no such point; the first few of each are shown.
        int32_t off = 0, unshared = 0;
        std::string shown;
        auto check = [&](const IndexedMesh& m, const IndexedMesh& other, auto&& otherHasFaces) {
            for (const ZGXVector& p : inPlane(m)) {
                const bool away = !onCap(p) && !onTop(p);
                const bool alone = otherHasFaces(p) && !holds(other, p);
                off += away;
                unshared += alone;
                if ((away || alone) && off + unshared <= 4)
                    shown += " (" + std::to_string(p.x) + ", " + std::to_string(p.Y) + ")";
            }
        };
        check(target, tool, inCap);
        check(tool, target, inTop);
        EXPECT_EQ(off, 0) << c.what << ":" << shown;
        EXPECT_EQ(unshared, 0) << c.what << ":" << shown;
    }
}

}  // namespace
