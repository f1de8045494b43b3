/*
 * Runs the arc, push, hole closing and line face operations on small hand-made meshes and compares
 * the resulting points, corner indexes and counts with fixed numbers. The fixture gives each mesh
 * test its own scene graph; the test on raw line data needs none and works on plain vectors. The
 * hole tests start from a shared builder whose edge list and faces run against each other, since
 * that opposition decides whether an edge may be closed. They take the face count before the call,
 * because new faces are looked up from that index on.
 */
#include "GeometrySupport.h"

#include <meshedit/modAxis.h>
#include <meshedit/modDeform.h>
#include <meshedit/modDrawLine.h>
#include <meshedit/modSolidify.h>

namespace {

using namespace geomtest;

// The counts follow from the span in degrees: span + 3 points and 2 * (span + 1) faces, so -45 to
// 45 gives 93 and 182, and a zero span still gives 3 and 2. A maximum below the minimum leaves 2
// points and no face. The last row's 373 and 742 fit a span of 370, as if the range ended at 360
// instead of 400.
TEST_F(GeometryTest, RotationRangeArcs) {
    struct Case {
        int32_t minimum, maximum, points, faces;
    } cases[] = {{-45, 45, 93, 182}, {10, 5, 2, 0}, {0, 0, 3, 2}, {-10, 400, 373, 742}};
    for (const auto& c : cases) {
        auto mesh = sg->CreateObject();
        modAxis::CreateRotationRangeArc(*sg, *mesh, {1, 0, 0}, {0, 1, 0}, c.minimum, c.maximum);
        EXPECT_EQ(mesh->GetPointCount(), c.points) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(mesh->GetFaceCount(), c.faces) << c.minimum << ".." << c.maximum;
    }
    auto mesh = sg->CreateObject();
    modAxis::CreateRotationRangeArc(*sg, *mesh, {2, 0, 0}, {0, 1, 0}, 0, 90);
    ZGXVector p;
    mesh->GetPoint(1, p);
    EXPECT_TRUE(Near(p, {0.15f, 0, 0}, 1e-6f)) << Text(p);  // radius 0.15 whatever the reference
    // Points follow degree by degree: point 1 stands at 0 and point 91 ninety degrees on, where +x
    // has turned about +Y to -z.
    mesh->GetPoint(91, p);
    EXPECT_TRUE(Near(p, {0, 0, -0.15f}, 1e-6f)) << Text(p);
    // Faces 0 and 1 use the same three points in opposite windings, so the arc has a face towards
    // either side.
    EXPECT_EQ(FaceIndexes(*mesh, 0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(FaceIndexes(*mesh, 1), (std::vector<int32_t>{2, 1, 0}));
}

TEST_F(GeometryTest, DeformPushesPointsInsideTheRadius) {
    auto mesh = sg->CreateObject();
    mesh->AddPoint(0.5f, 0, 0);
    mesh->AddPoint(2, 0, 0);
    mesh->AddPoint(0, 0, 1);  // on the boundary
    // Point 0 lies 0.5 from the centre; with radius 1 it rises by 1 - 0.5 = 0.5 along the
    // direction, and the call returns the same 0.5.
    EXPECT_FLOAT_EQ(modDeform::DeformPoints(*mesh, 1, {0, 0, 0}, {0, 1, 0}), 0.5f);
    ZGXVector p;
    mesh->GetPoint(0, p);
    EXPECT_TRUE(Near(p, {0.5f, 0.5f, 0}, 1e-6f));
    mesh->GetPoint(1, p);
    // Tolerance 0 demands that a point outside the radius keeps its exact position, as does the
    // one on the boundary below.
    EXPECT_TRUE(Near(p, {2, 0, 0}, 0));
    mesh->GetPoint(2, p);
    EXPECT_TRUE(Near(p, {0, 0, 1}, 0));
    auto empty = sg->CreateObject();
    EXPECT_EQ(modDeform::DeformPoints(*empty, 1, {0, 0, 0}, {0, 1, 0}), 0.0f);
}

// A square of two triangles at z = 0 with the hole of points 4.. around it
// described by the caller; the faces' edges run the other way round.
struct Hole {
    com::Ref<meshedit::Mesh> mesh;
    std::vector<modSolidify::Edge> edges;
};

Hole MakeHole(meshedit::SceneGraph& sg, const std::vector<ZGXVector>& ring) {
    Hole h;
    h.mesh = sg.CreateObject();
    // A fan of faces around the hole, each running along one hole edge the
    // opposite way: (end, start, outer point).
    std::vector<ZGXVector> points(ring);
    const auto n = int32_t(ring.size());
    for (const auto& p : ring) points.push_back({p.x * 3, p.Y * 3, 0});
    std::vector<int32_t> data;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t next = (i + 1) % n;
        // A face is its corner count, then pairs of point and normal index. With a ring of 3 and i
        // = 2, next wraps to 0 and the entry is 3, 0, 0, 2, 0, 5, 0: the face runs 0 to 2 against
        // the hole edge 2 to 0.
        data.insert(data.end(), {3, next, 0, i, 0, n + i, 0});
        h.edges.push_back({i, next});
    }
    // A corner count of 0 ends the face list.
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    h.mesh->AddFaces(int32_t(points.size()), points, 1, {ZGXVector{0, 0, 1}}, data, faces);
    return h;
}

TEST_F(GeometryTest, ClosesTriangularAndSquareHoles) {
    struct Case {
        std::vector<ZGXVector> ring;
        std::vector<std::vector<int32_t>> faces;
        int32_t count;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 3},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 3, 0}}, 5},
    };
    for (const auto& c : cases) {
        auto h = MakeHole(*sg, c.ring);
        const int32_t before = h.mesh->GetFaceCount();
        int32_t count = int32_t(h.edges.size());
        modSolidify::CloseOpenEdges(*sg, *h.mesh, h.edges, count);
        // The count includes edges added on the way, not those left over. The square starts with
        // 4; cutting off 0, 1, 2 adds the edge 0 to 2, which the triangle 2, 3, 0 uses up, so 5
        // comes back with an empty list. The triangular hole needs no extra edge and stays at 3.
        EXPECT_EQ(count, c.count);
        EXPECT_TRUE(h.edges.empty());
        ASSERT_EQ(h.mesh->GetFaceCount(), before + int32_t(c.faces.size()));
        for (size_t f = 0; f < c.faces.size(); ++f) {
            EXPECT_EQ(FaceIndexes(*h.mesh, before + int32_t(f)), c.faces[f]);
            com::Ref<meshedit::Face> face;
            h.mesh->GetFace(before + int32_t(f), face);
            EXPECT_EQ(face->GetColor(), modSolidify::kNewFaceColor);
        }
    }
}

