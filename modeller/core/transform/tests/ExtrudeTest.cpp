// Face and edge extrusion on small meshes whose results can be worked out
// by hand.
#include <meshedit/modAffectedVertices.h>
#include <plugmesh/testing/PlugMeshSupport.h>
#include <transform/modExtrude.h>

#include <cmath>

namespace {

using meshedit::ZGXVector;
using plugtest::Corners;
using plugtest::Near;
using plugtest::Positions;

class ExtrudeTest : public plugtest::MeshLibraryTest {
protected:
    ZintraSG::ZGXSelection Faces(meshedit::Mesh& mesh, std::vector<int32_t> faces) {
        ZintraSG::ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveFaces = faces;
        s.ActiveFacesCount = int32_t(faces.size());
        modAffectedVertices::DetermineAffectedVertices(mesh, s);
        return s;
    }
    // Unit square in z = 0, normal +Z.
    com::Ref<meshedit::Mesh> Square() {
        return plugtest::MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                  {{0, 1, 2, 3}});
    }
    // Two unit squares side by side sharing the edge x = 1.
    com::Ref<meshedit::Mesh> TwoSquares() {
        return plugtest::MakeMesh(
            *sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
            {{0, 1, 2, 3}, {1, 4, 5, 2}});
    }
};

TEST_F(ExtrudeTest, BevelMovesSquareCornersAlongTheDiagonalInBothModes) {
    const float b = 0.25f, d = 1 + b;
    for (int32_t region : {0, 1}) {
        auto mesh = Square();
        auto s = Faces(*mesh, {0});
        modExtrude::ExtrudeFaces(*sg, *mesh, s, 2, b, true, region, true);
        // Cap first, then four sides; the cap's corners widened by b on each axis.
        ASSERT_EQ(mesh->GetFaceCount(), 5) << region;
        const int32_t cap = region ? s.ActiveFaces[0] : 0;
        EXPECT_EQ(plugtest::ColorOf(*mesh, cap), plugmesh::kNewFaceColor);
        const auto p = Positions(*mesh, cap);
        const std::vector<ZGXVector> want{{-b, -b, 2}, {d, -b, 2}, {d, d, 2}, {-b, d, 2}};
        for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(Near(p[k], want[k], 1e-5f)) << region << k;
    }
}

TEST_F(ExtrudeTest, SixtyDegreeCornerMovesTwiceTheBevelInRegionModeOnceFaceByFace) {
    const float h = std::sqrt(3.0f) / 2, b = 0.1f;
    for (int32_t region : {0, 1}) {
        auto mesh = plugtest::MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {0.5f, h, 0}}, {{0, 1, 2}});
        auto s = Faces(*mesh, {0});
        modExtrude::ExtrudeFaces(*sg, *mesh, s, 0, b, true, region, true);
        const auto p = Positions(*mesh, region ? s.ActiveFaces[0] : 0);
        const float moved = std::hypot(p[0].x, p[0].Y);
        EXPECT_NEAR(moved, region ? 2 * b : b, 1e-5f) << region;
        // Along the outward bisector of the corner at the origin.
        EXPECT_NEAR(std::atan2(p[0].Y, p[0].x), -150 * 3.14159265 / 180, 1e-4);
    }
}

TEST_F(ExtrudeTest, MitreOfAVerySharpCornerIsCappedAtTenBevels) {
    // A corner of about 1.1 degrees would otherwise move 100 bevels out.
    auto mesh = plugtest::MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 0.02f, 0}}, {{0, 1, 2}});
    auto s = Faces(*mesh, {0});
    const float b = 0.01f;
    modExtrude::ExtrudeFaces(*sg, *mesh, s, 0, b, true, 1, true);
    const auto p = Positions(*mesh, s.ActiveFaces[0]);
    EXPECT_NEAR(std::hypot(p[0].x, p[0].Y), 10 * b, 1e-5f);
}

TEST_F(ExtrudeTest, RegionSharesTheInnerEdgeAndMakesNoSideFaceOnIt) {
    auto mesh = TwoSquares();
    auto s = Faces(*mesh, {0, 1});
    const float b = 0.1f;
    modExtrude::ExtrudeFaces(*sg, *mesh, s, 1, b, true, 1, true);
    // Two caps and the six outline sides.
    ASSERT_EQ(mesh->GetFaceCount(), 8);
    EXPECT_EQ(s.ActiveFaces, (std::vector<int32_t>{0, 1}));
    const auto a = Corners(*mesh, 0), c = Corners(*mesh, 1);
    // Sorted largest first: cap 0 is the right square; its corners 0 and 3
    // are the left square's corners 1 and 2.
    EXPECT_EQ(a[0], c[1]);
    EXPECT_EQ(a[3], c[2]);
    // On a straight stretch the outline moves by exactly the bevel.
    const auto p = Positions(*mesh, 0);
    EXPECT_TRUE(Near(p[0], {1, -b, 1}));
    EXPECT_TRUE(Near(p[3], {1, 1 + b, 1}));
}

