// The model passes of the mesh object: division, smoothing, point refresh,
// creasing, mirroring and patch evaluation, and the commands built on them.
#include "ZintraSG/modIndex2.h"
#include "ZintraSG/testing/MeshSupport.h"

#include <cmath>
#include <map>
#include <utility>

using namespace ZintraSG;
using sgtest::BuildLevel0;
using sgtest::CubeCorner;
using sgtest::ErrorOf;
using sgtest::Face;

namespace {

// Compares component by component with a strict limit, so a difference equal to the tolerance
// counts as apart, and a NaN is near nothing.
bool Near(const ZGXVector& a, const ZGXVector& b, float tolerance = 1e-5f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.Y - b.Y) < tolerance &&
           std::fabs(a.Z - b.Z) < tolerance;
}

// Reads as many corners as PointCount says, in face order, so comparing two results also compares
// the winding and the starting corner.
std::vector<int32_t> Corners(const ZGXFace& f) {
    std::vector<int32_t> points;
    for (int32_t c = 0; c < f.PointCount; ++c) points.push_back(f.PointList[size_t(c)].Point);
    return points;
}

// Index of the point at a position, -1 when none.
int32_t PointAt(const ZGXObject& L, const ZGXVector& at) {
    // The lowest matching number wins. The smoothing cases also use the -1 as a sign that a point
    // has moved away from its old place.
    for (int32_t i = 0; i < L.PointListCount; ++i)
        if (Near(L.PointList[size_t(i)].Point, at)) return i;
    return -1;
}

// Runs single passes directly on levels, without the capture and emission that the object's
// commands add. The helpers build level 0, and a test then divides, smooths, creases or mirrors
// it.
class MeshPassTest : public sgtest::MeshTest {
protected:
    // The cube of side 2 centred at the origin, built into level 0.
    void BuildCube() {
        // Point i is corner i and face s is side s, so the expected numbers in the cube tests can
        // be read off the side table.
        std::vector<ZGXVector> at;
        for (int i = 0; i < 8; ++i) at.push_back(CubeCorner(i));
        std::vector<ZGXFace> faces;
        for (const auto& side : sgtest::kCubeSides)
            faces.push_back(Face({side[0], side[1], side[2], side[3]}));
        BuildLevel0(*object, at, faces);
    }

    // Level 0 divided into level 1 and smoothed.
    ZGXObject& DivideAndSmooth(ZGXCondition condition, float angle, float tension) {
        // L1 refers to the object's own level 1, so the result outlives this call. Division has to
        // come first: it creates the points that smoothing moves, and it links level 0's faces and
        // edges to them.
        ZGXObject& L1 = object->Level(1);
        L1 = object->DivideLevel(object->Level(0));
        object->SmoothLevel(object->Level(0), L1, condition, angle, tension);
        return L1;
    }

    // Every corner's normal lies in the list and every entry is used.
    static void ExpectNormalsCompact(const ZGXObject& L) {
        // The ASSERTs guard the index into this list. A normal number outside the list ends the
        // check before it is used as a position.
        std::vector<bool> used(size_t(L.NormalListCount), false);
        for (int32_t f = 0; f < L.FaceListCount; ++f)
            for (const auto& c : L.FaceList[size_t(f)].PointList) {
                ASSERT_GE(c.Normal, 0);
                ASSERT_LT(c.Normal, L.NormalListCount);
                used[size_t(c.Normal)] = true;
            }
        for (bool u : used) EXPECT_TRUE(u);
    }
};

// ---- division ----