TEST_F(GeometryTest, EdgesWithoutAnOppositeFaceAreNotUsed) {
    auto h = MakeHole(*sg, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (auto& e : h.edges) std::swap(e[0], e[1]);  // same direction as the faces
    // Reversing the list makes the swapped edges a connected loop in list order again (0 to 2, 2
    // to 1, 1 to 0), so it differs from the hole closed above in direction alone.
    std::reverse(h.edges.begin(), h.edges.end());
    const int32_t before = h.mesh->GetFaceCount();
    int32_t count = 3;
    modSolidify::CloseOpenEdges(*sg, *h.mesh, h.edges, count);
    EXPECT_EQ(h.mesh->GetFaceCount(), before);
    EXPECT_EQ(count, 3);
}

TEST_F(GeometryTest, LineFacesInTheThreePlanes) {
    auto mesh = sg->CreateObject();
    modDrawLine::AddLineFaceFront(0, 50, 0, -50, 0.2f, *mesh);
    auto c = FaceCorners(*mesh, 0);
    ASSERT_EQ(c.size(), 4u);
    // The downward segment turned a quarter turn about +Z points to -x.
    EXPECT_TRUE(Near(c[0], {0.1f, 50, 0}, 1e-5f)) << Text(c[0]);
    EXPECT_TRUE(Near(c[1], {0.1f, -50, 0}, 1e-5f)) << Text(c[1]);
    EXPECT_TRUE(Near(c[2], {-0.1f, -50, 0}, 1e-5f)) << Text(c[2]);
    EXPECT_TRUE(Near(c[3], {-0.1f, 50, 0}, 1e-5f)) << Text(c[3]);
    // Swapped ends: the same corners, starting from the other end.
    modDrawLine::AddLineFaceFront(0, -50, 0, 50, 0.2f, *mesh);
    const auto s = FaceCorners(*mesh, 1);
    // Corners run start, end, end, start, so exchanging the ends shifts them by two: s[0] is c[2].
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(Near(s[k], c[(k + 2) % 4], 1e-5f)) << k;
    modDrawLine::AddLineFaceSide(0, 0, 2, 0, 1, *mesh);
    for (const auto& p : FaceCorners(*mesh, 2)) EXPECT_EQ(p.x, 0);
    modDrawLine::AddLineFaceTop(0, 0, 0, 2, 1, *mesh);
    for (const auto& p : FaceCorners(*mesh, 3)) EXPECT_EQ(p.Y, 0);
    // No direction, no face.
    modDrawLine::AddLineFaceTop(1, 1, 1, 1, 1, *mesh);
    // Two front faces, one side and one top; the segment of no length added nothing.
    EXPECT_EQ(mesh->GetFaceCount(), 4);
}

TEST(LineFaceDataTest, AppendsFourPointsAndOneFace) {
    std::vector<ZGXVector> points;
    std::vector<int32_t> data;
    int32_t p = 0, f = 0;
    // p and f are running totals of points and data entries, advanced by the call: 4 corners, and
    // 5 entries for the corner count and its indexes. No normal indexes are stored here.
    modDrawLine::AddLineFaceDataFront(points, p, data, f, 0, 0, 2, 0, 1);
    EXPECT_EQ(points.size(), 4u);
    EXPECT_EQ(data, (std::vector<int32_t>{4, 0, 1, 2, 3}));
    EXPECT_EQ(p, 4);
    EXPECT_EQ(f, 5);
    EXPECT_TRUE(Near(points[0], {0, 0.5f, 0}, 1e-6f)) << Text(points[0]);
    // The second face numbers its corners from p, so it begins at 4 and both faces can share one
    // point list.
    modDrawLine::AddLineFaceDataSide(points, p, data, f, 0, 0, 0, 2, 1);
    EXPECT_EQ(data, (std::vector<int32_t>{4, 0, 1, 2, 3, 4, 4, 5, 6, 7}));
    for (size_t k = 4; k < 8; ++k) EXPECT_EQ(points[k].x, 0);
    modDrawLine::AddLineFaceDataTop(points, p, data, f, 3, 3, 3, 3, 1);  // no length
    EXPECT_EQ(p, 8);
    EXPECT_EQ(data.size(), 10u);
}

}  // namespace
