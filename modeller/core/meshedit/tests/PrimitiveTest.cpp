/*
 * Checks the generated cube, patch, cylinder, cone, sphere and torus by their face and point
 * counts, their extent and the way their faces are wound. The counts show whether neighbouring
 * faces share points, and cross products of face edges show which way a face looks. The last test
 * makes sure that unusable arguments raise an error.
 */
#include "GeometrySupport.h"

#include <meshedit/modPrimitiveCreation.h>

namespace {

using namespace geomtest;

TEST_F(GeometryTest, CubeOfResolutionOne) {
    auto cube = modPrimitiveCreation::CreateCube(*sg, 1);
    EXPECT_EQ(cube->GetFaceCount(), 6);
    EXPECT_EQ(cube->GetPointCount(), 8);
    // The cube is centred on the origin with edges of length 1, so each coordinate is 0.5 or -0.5.
    for (int32_t i = 0; i < 8; ++i) {
        ZGXVector p;
        cube->GetPoint(i, p);
        EXPECT_EQ(std::fabs(p.x), 0.5f);
        EXPECT_EQ(std::fabs(p.Y), 0.5f);
        EXPECT_EQ(std::fabs(p.Z), 0.5f);
    }
    const auto first = FaceCorners(*cube, 0);
    const std::vector<ZGXVector> expected = {
        {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}};
    ASSERT_EQ(first.size(), 4u);
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(Near(first[k], expected[k])) << k;
    // Sides in creation order z = 0, z = 1, x = 1, x = 0, y = 1, y = 0, each
    // wound to face outwards.
    const ZGXVector outward[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0},
                                  {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int32_t f = 0; f < 6; ++f) {
        const auto c = FaceCorners(*cube, f);
        ZGXVector n;
        // The cross product of the first two edges gives the facing. For face 0 the edges are (0,
        // 1, 0) and (1, 0, 0), and the product is (0, 0, -1).
        sg->VectorCrossProduct(n, meshedit::Sub(c[1], c[0]), meshedit::Sub(c[2], c[1]));
        sg->VectorNormalize(n);
        EXPECT_TRUE(Near(n, outward[f])) << f << Text(n);
    }
}

TEST_F(GeometryTest, CubeOfResolutionR) {
    for (int32_t r : {2, 3}) {
        auto cube = modPrimitiveCreation::CreateCube(*sg, r);
        EXPECT_EQ(cube->GetFaceCount(), 6 * r * r);
        // Points on edges and corners are shared between sides. For r = 2 that is a 3 x 3 x 3
        // lattice less its one inner point, 26 = 6 * 4 + 2.
        EXPECT_EQ(cube->GetPointCount(), 6 * r * r + 2);
        ZintraSG::ZGXBox box;
        cube->GetBox(box);
        EXPECT_TRUE(Near(box.Min, {-0.5f, -0.5f, -0.5f}) && Near(box.Max, {0.5f, 0.5f, 0.5f}));
    }
}

TEST_F(GeometryTest, PatchDefaults) {
    auto patch = modPrimitiveCreation::CreatePatch(*sg);
    EXPECT_EQ(int32_t(patch->ObjectType()), 17);
    EXPECT_EQ(patch->CurveType(), ZintraSG::ZGXNURBS);
    EXPECT_EQ(patch->CurvePoints(), 4);
    EXPECT_EQ(patch->CurveQuality(), 2.0f);
    // A grid of 4 x 4 points has 3 x 3 quads between them.
    EXPECT_EQ(patch->GetPointCount(), 16);
    EXPECT_EQ(patch->GetNormalCount(), 1);
    EXPECT_EQ(patch->GetFaceCount(), 9);
    // Points are numbered in runs of four, so point 4 is the neighbour of point 0 in the next run.
    EXPECT_EQ(FaceIndexes(*patch, 0), (std::vector<int32_t>{0, 4, 5, 1}));
    ZGXVector p, n;
    patch->GetPoint(5, p);
    // Point 5 is one step in along both directions: -0.5 + 1/3 = -1/6.
    EXPECT_TRUE(Near(p, {-1.0f / 6, -1.0f / 6, 0}));
    patch->GetNormal(0, n);
    EXPECT_TRUE(Near(n, {0, 0, -1}, 0));
}

// Corner counts of the faces of a lathe primitive, in face order.
std::vector<int32_t> CornerCounts(meshedit::Mesh& mesh) {
    std::vector<int32_t> out;
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f)
        out.push_back(int32_t(FaceIndexes(mesh, f).size()));
    return out;
}