TEST_F(MeshPassTest, DividesATriangleAroundItsCentre) {
    BuildLevel0(*object, {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {Face({0, 1, 2})});
    ZGXObject& S = object->Level(0);
    // The weight is set so that the new level can be shown to start with 0 instead of inheriting
    // 2.5.
    S.PointList[1].Weight = 2.5f;
    ZGXObject R = object->DivideLevel(S);

    // 3 corners + 1 centre + 3 midpoints = 7. The corners keep their numbers, the centre takes 3,
    // and the midpoints follow in the order in which the new faces first meet them: side 2-0, then
    // 0-1, then 1-2.
    ASSERT_EQ(R.PointListCount, 7);
    const ZGXVector expected[7] = {{0, 0, 0},    {3, 0, 0},    {0, 3, 0},      {1, 1, 0},
                                   {0, 1.5f, 0}, {1.5f, 0, 0}, {1.5f, 1.5f, 0}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(Near(R.PointList[i].Point, expected[i])) << i;
        EXPECT_EQ(R.PointList[i].Weight, 0.0f) << i;
    }
    ASSERT_EQ(R.FaceListCount, 3);
    // Each new quad starts at the centre, goes to the midpoint of the side arriving at its corner,
    // to the corner itself, and to the midpoint of the side leaving it. Corner 0 gives 3, 4, 0, 5.
    EXPECT_EQ(Corners(R.FaceList[0]), (std::vector<int32_t>{3, 4, 0, 5}));
    EXPECT_EQ(Corners(R.FaceList[1]), (std::vector<int32_t>{3, 5, 1, 6}));
    EXPECT_EQ(Corners(R.FaceList[2]), (std::vector<int32_t>{3, 6, 2, 4}));
    // Each of the 3 sides is cut into two halves and the centre sends 3 spokes to the midpoints: 6
    // + 3 = 9.
    EXPECT_EQ(R.EdgeListCount, 9);
    for (const auto& f : R.FaceList) {
        EXPECT_EQ(f.PointList[0].Normal, 0);
        EXPECT_EQ(f.PointList[1].Normal, 0);
        EXPECT_EQ(f.PointList[3].Normal, 0);
        EXPECT_EQ(f.ApplicationData, 0);
    }
    // Links: the face to its centre, the edges 0-1, 1-2 and 2-0 to their
    // midpoints.
    EXPECT_EQ(S.FaceList[0].ApplicationData, 4);
    ASSERT_EQ(S.EdgeListCount, 3);
    EXPECT_EQ(S.EdgeList[0].ApplicationData, 6);
    EXPECT_EQ(S.EdgeList[1].ApplicationData, 7);
    EXPECT_EQ(S.EdgeList[2].ApplicationData, 5);
    EXPECT_EQ(R.MaterialListCount, 0);
    EXPECT_EQ(R.EdgeHashTable.size(), 256u);
}

// For n sides there are n corners, n midpoints and one centre, which makes 2n + 1 points, and 2n
// half sides with n spokes, which makes 3n edges. A pentagon gives 11 points, 5 faces and 15
// edges.
TEST_F(MeshPassTest, AnNSidedFaceBecomesNQuads) {
    for (int n : {3, 4, 5, 8}) {
        SCOPED_TRACE(n);
        object->Clear();
        std::vector<ZGXVector> at;
        std::vector<int32_t> ring;
        for (int i = 0; i < n; ++i) {
            // The corners lie on a unit circle in ring order, so a face of any size is flat and
            // convex.
            const double a = 2 * M_PI * i / n;
            at.push_back({float(std::cos(a)), float(std::sin(a)), 0});
            ring.push_back(i);
        }
        BuildLevel0(*object, at, {Face(ring)});
        ZGXObject R = object->DivideLevel(object->Level(0));
        EXPECT_EQ(R.PointListCount, 2 * n + 1);
        EXPECT_EQ(R.FaceListCount, n);
        EXPECT_EQ(R.EdgeListCount, 3 * n);
        for (const auto& f : R.FaceList) EXPECT_EQ(f.PointCount, 4);
    }
}

TEST_F(MeshPassTest, SharedEdgeSharesItsMidpointButNotASeamTexture) {
    // Two quads side by side; the second gives the shared edge other
    // texture coordinates.
    std::vector<ZGXPoint> points(6);
    const ZGXVector at[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    for (int i = 0; i < 6; ++i) points[size_t(i)].Point = at[i];
    std::vector<int32_t> ix, uvx;
    object->AddPoints2(points, ix);
    object->AddNormal2({0, 0, 1});
    // On the shared side the first quad runs from (1, 0) to (1, 1) in the texture and the second
    // from (0.5, 0) to (0.5, 1). The midpoint therefore needs (1, 0.5) for one and (0.5, 0.5) for
    // the other, although it is one point.
    object->AddUVs2({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0}, {0.5f, 1}}, uvx);
    object->AddFaces2({Face({0, 1, 2, 3}, 0, {0, 1, 2, 3}), Face({1, 4, 5, 2}, 0, {4, 0, 3, 5})}, 2,
                      {});
    ZGXObject R = object->DivideLevel(object->Level(0));
    // 6 corners, 2 centres and 7 midpoints: two quads have 8 sides, and the shared one is counted
    // once.
    EXPECT_EQ(R.PointListCount, 6 + 2 + 7);
    const int32_t mid = PointAt(R, {1, 0.5f, 0});
    ASSERT_GE(mid, 0);
    // Two new faces of each source face meet at the midpoint.
    std::vector<int32_t> uvsAtMid[2];
    // New faces come out in source order, four to a quad, so f / 4 names the source face: 0 to 3
    // belong to the first quad and 4 to 7 to the second.
    for (int32_t f = 0; f < R.FaceListCount; ++f)
        for (const auto& c : R.FaceList[size_t(f)].PointList)
            if (c.Point == mid) uvsAtMid[f / 4].push_back(c.UV);
    for (const auto& uvs : uvsAtMid) {
        ASSERT_EQ(uvs.size(), 2u);
        EXPECT_EQ(uvs[0], uvs[1]);
    }
    EXPECT_NE(uvsAtMid[0][0], uvsAtMid[1][0]);
}

TEST_F(MeshPassTest, EmptySourceGivesAnEmptyLevel) {
    ZGXObject S;
    ZintraObject2::ClearLevel(S);
    // The source gets a wide point table by hand, to show that the new level takes over its size
    // and type even without points. The edge table is sized anew and stays at 256.
    S.PointHashTable.assign(65536, 0);
    S.PointHashTableType = 1;
    ZGXObject R = object->DivideLevel(S);
    EXPECT_EQ(R.PointListCount + R.FaceListCount + R.EdgeListCount + R.NormalListCount, 0);
    EXPECT_EQ(R.PointHashTable.size(), 65536u);
    EXPECT_EQ(R.PointHashTableType, 1);
    EXPECT_EQ(R.EdgeHashTable.size(), 256u);
}

TEST_F(MeshPassTest, EdgeTableGrowsBeyond4000SourceFaces) {
    // The two counts sit on either side of the limit: 4000 source faces still use 256 edge
    // buckets, 4001 use 65536.
    for (int faces : {4000, 4001}) {
        object->Clear();
        std::vector<ZGXVector> at{{0, 0, 0}};
        std::vector<ZGXFace> fan;
        // Point 0 is the hub and the loop adds faces + 1 rim points, so the last triangle, which
        // names point faces + 1, still finds its corner.
        for (int i = 0; i <= faces; ++i) at.push_back({float(i), 1, 0});
        for (int i = 0; i < faces; ++i) fan.push_back(Face({0, i + 1, i + 2}));
        BuildLevel0(*object, at, fan);
        ZGXObject R = object->DivideLevel(object->Level(0));
        EXPECT_EQ(R.EdgeHashTable.size(), faces > 4000 ? 65536u : 256u) << faces;
        EXPECT_EQ(R.FaceListCount, 3 * faces);
    }
}

TEST_F(MeshPassTest, DividingAgainClearsTheLinksOfTheLastDivision) {
    BuildCube();
    // The first division leaves point numbers in level 0's links. Were they taken for links of the
    // second division, its points would be misnumbered, so both results must agree: 8 corners + 6
    // centres + 12 midpoints = 26.
    ZGXObject first = object->DivideLevel(object->Level(0));
    ZGXObject second = object->DivideLevel(object->Level(0));
    ASSERT_EQ(second.PointListCount, 26);
    ASSERT_EQ(second.FaceListCount, first.FaceListCount);
    for (int32_t f = 0; f < first.FaceListCount; ++f)
        EXPECT_EQ(Corners(second.FaceList[size_t(f)]), Corners(first.FaceList[size_t(f)]));
}

// A divided level's adjacency is that of linking its faces one after
// another: each edge numbered at its first corner, the lists of edges,
// faces and points in corner order, and each bucket chaining its edges in
// list order. A small level, and a large one whose edges have the wide table.
TEST_F(MeshPassTest, DividedLevelLinksEdgesFacesAndPointsInCornerOrder) {
    // With n = 80 there are 6241 cells, 2081 of them split into triangles. That makes 8322 source
    // faces, above the 4000 where the edge table widens, and 29126 divided faces.
    for (const int32_t n : {5, 80}) {
        object = sg->CreateObject();
        std::vector<ZGXVector> at;
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x) at.push_back({float(x), float(y), float((x * y) % 3)});
        std::vector<ZGXFace> faces;
        for (int32_t y = 0; y + 1 < n; ++y)
            for (int32_t x = 0; x + 1 < n; ++x) {
                // a, b, c and d go round one grid cell. Some cells are split along a-c, so
                // triangles and quads meet and points have differing numbers of faces.
                const int32_t a = y * n + x, b = a + 1, c = a + n + 1, d = a + n;
                if ((x + y) % 3 == 0) {
                    faces.push_back(Face({a, b, c}));
                    faces.push_back(Face({a, c, d}));
                } else {
                    faces.push_back(Face({a, b, c, d}));
                }
            }
        BuildLevel0(*object, at, faces);
        const ZGXObject L = object->DivideLevel(object->Level(0));
        if (n == 80) ASSERT_GT(L.FaceListCount, 20000);

        // The expected adjacency is built here the slow way, from the corners alone, and then
        // compared with the lists and chains the division wrote.
        std::map<std::pair<int32_t, int32_t>, int32_t> numbered;
        std::vector<std::pair<int32_t, int32_t>> ends;
        std::vector<std::vector<int32_t>> edgeFaces, pointEdges(size_t(L.PointListCount)),
            pointFaces(size_t(L.PointListCount));
        for (int32_t f = 0; f < L.FaceListCount; ++f) {
            const ZGXFace& face = L.FaceList[size_t(f)];
            ASSERT_EQ(face.EdgeList.size(), size_t(face.PointCount));
            for (int32_t j = 0; j < face.PointCount; ++j) {
                const int32_t p = face.PointList[size_t(j)].Point;
                const int32_t q = face.PointList[size_t((j + 1) % face.PointCount)].Point;
                // Ordering the ends makes the two directions of an edge one key, so neighbouring
                // faces that walk it opposite ways find the same edge.
                const std::pair key{std::min(p, q), std::max(p, q)};
                // An edge gets the next free number at its first corner. When the key is already
                // there, emplace adds nothing and returns the earlier number.
                const auto [it, added] = numbered.emplace(key, int32_t(ends.size()));
                if (added) {
                    ends.push_back(key);
                    edgeFaces.emplace_back();
                }
                const int32_t e = it->second;
                ASSERT_EQ(face.EdgeList[size_t(j)], e) << n << " face " << f << " corner " << j;
                edgeFaces[size_t(e)].push_back(f);
                // An edge is filed under the point it leaves in this face and not under its far
                // end, so a point lists one edge for each face around it.
                pointEdges[size_t(p)].push_back(e);
                pointFaces[size_t(p)].push_back(f);
            }
        }
        // The count says how many entries are valid, so the comparison stops there and does not
        // look at what a list may hold beyond it.
        auto listed = [](const auto& list, int32_t count) {
            return std::vector<int32_t>(list.begin(), list.begin() + count);
        };
        ASSERT_EQ(L.EdgeListCount, int32_t(ends.size())) << n;
        std::vector<std::vector<int32_t>> chains(L.EdgeHashTable.size());
        for (int32_t e = 0; e < L.EdgeListCount; ++e) {
            const ZGXEdge& edge = L.EdgeList[size_t(e)];
            EXPECT_EQ(std::pair(edge.Point[0], edge.Point[1]), ends[size_t(e)]) << n << " " << e;
            EXPECT_EQ(listed(edge.FaceList, edge.FaceCount), edgeFaces[size_t(e)]) << n << " " << e;
            // The bucket comes from the edge's lower point number and the table's type. Edges are
            // added in list order, which is the order expected within each chain.
            chains[size_t(modIndex2::BucketOfLong(edge.Point[0], L.EdgeHashTableType))].push_back(
                e);
        }
        for (int32_t p = 0; p < L.PointListCount; ++p) {
            const ZGXPoint& point = L.PointList[size_t(p)];
            EXPECT_EQ(listed(point.EdgeList, point.EdgeCount), pointEdges[size_t(p)])
                << n << " " << p;
            EXPECT_EQ(listed(point.FaceList, point.FaceCount), pointFaces[size_t(p)])
                << n << " " << p;
        }
        for (size_t b = 0; b < chains.size(); ++b) {
            std::vector<int32_t> chain;
            // Chain entries are edge numbers raised by one, and 0 ends a chain. The limit on the
            // length keeps a chain that runs in a circle from looping for ever, so it fails the
            // comparison instead.
            for (int32_t e = L.EdgeHashTable[b]; e != 0 && chain.size() <= ends.size();
                 e = L.EdgeList[size_t(e - 1)].NextEdge)
                chain.push_back(e - 1);
            EXPECT_EQ(chain, chains[b]) << n << " bucket " << b;
        }
    }
}