TEST_F(ExtrudeTest, NudgeStepsOffPointsAlreadyTaken) {
    auto mesh = TwoSquares();
    auto s = Faces(*mesh, {0, 1});
    modExtrude::ExtrudeFaces(*sg, *mesh, s, 0, 0, false, 0, true);
    // Face 1 first (largest index): its caps step 0.001 up; face 0's corners
    // on the shared edge meet those and step twice.
    const auto right = Positions(*mesh, 0), left = Positions(*mesh, 5);
    EXPECT_NEAR(right[0].Z, 0.001f, 1e-6f);
    EXPECT_NEAR(left[0].Z, 0.001f, 1e-6f);
    EXPECT_NEAR(left[1].Z, 0.002f, 1e-6f);
    EXPECT_NEAR(left[2].Z, 0.002f, 1e-6f);
    EXPECT_EQ(s.ActiveFaces, (std::vector<int32_t>{1, 0}));
}

TEST_F(ExtrudeTest, FaceWithoutNormalEndsWithoutNudging) {
    // Collinear corners: no normal, nowhere to step aside to.
    auto mesh = plugtest::MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    auto s = Faces(*mesh, {0});
    modExtrude::ExtrudeFaces(*sg, *mesh, s, 0, 0, false, 0, true);
    EXPECT_EQ(mesh->GetFaceCount(), 4);
}

TEST_F(ExtrudeTest, BadSelectionLeavesTheMesh) {
    for (std::vector<int32_t> faces : {std::vector<int32_t>{}, {1}, {-1}}) {
        auto mesh = Square();
        ZintraSG::ZGXSelection s;
        s.ActiveFaces = faces;
        s.ActiveFacesCount = int32_t(faces.size());
        EXPECT_EQ(
            sgtest::ErrorOf([&] { modExtrude::ExtrudeFaces(*sg, *mesh, s, 1, 0, true, 0, true); }),
            com::err::SubscriptOutOfRange);
        EXPECT_EQ(mesh->GetFaceCount(), 1);
        EXPECT_EQ(mesh->GetPointCount(), 4);
    }
}

TEST_F(ExtrudeTest, EdgeFlapsContinueTheNeighbouringEdges) {
    struct Case {
        std::vector<int32_t> edges;
        int32_t region, faces, points;
    };
    // The shared edge (face 0, edge 1) runs back in face 1: two flaps. In
    // region mode they share their two new points.
    for (const Case& c : std::vector<Case>{
             {{0, 1}, 0, 4, 10}, {{0, 1}, 1, 4, 8}, {{0, 1}, 2, 4, 10}, {{0, 0, 7}, 0, 3, 8}}) {
        auto mesh = TwoSquares();
        modExtrude::BuildSideFaces(*sg, *mesh, c.edges, 0.5f, 0, false, c.region);
        ASSERT_EQ(mesh->GetFaceCount(), c.faces);
        EXPECT_EQ(mesh->GetPointCount(), c.points);
    }
    auto mesh = TwoSquares();
    modExtrude::BuildSideFaces(*sg, *mesh, {0, 0}, 0.5f, 0, false, 0);
    // Edge (0,0)-(1,0) of face 0: flap (end, start, A, B) with A beyond the
    // start along the edge from (0,1), B beyond the end along the edge from (1,1).
    const auto p = Positions(*mesh, 2);
    EXPECT_TRUE(Near(p[0], {1, 0, 0}));
    EXPECT_TRUE(Near(p[1], {0, 0, 0}));
    EXPECT_TRUE(Near(p[2], {0, -0.5f, 0}));
    EXPECT_TRUE(Near(p[3], {1, -0.5f, 0}));

    auto shared = TwoSquares();
    modExtrude::BuildSideFaces(*sg, *shared, {0, 1}, 0.5f, 0, false, 1);
    // The two flaps run opposite ways in the faces' common plane: the means
    // of their candidates fall back on the edge's ends.
    const auto q = Positions(*shared, 2);
    EXPECT_TRUE(Near(q[2], {1, 0, 0}));
    EXPECT_TRUE(Near(q[3], {1, 1, 0}));
    EXPECT_EQ(Corners(*shared, 2)[2], Corners(*shared, 3)[3]);
}

TEST_F(ExtrudeTest, EdgeListWithoutAPairFailsBeforeChanging) {
    for (std::vector<int32_t> edges : {std::vector<int32_t>{}, {0}, {0, 9}, {5, 0}}) {
        auto mesh = TwoSquares();
        EXPECT_EQ(
            sgtest::ErrorOf([&] { modExtrude::BuildSideFaces(*sg, *mesh, edges, 1, 0, false, 1); }),
            com::err::SubscriptOutOfRange);
        EXPECT_EQ(mesh->GetFaceCount(), 2);
        EXPECT_EQ(mesh->GetPointCount(), 6);
    }
}

}  // namespace