TEST_F(GeometryTest, CylinderAndCone) {
    auto cylinder = modPrimitiveCreation::CreateCylinder(*sg, 2, 16, 100);
    auto counts = CornerCounts(*cylinder);
    // Sixteen side quads come first, then the two caps as faces 16 and 17, each a single polygon
    // of 16 corners.
    ASSERT_EQ(counts.size(), 18u);
    EXPECT_EQ(std::count(counts.begin(), counts.begin() + 16, 4), 16);
    EXPECT_EQ(counts[16], 16);
    EXPECT_EQ(counts[17], 16);
    // Two rims of 16 points, shared by the sides and the caps.
    EXPECT_EQ(cylinder->GetPointCount(), 32);

    auto cone = modPrimitiveCreation::CreateCone(*sg, 2, 16);
    counts = CornerCounts(*cone);
    // Sixteen triangles up to the apex, then the base; there is no top cap.
    ASSERT_EQ(counts.size(), 17u);
    EXPECT_EQ(std::count(counts.begin(), counts.begin() + 16, 3), 16);
    EXPECT_EQ(counts[16], 16);
    EXPECT_EQ(cone->GetPointCount(), 17);  // the apex and the rim
    ZintraSG::ZGXBox box;
    cone->GetBox(box);
    EXPECT_NEAR(box.Max.Y, 0.5f, 1e-6);
    EXPECT_NEAR(box.Max.x, 0.5f, 1e-5);

    // Ratio 50: top radius 0.25, bottom 0.5.
    auto half = modPrimitiveCreation::CreateCylinder(*sg, 2, 16, 50);
    // Face 17 is the top cap, the one that the ratio shrinks.
    const auto top = FaceCorners(*half, 17);
    for (const auto& p : top) {
        EXPECT_NEAR(std::hypot(p.x, p.Z), 0.25f, 1e-5);
        EXPECT_NEAR(p.Y, 0.5f, 1e-6);
    }
    // The bottom cap faces down, the top cap up.
    auto facing = [&](meshedit::Mesh& m, int32_t f) {
        const auto c = FaceCorners(m, f);
        ZGXVector n;
        sg->VectorCrossProduct(n, meshedit::Sub(c[1], c[0]), meshedit::Sub(c[2], c[1]));
        // Only the sign of Y is used, so the vector need not be scaled to length 1.
        return n.Y;
    };
    EXPECT_LT(facing(*half, 16), 0);
    EXPECT_GT(facing(*half, 17), 0);
}

TEST_F(GeometryTest, SphereAndTorus) {
    auto sphere = modPrimitiveCreation::CreateSphere(*sg, 12, 16);
    const auto counts = CornerCounts(*sphere);
    // Eleven bands of 16 faces. The first and last band are triangles, since a pole is a single
    // point; between the poles lie 10 rings of 16 points.
    ASSERT_EQ(counts.size(), 176u);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 3), 32);  // the poles' fans
    EXPECT_EQ(sphere->GetPointCount(), 10 * 16 + 2);
    ZintraSG::ZGXBox box;
    sphere->GetBox(box);
    EXPECT_NEAR(box.Max.Y, 0.5f, 1e-6);
    EXPECT_NEAR(box.Min.Y, -0.5f, 1e-6);
    for (const auto& p : Read(*sphere).points) EXPECT_NEAR(Length(p), 0.5f, 1e-5);

    auto torus = modPrimitiveCreation::CreateTorus(*sg, 12, 16, 25);
    // 22 is 2 * (12 - 1). The grid closes on itself in both directions, so there are as many
    // points as faces.
    EXPECT_EQ(torus->GetFaceCount(), 22 * 16);
    EXPECT_EQ(torus->GetPointCount(), 22 * 16);
    const auto g = Read(*torus);
    // Start values beyond the expected range, so that the points themselves set both limits.
    float inner = 1, outer = 0;
    for (const auto& p : g.points) {
        const float r = std::hypot(p.x, p.Z);
        inner = std::min(inner, r), outer = std::max(outer, r);
        // The tube spans 0.125 to 0.5 from the axis, so its radius is half of 0.375, or 0.1875.
        EXPECT_LE(std::fabs(p.Y), 0.1875f + 1e-5f);
    }
    // 22 steps round the tube reach its sides only to within cos(pi / 22).
    EXPECT_NEAR(inner, 0.125f, 0.002);
    EXPECT_NEAR(outer, 0.5f, 0.002);
    // The shortfall of up to 0.002 is allowed only towards the middle of the tube; outside it,
    // only rounding is.
    EXPECT_GE(inner, 0.125f - 1e-5f);
    EXPECT_LE(outer, 0.5f + 1e-5f);
}

TEST_F(GeometryTest, ArgumentsThatWouldDivideByZeroAreRefused) {
    // Each call has one count too small to build from, 0 or 1, while its other arguments are
    // values that the tests above use with success, apart from the cube, which has no others.
    const std::function<void()> calls[] = {
        [&] { modPrimitiveCreation::CreateCube(*sg, 0); },
        [&] { modPrimitiveCreation::CreateSphere(*sg, 1, 16); },
        [&] { modPrimitiveCreation::CreateTorus(*sg, 12, 0, 25); },
        [&] { modPrimitiveCreation::CreateCylinder(*sg, 1, 16, 100); },
    };
    for (const auto& call : calls) {
        const auto e = ErrorOf(call);
        EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
        EXPECT_EQ(e.Source(), "modPrimitiveCreation");
    }
}

}  // namespace