TEST_F(MeshPassTest, SourceWithoutNormalsOrTexturesIsRefused) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {Face({0, 1, 2})});
    ZGXObject S = object->Level(0);
    // The corners still name texture coordinate 0 while the count now says there is none, which
    // division must answer with error 9.
    S.UVListCount = 0;
    std::string source;
    EXPECT_EQ(ErrorOf([&] { object->DivideLevel(S); }, &source), 9);
    EXPECT_EQ(source, "ZintraObject2");
}

// ---- smoothing ----

TEST_F(MeshPassTest, SmoothsACubeByTheSubdivisionRules) {
    // At tension 0 a cube corner becomes (face centre mean + 2 x edge midpoint mean) / 3 = (1/3 +
    // 4/3) / 3 = 5/9. An edge point is the mean of two ends and two face centres, (1 + 1 + 1 + 0)
    // / 4 = 0.75. Tension then moves the result back towards the divided position: 0.5 gives 7/9
    // and 0.875, and 1 changes nothing.
    struct Case {
        float tension, vertex, edge;
    };
    for (Case c : {Case{0, 5.0f / 9, 0.75f}, Case{0.5f, 7.0f / 9, 0.875f}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.tension);
        object->Clear();
        BuildCube();
        ZGXObject& L1 = object->Level(1);
        L1 = object->DivideLevel(object->Level(0));
        // The points are looked up by position, so this has to happen before smoothing moves them.
        // Their numbers stay valid afterwards.
        const int32_t vertex = PointAt(L1, {1, 1, 1}), edge = PointAt(L1, {1, 1, 0}),
                      face = PointAt(L1, {1, 0, 0});
        ASSERT_GE(vertex, 0);
        ASSERT_GE(edge, 0);
        ASSERT_GE(face, 0);
        object->SmoothLevel(object->Level(0), L1, ZGXGreaterThan, 0, c.tension);
        EXPECT_TRUE(Near(L1.PointList[size_t(vertex)].Point, {c.vertex, c.vertex, c.vertex}));
        EXPECT_TRUE(Near(L1.PointList[size_t(edge)].Point, {c.edge, c.edge, 0}));
        // Tension does not enter here: the centre of a side stays where the division put it.
        EXPECT_TRUE(Near(L1.PointList[size_t(face)].Point, {1, 0, 0}));
        EXPECT_EQ(L1.FaceListCount, 24);
    }
}

TEST_F(MeshPassTest, AngleFilterChoosesFlatterOrSharperSpots) {
    // On the cube the vertices spread about 70.5 degrees, the edges 90.
    struct Case {
        // The condition is held as a number so that the table can include 7, which is neither
        // comparison and lets both kinds of point move.
        int32_t condition;
        float angle;
        bool verticesMove, edgesMove;
    };
    // With 80 degrees the two kinds part: 90 is greater, so edges move, while 70.5 is less, so
    // vertices move under the other condition. With 60 both lie on the same side of the limit.
    const Case cases[] = {
        {ZGXGreaterThan, 80, false, true},
        {ZGXLessThan, 80, true, false},
        {ZGXGreaterThan, 60, true, true},
        {ZGXLessThan, 60, false, false},
        {ZGXGreaterThan, 0, true, true},
        {ZGXLessThan, 180, true, true},
        {7, 80, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.condition << " " << c.angle);
        object->Clear();
        BuildCube();
        ZGXObject& L1 = DivideAndSmooth(ZGXCondition(c.condition), c.angle, 0);
        // A point that has moved is no longer found at its old position, so -1 means that it was
        // smoothed.
        EXPECT_EQ(PointAt(L1, {1, 1, 1}) < 0, c.verticesMove);
        EXPECT_EQ(PointAt(L1, {1, 1, 0}) < 0, c.edgesMove);
    }
}

TEST_F(MeshPassTest, OpenSquareHasNoBorderRule) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {Face({0, 1, 2, 3})});
    ZGXObject& L1 = DivideAndSmooth(ZGXGreaterThan, 0, 0);
    // Points on an open border follow the inner rule, with n = 1 face and one listed edge. Corner
    // 0 becomes centre + 2 x midpoint - 2 x itself = (0.5, 0.5) + (1, 0) - (0, 0) = (1.5, 0.5), so
    // the square's corners swing outwards.
    const ZGXVector corners[4] = {
        {1.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(L1.PointList[i].Point, corners[i])) << i;
    // The link holds the midpoint's number plus one. The midpoint (0.5, 0) is averaged with the
    // one face centre (0.5, 0.5), which gives (0.5, 0.25).
    const int32_t edge = object->Level(0).EdgeList[0].ApplicationData - 1;  // side 0-1
    EXPECT_TRUE(Near(L1.PointList[size_t(edge)].Point, {0.5f, 0.25f, 0}));

    // A border edge spreads 0 degrees: never flatter than a positive angle.
    for (auto [condition, moves] : {std::pair{ZGXGreaterThan, false}, {ZGXLessThan, true}}) {
        object->Clear();
        BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {Face({0, 1, 2, 3})});
        ZGXObject& L = DivideAndSmooth(condition, 10, 0);
        const int32_t e = object->Level(0).EdgeList[0].ApplicationData - 1;
        // Under "greater than 10" the 0 degrees of a border edge fail the condition and the
        // midpoint stays. Under "less than 10" they meet it and it moves.
        EXPECT_EQ(Near(L.PointList[size_t(e)].Point, {0.5f, 0, 0}), !moves) << condition;
    }
}

TEST_F(MeshPassTest, PointWithoutFacesKeepsItsPosition) {
    // Point 3 belongs to no face, so it has no centres or edges to average and the rule for
    // corners cannot be applied to it.
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {Face({0, 1, 2})});
    ZGXObject& L1 = DivideAndSmooth(ZGXGreaterThan, 0, 0);
    EXPECT_TRUE(Near(L1.PointList[3].Point, {5, 5, 5}));
}

// ---- point refresh ----

TEST_F(MeshPassTest, RefreshFollowsMovedPointsWithoutDividing) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}},
                {Face({0, 1, 2, 3}), Face({3, 2, 4})});
    ZGXObject& S = object->Level(0);
    ZGXObject D = object->DivideLevel(S);
    // The copy keeps the structure from before the refresh, so that the later checks can show that
    // faces, edges, normals and texture coordinates stay as they were.
    const ZGXObject before = D;
    // Point 2 is shared by the quad and the triangle and point 4 belongs to the triangle alone, so
    // shared and unshared midpoints and both centres have to follow.
    S.PointList[2].Point = {2, 3, 1};
    S.PointList[4].Point = {-1, 0.5f, 2};
    object->RefreshDividedPoints(S, D);

    // A new division of the moved source serves as the expected result. It comes after the refresh
    // because dividing writes the links in S again.
    ZGXObject fresh = object->DivideLevel(S);
    ASSERT_EQ(D.PointListCount, fresh.PointListCount);
    for (int32_t i = 0; i < D.PointListCount; ++i)
        EXPECT_TRUE(Near(D.PointList[size_t(i)].Point, fresh.PointList[size_t(i)].Point)) << i;
    EXPECT_EQ(D.FaceListCount, before.FaceListCount);
    EXPECT_EQ(D.EdgeListCount, before.EdgeListCount);
    EXPECT_EQ(D.NormalListCount, before.NormalListCount);
    EXPECT_EQ(D.UVListCount, before.UVListCount);
    for (int32_t f = 0; f < D.FaceListCount; ++f)
        EXPECT_EQ(Corners(D.FaceList[size_t(f)]), Corners(before.FaceList[size_t(f)]));
}

TEST_F(MeshPassTest, RefreshOfALevelOfAnotherLayoutFails) {
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {Face({0, 1, 2, 3})});
    ZGXObject D = object->DivideLevel(object->Level(0));
    // One quad divides into 4 faces. A count of 2 no longer fits the source, and the refresh must
    // report that instead of writing points.
    D.FaceListCount = 2;
    EXPECT_EQ(ErrorOf([&] { object->RefreshDividedPoints(object->Level(0), D); }), 9);
}

// ---- creasing ----

TEST_F(MeshPassTest, CreasesACubeByTheAngle) {
    // Six normals mean one for each side, the sharp cube. Eight mean one for each corner point,
    // the smooth one.
    struct Case {
        float angle;
        int32_t normals;
    };
    // 90 degrees: the cosine of the Single pi / 2 lies just below 0, so the
    // right-angled edges are smooth and every corner takes its point normal.
    for (Case c : {Case{54, 6}, Case{0, 6}, Case{90, 8}}) {
        SCOPED_TRACE(c.angle);
        object->Clear();
        BuildCube();
        ZGXObject& L = object->Level(0);
        object->CreaseLevel(L, c.angle);
        EXPECT_EQ(L.NormalListCount, c.normals);
        ExpectNormalsCompact(L);
        if (c.normals == 6) {
            // After compaction the normals stand in face order, so the corners of face f all name
            // normal f, which is that side's own direction.
            for (int32_t f = 0; f < 6; ++f) {
                for (const auto& corner : L.FaceList[size_t(f)].PointList)
                    EXPECT_EQ(corner.Normal, f);
                EXPECT_TRUE(
                    Near(L.NormalList[size_t(f)].Vector, sgtest::kCubeSideNormals[size_t(f)]));
            }
        } else {
            // The cube is centred at the origin with corners at (±1, ±1, ±1), so a corner's smooth
            // normal is its position scaled to length 1, by 1 / sqrt(3).
            const float k = 1 / std::sqrt(3.0f);
            const auto& corner = L.FaceList[0].PointList[0];
            const ZGXVector p = L.PointList[size_t(corner.Point)].Point;
            EXPECT_TRUE(
                Near(L.NormalList[size_t(corner.Normal)].Vector, {p.x * k, p.Y * k, p.Z * k}));
        }
    }
}

TEST_F(MeshPassTest, SlightFoldIsSmoothAcrossItsSharedEdge) {
    // The second quad rises by 10 degrees from the shared side, well below the creasing angle of
    // 54 used here.
    const float s = std::sin(10 * float(M_PI) / 180), c = std::cos(10 * float(M_PI) / 180);
    BuildLevel0(*object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1 + c, 0, s}, {1 + c, 1, s}},
                {Face({0, 1, 2, 3}), Face({1, 4, 5, 2})});
    ZGXObject& L = object->Level(0);
    object->CreaseLevel(L, 54);
    // One normal for the free corners of each quad, and one that both quads share along the fold.
    EXPECT_EQ(L.NormalListCount, 3);
    ExpectNormalsCompact(L);
    const ZGXFace& f0 = L.FaceList[0];
    const ZGXFace& f1 = L.FaceList[1];
    // Corners on the shared edge (points 1 and 2) share the edge normal.
    const int32_t shared = f0.PointList[1].Normal;
    EXPECT_EQ(f0.PointList[2].Normal, shared);
    EXPECT_EQ(f1.PointList[0].Normal, shared);
    EXPECT_EQ(f1.PointList[3].Normal, shared);
    EXPECT_NE(f0.PointList[0].Normal, shared);
    EXPECT_NE(f1.PointList[1].Normal, shared);
    const ZGXVector n = L.NormalList[size_t(shared)].Vector;
    // The face normals are (0, 0, 1) and (-s, 0, c). Their mean points 5 degrees off the vertical,
    // about (-0.087, 0, 0.996), so Y is 0 and x is negative.
    EXPECT_NEAR(n.Y, 0, 1e-6);
    EXPECT_NEAR(n.x * n.x + n.Z * n.Z, 1, 1e-5);
    EXPECT_LT(n.x, 0);  // leans halfway towards the folded face's normal
}

TEST_F(MeshPassTest, LevelWithoutFacesGetsAnEmptyNormalList) {
    ZGXObject L;
    // Clearing first gives the level its zero counts and its tables, so creasing sees a valid
    // level that just has no faces.
    ZintraObject2::ClearLevel(L);
    object->CreaseLevel(L, 54);
    EXPECT_EQ(L.NormalListCount, 0);
}

// ---- mirroring ----

class MirrorTest : public MeshPassTest {
protected:
    // A quad with points 0 and 1 on the plane x = 1 and 2, 3 at x = 0.
    void BuildHalf(const std::vector<ZGXVector>& normals = {{0, 0, 1}}) {
        std::vector<ZGXPoint> points(4);
        const ZGXVector at[4] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
        for (int i = 0; i < 4; ++i) points[size_t(i)].Point = at[i];
        std::vector<int32_t> ix, nx;
        // Points, normals and the texture coordinate have to be there before the face is added,
        // because its corners name them by number.
        object->AddPoints2(points, ix);
        object->AddNormals2(normals, nx);
        object->AddUV2({0, 0});
        ZGXFace quad = Face({0, 1, 2, 3});
        // With one normal the corners all take 0. With two they alternate: corners 0 and 2 take
        // the first, 1 and 3 the second.
        for (int c = 0; c < 4; ++c) quad.PointList[size_t(c)].Normal = c % int(normals.size());
        object->AddFaces2({quad}, 1, {});
    }
    ZGXObject Mirror(const ZGXObject& previous, bool& changed, ZGXAxis axis = ZGXAxisX,
                     float plane = 1) {
        return object->MirrorLevel(object->Level(0), axis, previous, changed, plane);
    }
};

TEST_F(MirrorTest, ReflectsAQuadSharingThePointsOnThePlane) {
    BuildHalf();
    // An empty previous mirror never matches a result that has faces, so the first call builds the
    // full structure and reports a change.
    ZGXObject empty;
    ZintraObject2::ClearLevel(empty);
    bool changed = false;
    ZGXObject M = Mirror(empty, changed);
    EXPECT_TRUE(changed);
    ASSERT_EQ(M.FaceListCount, 2);
    EXPECT_EQ(Corners(M.FaceList[0]), (std::vector<int32_t>{0, 1, 2, 3}));
    // The reflected quad runs backwards, as the images of 3, 2, 1, 0, because a reflection turns
    // the winding round. Points 3 and 2 get the new numbers 5 and 4, while 1 and 0 lie on the
    // plane and are used again.
    EXPECT_EQ(Corners(M.FaceList[1]), (std::vector<int32_t>{5, 4, 1, 0}));
    ASSERT_EQ(M.PointListCount, 6);
    // The reflection of x is 2 x plane - x, so a point at 0 lands at 2 x 1 - 0 = 2.
    EXPECT_TRUE(Near(M.PointList[4].Point, {2, 1, 0}));
    EXPECT_TRUE(Near(M.PointList[5].Point, {2, 0, 0}));
    // Two quads have 8 sides, and they share the one that lies on the plane.
    EXPECT_EQ(M.EdgeListCount, 7);

    // The same structure again: points only, no faces.
    bool again = false;
    // The previous mirror has the same structure, so the call delivers the points and leaves out
    // the faces. A caller has to keep the faces it already has when the flag stays false.
    ZGXObject N = Mirror(M, again);
    EXPECT_FALSE(again);
    EXPECT_EQ(N.FaceListCount, 0);
    ASSERT_EQ(N.PointListCount, 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(N.PointList[size_t(i)].Point, M.PointList[size_t(i)].Point));

    // A previous mirror with more faces is another structure.
    ZGXObject bigger = M;
    // An added third face makes the previous mirror differ in face count, which is enough to have
    // everything built again.
    bigger.FaceList.push_back(bigger.FaceList[0]);
    bigger.FaceListCount = 3;
    bool grown = false;
    EXPECT_EQ(Mirror(bigger, grown).FaceListCount, 2);
    EXPECT_TRUE(grown);
}

TEST_F(MirrorTest, ReflectsNormalsAcrossTheAxisOnly) {
    BuildHalf({{0, 1, 0}, {1, 0, 0}});
    ZGXObject empty;
    ZintraObject2::ClearLevel(empty);
    bool changed = false;
    ZGXObject M = Mirror(empty, changed);
    // Corners 0 and 2 hold (0, 1, 0), corners 1 and 3 hold (1, 0, 0).
    const ZGXFace& r = M.FaceList[1];
    // The winding is reversed, so corner j of the reflected face comes from source corner 3 - j.
    EXPECT_EQ(r.PointList[3].Normal, 0);  // reflected corner 0
    EXPECT_EQ(r.PointList[1].Normal, 0);  // reflected corner 2
    // Reflecting x leaves (0, 1, 0) as it is, so entry 0 is used again. It turns (1, 0, 0) into
    // (-1, 0, 0), which is added as the third normal.
    ASSERT_EQ(M.NormalListCount, 3);
    EXPECT_EQ(r.PointList[2].Normal, 2);  // reflected corner 1
    EXPECT_TRUE(Near(M.NormalList[2].Vector, {-1, 0, 0}));
}

TEST_F(MirrorTest, FacesInThePlaneAreLeftOut) {
    BuildHalf();
    ZGXObject empty;
    ZintraObject2::ClearLevel(empty);
    bool changed = false;
    // Reflecting z across z = 0: the whole quad lies in the plane; 7 is z too.
    for (ZGXAxis axis : {ZGXAxisZ, ZGXAxis(7)}) {
        // The quad lies at z = 0, just 0.00008 from the plane, near enough for its faces to be
        // dropped, the original as well as the reflection.
        ZGXObject M = Mirror(empty, changed, axis, 0.00008f);
        EXPECT_EQ(M.FaceListCount, 0);
        // Each point 0.00008 off the plane still gets its own reflection.
        EXPECT_EQ(M.PointListCount, 8);
        // The reflected z is 2 x 0.00008 - 0 = 0.00016. The usual tolerance of 0.00001 would do
        // for that difference, but 1e-7 also pins the value itself.
        EXPECT_TRUE(Near(M.PointList[4].Point, {1, 0, 0.00016f}, 1e-7f));
    }
}

TEST_F(MirrorTest, EmptySourceLeavesTheFlag) {
    ZGXObject empty;
    ZintraObject2::ClearLevel(empty);
    // Both starting values are tried because the flag is the caller's variable: with an empty
    // source the call must not write to it at all.
    for (bool flag : {false, true}) {
        bool changed = flag;
        ZGXObject M = object->MirrorLevel(empty, ZGXAxisX, empty, changed, 0);
        EXPECT_EQ(changed, flag);
        EXPECT_EQ(M.PointListCount, 0);
    }
}

// ---- patches ----

class PatchTest : public MeshPassTest {
protected:
    // A grid of columns x rows control points, column c a run of rows points.
    void Grid(int32_t columns, int32_t rows) {
        // The control points are stored column by column, so column c, row r lies at c x rows + r.
        // The weights are all 1.
        x.clear(), y.clear(), z.clear();
        for (int32_t c = 0; c < columns; ++c)
            for (int32_t r = 0; r < rows; ++r) {
                x.push_back(float(c));
                y.push_back(float(r));
                z.push_back(float((c * 7 + r * 3) % 4));
            }
        w.assign(x.size(), 1.0f);
    }
    std::vector<float> x, y, z, w;
};

TEST_F(PatchTest, FourByFourGridAtQualityTwo) {
    Grid(4, 4);
    for (ZGXCurveType type : {ZGXBezier, ZGXNSpline, ZGXNURBS}) {
        SCOPED_TRACE(type);
        ZGXObject& L = object->Level(1);
        ZintraObject2::ClearLevel(L);
        // Quality 2 over 4 control points gives (4 - 1) x 2 + 1 = 7 samples each way, hence 49
        // points and 6 x 6 = 36 faces. The last argument asks for the faces.
        object->EvaluatePatch(L, 4, 4, x, y, z, w, 2.0f, type, true);
        EXPECT_EQ(L.PointListCount, 49);
        ASSERT_EQ(L.FaceListCount, 36);
        // Points are numbered in rows of seven, so the first quad joins points 0 and 1 of the
        // first row to 7 and 8 of the second.
        EXPECT_EQ(Corners(L.FaceList[0]), (std::vector<int32_t>{1, 8, 7, 0}));
        // One normal and one texture coordinate serve the whole patch, and later passes such as
        // creasing can replace the normal.
        EXPECT_EQ(L.NormalListCount, 1);
        EXPECT_EQ(L.UVListCount, 1);
        // The surface runs from the first control point to the last.
        EXPECT_TRUE(Near(L.PointList[0].Point, {0, 0, 0}, 1e-4f));
        EXPECT_TRUE(Near(L.PointList[48].Point, {x[15], y[15], z[15]}, 1e-4f));
    }
}

TEST_F(PatchTest, SampleCountsRoundHalvesToEven) {
    struct Case {
        int32_t rows;
        float quality;
        int32_t samples;
    };
    // The count is (rows - 1) x quality, rounded, plus 1. Halves go to the even neighbour: 4 rows
    // give 1.5, rounded to 2, so 3 samples. 6 rows give 2.5, also rounded to 2, so 3 again. 2 rows
    // give 0.5, rounded to 0, so 1.
    for (Case c : {Case{4, 0.5f, 3}, Case{6, 0.5f, 3}, Case{2, 0.5f, 1}, Case{5, 1.0f, 5}}) {
        Grid(2, c.rows);
        ZGXObject L;
        ZintraObject2::ClearLevel(L);
        // Two columns at quality 0.5 sample once across, at 1.0 twice.
        object->EvaluatePatch(L, c.rows, 2, x, y, z, w, c.quality, ZGXNURBS, false);
        EXPECT_EQ(L.PointListCount, c.samples * (c.quality < 1 ? 1 : 2)) << c.rows;
        // The last argument is false here, so even the case with 5 x 2 samples, which could form
        // quads, has no faces.
        EXPECT_EQ(L.FaceListCount, 0);
    }
}

TEST_F(PatchTest, EachCurveUsesOnlyItsOwnControlPoints) {
    Grid(3, 5);
    ZGXObject& L = object->Level(1);
    ZintraObject2::ClearLevel(L);
    // Curve type 7 is none of the named ones and is still evaluated. Quality 1 gives as many
    // samples as control points: 5 x 3 = 15 points and 4 x 2 = 8 faces.
    object->EvaluatePatch(L, 5, 3, x, y, z, w, 1.0f, ZGXCurveType(7), true);
    EXPECT_EQ(L.PointListCount, 15);
    EXPECT_EQ(L.FaceListCount, 8);
    // Row k, column t is point k x 3 + t; the ends of every curve are its
    // first and last control points.
    for (int32_t k : {0, 4})
        for (int32_t t : {0, 2}) {
            // Samples are numbered along the rows but control points along the columns, so sample
            // k x 3 + t belongs to control point t x 5 + k. Mixing the two up would take the ends
            // from a neighbouring curve.
            const size_t control = size_t(t * 5 + k);
            EXPECT_TRUE(Near(L.PointList[size_t(k * 3 + t)].Point,
                             {x[control], y[control], z[control]}, 1e-4f))
                << k << "," << t;
        }
}

TEST_F(PatchTest, GridThatCannotMakeASurfaceIsRefusedUnchanged) {
    Grid(4, 4);
    ZGXObject& L = object->Level(1);
    ZintraObject2::ClearLevel(L);
    // One point is put in beforehand, so a refused call can be seen to leave the level as it was
    // instead of clearing it first.
    L.PointList.resize(1);
    L.PointListCount = 1;
    struct Case {
        int32_t rows, columns;
        float quality;
    };
    // The three reasons are a quality of 0, a single row, and 5 x 4 = 20 control points wanted
    // where the arrays hold 16.
    for (Case c : {Case{4, 4, 0.0f}, Case{1, 4, 2.0f}, Case{5, 4, 1.0f}}) {
        EXPECT_EQ(ErrorOf([&] {
                      object->EvaluatePatch(L, c.rows, c.columns, x, y, z, w, c.quality, ZGXBezier,
                                            true);
                  }),
                  9);
        EXPECT_EQ(L.PointListCount, 1);
    }
}

// ---- commands ----

TEST_F(MeshPassTest, DivideCommandCutsTheCubeEachTime) {
    sgtest::AddCube(*object);
    object->Divide();
    ZGXObject& L = object->Level(0);
    // Six quads become 24, with 8 corners + 6 centres + 12 midpoints = 26 points. The second cut
    // makes 96 faces and 26 + 24 + 48 = 98 points.
    EXPECT_EQ(L.FaceListCount, 24);
    EXPECT_EQ(L.PointListCount, 26);
    // Coplanar neighbours meet at creases: one normal per side.
    EXPECT_EQ(L.NormalListCount, 6);
    // The command changes the levels alone. The engine mesh is behind until BuildRMData runs.
    EXPECT_FALSE(object->RMDataCurrent());
    object->Divide();
    EXPECT_EQ(L.FaceListCount, 96);
    EXPECT_EQ(L.PointListCount, 98);
    // The result ends up in level 0, so level 1 must not keep a copy that could be taken for a
    // smoothing level.
    EXPECT_EQ(object->Level(1).FaceListCount, 0);
}

TEST_F(MeshPassTest, SmoothCommandKeepsItsLevelsAndTheAttributes) {
    sgtest::AddCube(*object);
    // The intermediate results stay in levels 1 and 2, and the last one also becomes level 0. The
    // object's own smoothing level stays 0, so it still counts as a plain mesh.
    object->Smooth(2, ZGXGreaterThan, 0, 1);
    EXPECT_EQ(object->Level(1).FaceListCount, 24);
    EXPECT_EQ(object->Level(2).FaceListCount, 96);
    EXPECT_EQ(object->Level(0).FaceListCount, 96);
    EXPECT_EQ(object->Level(0).PointListCount, object->Level(2).PointListCount);
    EXPECT_EQ(object->Level(3).FaceListCount, 0);
    EXPECT_EQ(object->SmoothingLevel(), 0);
    EXPECT_FALSE(object->RMDataCurrent());
    // Tension 1 keeps every point where the division put it.
    EXPECT_GE(PointAt(object->Level(0), {1, 1, 1}), 0);

    // Emission brings the engine mesh up to date with level 0, and the face count changes from 6
    // to 96.
    object->BuildRMData({}, 0);
    EXPECT_EQ(object->GetFaceCount(), 96);
}

TEST_F(MeshPassTest, SmoothCommandOutsideTheLevelsChangesNothing) {
    sgtest::AddCube(*object);
    for (int32_t n : {5, -1}) {
        std::string source;
        // The range is checked before anything else is done, so the mesh is not captured and both
        // flags keep their values.
        EXPECT_EQ(ErrorOf([&] { object->Smooth(n, ZGXGreaterThan, 0, 0); }, &source), 9);
        EXPECT_EQ(source, "ZintraObject2");
        EXPECT_FALSE(object->ModelCurrent());  // not even captured
        EXPECT_TRUE(object->RMDataCurrent());
    }
    // Zero levels is a valid request. It captures and creases the cube, 6 faces with 6 normals,
    // and leaves the emission to be done.
    object->Smooth(0, ZGXGreaterThan, 0, 0);
    EXPECT_EQ(object->Level(0).FaceListCount, 6);
    EXPECT_EQ(object->Level(0).NormalListCount, 6);
    EXPECT_FALSE(object->RMDataCurrent());

    for (int32_t n : {5, -1}) {
        // The setter refuses the same values as the command and keeps the earlier level.
        EXPECT_EQ(ErrorOf([&] { object->SetSmoothingLevel(n); }), 9);
        EXPECT_EQ(object->SmoothingLevel(), 0);
    }
}

TEST_F(MeshPassTest, CreaseCommandFollowsCreasingFactorAndSkipsSmoothedObjects) {
    sgtest::AddCube(*object);
    object->SetCreasingFactor(0);  // 180 degrees: every right angle is smooth
    object->Crease();
    EXPECT_EQ(object->Level(0).NormalListCount, 8);
    EXPECT_FALSE(object->RMDataCurrent());

    // Factor 100 would sharpen the cube to 6 normals, but with a smoothing level set the command
    // does nothing and the 8 remain. They change once the level is 0 again, which shows that the
    // level, not the factor, held it back.
    object->SetCreasingFactor(100);
    object->SetSmoothingLevel(1);
    object->Crease();
    EXPECT_EQ(object->Level(0).NormalListCount, 8);
    object->SetSmoothingLevel(0);
    object->Crease();
    EXPECT_EQ(object->Level(0).NormalListCount, 6);
}

// Corners that the capture welds into one point are one corner: a face
// keeps its other corners, or is left out when it would meet a point twice
// apart or keep fewer than three.
TEST_F(MeshPassTest, CaptureLeavesOutCornersWeldedTogether) {
    struct Case {
        const char* what;
        std::vector<int32_t> face;  // corners over the points below
        std::vector<int32_t> kept;  // the face's captured corners, empty: no face
    };
    // Points 4 and 5 lie within 0.0001 of points 1 and 0.
    const std::vector<ZGXVector> points = {{0, 0, 0}, {1, 0, 0},        {1, 1, 0},
                                           {0, 1, 0}, {1.00004f, 0, 0}, {0, 0, 0.00009f}};
    // With 4 welded onto 1 and 5 onto 0, the faces read 0 1 1 2 3, 0 1 2 3 0, 0 1 1 and 0 1 0 2.
    // Equal neighbours, counting last and first as neighbours, fall together. The third face is
    // left with two corners, and the fourth meets point 0 twice with another point between.
    const Case cases[] = {
        {"neighbours welded", {0, 1, 4, 2, 3}, {0, 1, 2, 3}},
        {"last onto first", {0, 1, 2, 3, 5}, {0, 1, 2, 3}},
        {"down to two corners", {0, 1, 4}, {}},
        {"a point met twice apart", {0, 1, 5, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = sg->CreateObject();
        // The face data holds the corner count and the point numbers for the face under test, then
        // the same for the triangle 1, 2, 3, and the closing 0. No normals are given, so the
        // corners name points alone.
        std::vector<int32_t> data{int32_t(c.face.size())};
        data.insert(data.end(), c.face.begin(), c.face.end());
        // A plain triangle beside it keeps the object from being empty.
        data.insert(data.end(), {3, 1, 2, 3, 0});
        com::Ref<ZintraFaceArray> added;
        mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
        // Crease captures the engine mesh into level 0 first, and that capture is where the
        // welding happens.
        mesh->Crease();
        const ZGXObject& L = mesh->Level(0);
        // The plain triangle always survives, so 1 means that the tested face was left out and 2
        // that it was kept, in front of the triangle.
        ASSERT_EQ(L.FaceListCount, c.kept.empty() ? 1 : 2);
        if (c.kept.empty()) continue;
        std::vector<int32_t> corners;
        for (const auto& corner : L.FaceList[0].PointList) corners.push_back(corner.Point);
        EXPECT_EQ(corners, c.kept);
    }
}

}  // namespace

namespace {
// FNV-1a over bits.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    // Works on the raw bytes, so a change in the last bit of a float changes the digest, and 0.0
    // and -0.0 count as different. The product wraps round in 64 bits, which unsigned arithmetic
    // defines. The result depends on the byte order of the machine.
    void Add(const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    }
    void Add(int32_t v) { Add(&v, sizeof v); }
    void Add(float v) { Add(&v, sizeof v); }
    // The components are added one by one, so the digest does not depend on how the struct is laid
    // out in memory.
    void Add(const ZGXVector& v) {
        Add(v.x);
        Add(v.Y);
        Add(v.Z);
    }
};

// A level's points, normals, texture coordinates and corners.
uint64_t LevelDigest(const ZGXObject& L) {
    // Each count goes in before its list, so an element that moves from one list to the next
    // changes the digest. Edges, links and look-up tables are left out: a change in them alone
    // does not show here.
    Digest d;
    d.Add(L.PointListCount);
    for (int32_t i = 0; i < L.PointListCount; ++i) d.Add(L.PointList[size_t(i)].Point);
    d.Add(L.NormalListCount);
    for (int32_t i = 0; i < L.NormalListCount; ++i) d.Add(L.NormalList[size_t(i)].Vector);
    d.Add(L.UVListCount);
    for (int32_t i = 0; i < L.UVListCount; ++i) {
        d.Add(L.UVList[size_t(i)].Coordinate.U);
        d.Add(L.UVList[size_t(i)].Coordinate.V);
    }
    d.Add(L.FaceListCount);
    for (int32_t f = 0; f < L.FaceListCount; ++f)
        for (const ZGXFacePoint& c : L.FaceList[size_t(f)].PointList) {
            d.Add(c.Point);
            d.Add(c.Normal);
            d.Add(c.UV);
        }
    return d.h;
}

// The engine's normals, listed and per corner.
uint64_t EngineNormalsDigest(ZintraObject2& object) {
    Digest d;
    int32_t n = object.GetNormalCount();
    std::vector<ZGXVector> normals;
    // An empty list is not asked for. The count 0 still goes into the digest.
    if (n > 0) object.GetNormals(0, n, normals);
    d.Add(n);
    for (const ZGXVector& v : normals) d.Add(v);
    for (int32_t f = 0; f < object.GetFaceCount(); ++f) {
        com::Ref<ZintraFace2> face;
        object.GetFace(f, face);
        int32_t count = face->GetPointCount();
        std::vector<ZGXVector> at, normal;
        face->GetPoints(count, at, normal);
        // Normals are added again corner by corner, which catches a face that names another entry
        // of an otherwise equal list.
        for (const ZGXVector& v : normal) d.Add(v);
    }
    return d.h;
}

// Quads and triangles over hills, texture coordinates per point, or a cube
// whose sides hold their own texture coordinates.
void BuildHillsOrCube(ZintraObject2& object, bool cube) {
    std::vector<ZGXVector> points;
    std::vector<ZGXFace> faces;
    // A cube with 6 sides of 4 corners needs 24 texture coordinates, so no side shares one with
    // its neighbour and each cube edge is a seam.
    int32_t uvs = 24;
    if (cube) {
        for (int i = 0; i < 8; ++i) points.push_back(CubeCorner(i));
        int32_t side = 0;
        for (const auto& s : sgtest::kCubeSides) {
            faces.push_back(Face({s[0], s[1], s[2], s[3]}, 0,
                                 {4 * side, 4 * side + 1, 4 * side + 2, 4 * side + 3}));
            ++side;
        }
    } else {
        const int32_t n = 9;
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
                points.push_back({float(x) * 0.37f, float(y) * 0.41f,
                                  0.3f * std::sin(float(x) * 1.3f) * std::cos(float(y) * 0.9f)});
        for (int32_t y = 0; y + 1 < n; ++y)
            for (int32_t x = 0; x + 1 < n; ++x) {
                // The cell corners go round as a, b, c, e. Texture numbers equal point numbers on
                // the hills, so there are no seams, unlike on the cube.
                const int32_t a = y * n + x, b = a + 1, c = a + n + 1, e = a + n;
                if ((x + y) % 3 == 0) {
                    faces.push_back(Face({a, b, c}, 0, {a, b, c}));
                    faces.push_back(Face({a, c, e}, 0, {a, c, e}));
                } else {
                    faces.push_back(Face({a, b, c, e}, 0, {a, b, c, e}));
                }
            }
        uvs = n * n;
    }
    BuildLevel0(object, points, faces);
    // The count starts at 1 because BuildLevel0 already supplies entry 0. The faces name numbers
    // up to uvs - 1, so they are complete only after this loop. The values differ from one
    // another, which keeps them from being merged: 8 gives (1/7, 1/11).
    for (int32_t i = 1; i < uvs; ++i) object.AddUV2({float(i % 7) / 7.0f, float(i / 7) / 11.0f});
}
}  // namespace

// Division, smoothing and creasing write what they wrote before their
// look-ups were made faster, bit for bit: the digests were taken from the
// build that walked the hash chains.
TEST_F(MeshPassTest, DivisionAndCreasingOutputIsUnchangedBitForBit) {
    struct Case {
        const char* name;
        bool cube;
        int32_t levels;
        ZGXCondition condition;
        float angle, tension, crease;
        uint64_t digest;
    };
    // The digests hold for exactly these settings and this order of passes. A change that is meant
    // to alter the output, even in the last bit, needs new digests here.
    const Case cases[] = {
        {"cube", true, 3, ZGXGreaterThan, 0, 0, 30, 10806202713439102735ull},
        {"cube, sharper", true, 2, ZGXLessThan, 40, 0.5f, 80, 1652147570576920064ull},
        {"hills", false, 3, ZGXGreaterThan, 0, 0, 30, 5286111267798038402ull},
        {"hills, sharper", false, 2, ZGXLessThan, 20, -0.5f, 10, 16672359880749869129ull},
        // Over 20,000 faces: large levels are creased on several threads.
        {"hills, level 4", false, 4, ZGXGreaterThan, 0, 0, 30, 13268057496333082615ull},
        {"hills, level 4, sharper", false, 4, ZGXLessThan, 20, -0.5f, 10, 3896931467681868971ull},
    };
    for (const Case& c : cases) {
        object = sg->CreateObject();
        BuildHillsOrCube(*object, c.cube);
        ZGXObject level = object->Level(0);
        for (int32_t i = 0; i < c.levels; ++i) {
            // Each round feeds the next: smoothing needs the links that the division wrote into
            // level, and creasing comes last because it works from the moved points. The next
            // division then starts from the creased normals.
            ZGXObject next = object->DivideLevel(level);
            object->SmoothLevel(level, next, c.condition, c.angle, c.tension);
            object->CreaseLevel(next, c.crease);
            level = std::move(next);
        }
        EXPECT_EQ(LevelDigest(level), c.digest) << c.name;
    }
}

// The engine's creased normals are those it made before its grouping was
// made faster, bit for bit.
TEST_F(MeshPassTest, EngineCreasedNormalsAreUnchangedBitForBit) {
    struct Case {
        const char* name;
        int32_t level;
        float creasing;
        uint64_t digest;
    };
    // Factors 30 and 5 give the same digest at level 2, so both angles group the faces of this
    // mesh alike, whereas the sharp case uses the finer level 3.
    const Case cases[] = {
        {"cube, level 2", 2, 30, 13378741576081395101ull},
        {"cube, level 3, sharp", 3, 90, 14301071523544473032ull},
        {"cube, level 2, smooth", 2, 5, 13378741576081395101ull},
    };
    for (const Case& c : cases) {
        object = sg->CreateObject();
        sgtest::AddCube(*object);
        object->Smooth(c.level, ZGXGreaterThan, 0, 0.25f);
        object->SetCreasingFactor(c.creasing);
        // The engine creases its own mesh, so the smoothed levels must be emitted to the builder
        // first. Smooth left the object's smoothing level at 0, without which CreaseApproximate
        // would do nothing.
        object->BuildRMData({}, 0);
        object->CreaseApproximate();
        EXPECT_EQ(EngineNormalsDigest(*object), c.digest) << c.name;
    }
}

// A face that names a corner, edge or texture coordinate its level lacks is
// refused with error 9 wherever it lies, the first face, one the passes look
// at ahead of the face they are at, or the last.
TEST_F(MeshPassTest, FaceNamingWhatItsLevelLacksIsRefusedWhereverItLies) {
    enum What { Corner, Edge, Texture };
    BuildHillsOrCube(*object, false);
    // The unspoilt level is copied once, and each case below works on its own copy of it.
    const ZGXObject base = object->Level(0);
    ASSERT_GT(base.FaceListCount, 20);
    for (const What what : {Corner, Edge, Texture})
        for (const bool negative : {false, true})
            for (const int32_t at : {0, 5, base.FaceListCount - 1}) {
                // The wrong number is either -1 or the first one past the end of its list, the two
                // values nearest to the valid range.
                const int32_t bad = negative         ? -1
                                    : what == Corner ? base.PointListCount
                                    : what == Edge   ? base.EdgeListCount
                                                     : base.UVListCount;
                // A fresh copy is made for each pass, because a pass writes to the level it is
                // given and one that fails may have done part of its work.
                auto spoilt = [&] {
                    ZGXObject L = base;
                    ZGXFace& f = L.FaceList[size_t(at)];
                    if (what == Corner) f.PointList[1].Point = bad;
                    if (what == Edge) f.EdgeList[1] = bad;
                    if (what == Texture) f.PointList[1].UV = bad;
                    return L;
                };
                const std::string name = std::to_string(int(what)) + " = " + std::to_string(bad) +
                                         " at face " + std::to_string(at);
                std::string source;
                ZGXObject S = spoilt();
                EXPECT_EQ(ErrorOf([&] { object->DivideLevel(S); }, &source), 9) << name;
                EXPECT_EQ(source, "ZintraObject2") << name;
                if (what == Texture) continue;  // creasing reads no texture coordinates
                ZGXObject C = spoilt();
                // The text is emptied so that the source left by the division's error cannot
                // satisfy the check that follows.
                source.clear();
                EXPECT_EQ(ErrorOf([&] { object->CreaseLevel(C, 30); }, &source), 9) << name;
                EXPECT_EQ(source, "ZintraObject2") << name;
            }
}
