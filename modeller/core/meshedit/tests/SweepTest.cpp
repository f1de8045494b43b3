/*
 * Tests sweeping a profile along a path, turning it about an axis, and closing the ends with caps.
 * Most cases start from SquareAlongZ, change a few arguments and pass them to CreateSweepObject,
 * then check faces and points by index. Faces of the grid come first, then the start cap, then the
 * end cap. Points are stored per profile point, one for each sample along the path, so a sweep of
 * S segments has S + 1 samples. The helpers that turn rings and triangulate polygons are also
 * tested directly.
 */
#include "GeometrySupport.h"

#include <meshedit/modSweep.h>

namespace {

using namespace geomtest;

// The profile is closed by repeating its first point as the fifth, which caps require. Tests that
// want an open profile or no path overwrite these fields.
modSweep::SweepArguments SquareAlongZ(int32_t segments) {
    modSweep::SweepArguments a;
    a.ProfileX = {-1, 1, 1, -1, -1};
    a.ProfileY = {-1, -1, 1, 1, -1};
    a.ProfileZ = {0, 0, 0, 0, 0};
    a.PathX = {0, 0};
    a.PathY = {0, 0};
    a.PathZ = {0, 10};
    a.Segments = segments;
    return a;
}

// The profile's four distinct corners in order, counter-clockwise seen from +z, without the
// closing repeat.
std::vector<ZGXVector> Square(float z) {
    return {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
}

// Compares corner by corner from the first one, so a face with the right winding but another
// starting corner fails.
void ExpectCorners(meshedit::Mesh& mesh, int32_t face, const std::vector<ZGXVector>& expected) {
    const auto corners = FaceCorners(mesh, face);
    ASSERT_EQ(corners.size(), expected.size()) << "face " << face;
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(Near(corners[k], expected[k], 1e-4f))
            << "face " << face << " corner " << k << Text(corners[k]);
}

TEST_F(GeometryTest, ClosedSquareAlongATwoPointPathWithCaps) {
    for (int32_t flip : {0, 1}) {
        auto a = SquareAlongZ(3);
        a.Caps = true;
        a.Flip = flip;
        auto mesh = modSweep::CreateSweepObject(*sg, a);
        // Four sides of three segments are faces 0 to 11; the caps are 12 and 13.
        ASSERT_EQ(mesh->GetFaceCount(), 4 * 3 + 2);
        auto start = Square(0), end = Square(10);
        // The caps look away from each other: unflipped, the start cap is reversed to face -z and
        // the end cap keeps the profile's order. Flip exchanges the two.
        if (flip == 0)
            std::reverse(start.begin(), start.end());
        else
            std::reverse(end.begin(), end.end());
        ExpectCorners(*mesh, 12, start);
        ExpectCorners(*mesh, 13, end);
        // Grid point of profile point i at sample j is i x (S + 1) + j.
        const auto g = Read(*mesh);
        // Profile point 1 at sample 2 of 3 segments: two thirds of the way along the path, z = 20
        // / 3.
        EXPECT_TRUE(Near(g.points[1 * 4 + 2], {1, -1, 20.0f / 3}, 1e-4f)) << Text(g.points[6]);
    }
}

TEST_F(GeometryTest, OpenProfilesAndMissingPathsGetNoCaps) {
    auto open = SquareAlongZ(1);
    // The closing point must match in z too; a gap of 0.001 already makes the profile open.
    open.ProfileZ.back() = 0.001f;
    open.Caps = true;
    EXPECT_EQ(modSweep::CreateSweepObject(*sg, open)->GetFaceCount(), 4);
    auto noPath = SquareAlongZ(4);
    // One value per axis is no path. The side faces are still made, 4 x 4, but the caps asked for
    // are left out.
    noPath.PathX = noPath.PathY = noPath.PathZ = {0};
    noPath.Caps = true;
    EXPECT_EQ(modSweep::CreateSweepObject(*sg, noPath)->GetFaceCount(), 16);
}

TEST_F(GeometryTest, EachRingIsScaledByTheStepScale) {
    struct Case {
        float endScale;
        int32_t segments;
        std::vector<float> factors;
    } cases[] = {{4, 2, {2, 4, 8}}, {1, 2, {1, 1, 1}}, {0, 1, {0.01f, 0.0001f}}};
    for (const auto& c : cases) {
        auto a = SquareAlongZ(c.segments);
        a.EndScale = c.endScale;
        const auto g = Read(*modSweep::CreateSweepObject(*sg, a));
        const int32_t columns = c.segments + 1;
        for (int32_t j = 0; j < columns; ++j) {
            const auto& p = g.points[size_t(2 * columns + j)];  // profile point (1, 1, 0)
            EXPECT_NEAR(p.x, c.factors[size_t(j)], 1e-5) << c.endScale << " ring " << j;
            EXPECT_NEAR(p.Y, c.factors[size_t(j)], 1e-5) << c.endScale << " ring " << j;
        }
    }
}

TEST_F(GeometryTest, LatheColumnsCloseAfterAFullTurn) {
    modSweep::SweepArguments a;
    a.ProfileX = {0, 0.5f, 0};  // half circle, ends on the axis
    a.ProfileY = {0.5f, 0, -0.5f};
    a.ProfileZ = {0, 0, 0};
    a.PathX = a.PathY = a.PathZ = {0};
    a.Turns = 1;
    a.TwistAxisY = 1;
    a.Segments = 4;
    a.Merge = true;
    auto mesh = modSweep::CreateSweepObject(*sg, a);
    const auto g = Read(*mesh);
    // 3 profile points by 5 columns. Merge drops repeated corners from faces but leaves the points
    // themselves.
    ASSERT_EQ(g.pointCount, 15);
    EXPECT_TRUE(Near(g.points[5 + 4], g.points[5], 1e-5f));  // column S on column 0
    // The middle profile point (0.5, 0, 0) after a quarter turn about +Y.
    EXPECT_TRUE(Near(g.points[5 + 1], {0, 0, -0.5f}, 1e-5f)) << Text(g.points[6]);
    // Faces touching the poles lose their repeated corner.
    ASSERT_EQ(mesh->GetFaceCount(), 8);
    for (int32_t f = 0; f < 8; ++f) EXPECT_EQ(FaceIndexes(*mesh, f).size(), 3u);
}

TEST_F(GeometryTest, LShapedCapsAreTriangulated) {
    auto a = SquareAlongZ(1);
    // Six corners and the closing repeat. The corner at (1, 1) points inwards, and such a cap is
    // cut into 6 - 2 = 4 triangles, while the square's caps stay whole.
    a.ProfileX = {0, 2, 2, 1, 1, 0, 0};
    a.ProfileY = {0, 0, 1, 1, 2, 2, 0};
    a.ProfileZ = std::vector<float>(7, 0);
    a.Caps = true;
    auto mesh = modSweep::CreateSweepObject(*sg, a);
    // Six grid faces, and four triangles for each six-cornered cap.
    ASSERT_EQ(mesh->GetFaceCount(), 6 + 2 * 4);
    for (int32_t f = 6; f < 14; ++f) EXPECT_EQ(FaceIndexes(*mesh, f).size(), 3u);
}

TEST_F(GeometryTest, PathCurveTypesSampleFromStartToEnd) {
    // Type 7 stands in the list to check that a number outside 0 to 2 still gives a sweep from
    // start to end.
    for (int32_t type : {0, 1, 2, 7}) {
        auto a = SquareAlongZ(4);
        a.PathX = {0, 5, 0};
        a.PathY = {0, 0, 0};
        a.PathZ = {0, 5, 10};
        a.CurveType = type;
        a.StartAlongProfileNormal = true;
        const auto g = Read(*modSweep::CreateSweepObject(*sg, a));
        // The first ring keeps the profile's facing and sits on the path's start.
        EXPECT_TRUE(Near(g.points[0], {-1, -1, 0}, 1e-4f)) << type << Text(g.points[0]);
        ZGXVector centre;
        // Sample 4 is the last of five. The mean takes the four distinct corners; adding the
        // closing repeat would pull it towards the first corner.
        for (int i = 0; i < 4; ++i) centre = meshedit::Add(centre, g.points[size_t(i * 5 + 4)]);
        EXPECT_TRUE(Near({centre.x / 4, centre.Y / 4, centre.Z / 4}, {0, 0, 10}, 1e-3f)) << type;
    }
}

TEST_F(GeometryTest, RingsTurnToFaceEachStep) {
    const std::vector<ZGXVector> square = Square(0);
    std::vector<ZGXVector> turned;
    modSweep::RotatePolygonToDirection(*sg, square, turned, {1, 0, 0});
    ASSERT_EQ(turned.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(turned[i].x, 0, 1e-5) << i;                        // now in the plane x = 0
        EXPECT_NEAR(Length(turned[i]), Length(square[i]), 1e-5) << i;  // distances kept
    }
    std::vector<ZGXVector> ring;
    ZGXVector normal;
    // The direction runs from the second position to the first and comes back with length 1. The
    // ring is scaled by 2 but stays around the origin, or its corner lengths would not be exactly
    // doubled.
    modSweep::OrientRing(*sg, square, {0, 5, 0}, {0, 0, 0}, 2, ring, normal);
    EXPECT_TRUE(Near(normal, {0, 1, 0}, 1e-5f)) << Text(normal);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(Length(ring[i]), 2 * Length(square[i]), 1e-5);

    // Without the start-along-normal flag the first ring faces the path's
    // first step (here along +x), with it the profile keeps its own facing.
    auto a = SquareAlongZ(1);
    a.PathX = {0, 10};
    a.PathZ = {0, 0};
    const auto facing = Read(*modSweep::CreateSweepObject(*sg, a));
    // One segment makes two samples per profile point, so even indexes are the first ring.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(facing.points[size_t(2 * i)].x, 0, 1e-5) << i;
    a.StartAlongProfileNormal = true;
    const auto kept = Read(*modSweep::CreateSweepObject(*sg, a));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(kept.points[size_t(2 * i)], square[size_t(i)], 1e-5f)) << i;
}

TEST_F(GeometryTest, TwistAlongThePathTurnsTheLastRingAndItsCap) {
    auto a = SquareAlongZ(4);
    a.Turns = 0.25f;
    a.Caps = true;
    auto mesh = modSweep::CreateSweepObject(*sg, a);
    const auto g = Read(*mesh);
    // Profile point 0 (-1, -1) a quarter turn about +z at the last sample.
    EXPECT_TRUE(Near(g.points[4], {1, -1, 10}, 1e-4f)) << Text(g.points[4]);
    // 16 side faces and the start cap come first, so 17 is the end cap. It must use the turned
    // ring, not the original profile.
    const auto cap = FaceCorners(*mesh, 17);
    EXPECT_TRUE(Near(cap[0], {1, -1, 10}, 1e-4f)) << Text(cap[0]);
    // One face only: no crease step.
    auto one = SquareAlongZ(1);
    one.ProfileX = {0, 1};
    one.ProfileY = {0, 0};
    one.ProfileZ = {0, 0};
    one.Crease = true;
    auto single = modSweep::CreateSweepObject(*sg, one);
    EXPECT_EQ(single->GetFaceCount(), 1);
    EXPECT_EQ(single->GetNormalCount(), 1);  // the grid's own normal, not creased
}

TEST_F(GeometryTest, SweepWithoutSegmentsIsRefused) {
    auto a = SquareAlongZ(0);
    // Zero segments would leave no step to divide the path by; the call raises an error instead of
    // returning a mesh.
    const auto e = ErrorOf([&] { modSweep::CreateSweepObject(*sg, a); });
    EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
    EXPECT_EQ(e.Source(), "modSweep");
}

TEST_F(GeometryTest, TriangulationCutsEarsFromTheFirstCorner) {
    struct Case {
        std::vector<ZGXVector> polygon;
        std::vector<std::vector<int>> faces;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{3, 0, 1}, {1, 2, 3}}},
        {{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}},
         {{4, 0, 1}, {4, 1, 2}, {2, 3, 4}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}},
        {{{0, 0, 0}, {1, 0, 0}}, {}},
    };
    for (const auto& c : cases) {
        auto mesh = sg->CreateObject();
        modSweep::TriangulatePolygon(*sg, c.polygon, *mesh);
        ASSERT_EQ(mesh->GetFaceCount(), int32_t(c.faces.size()));
        for (size_t f = 0; f < c.faces.size(); ++f) {
            std::vector<ZGXVector> expected;
            for (int i : c.faces[f]) expected.push_back(c.polygon[size_t(i)]);
            // Compares positions instead of point indexes, so the check does not depend on how the
            // mesh numbers its points.
            ExpectCorners(*mesh, int32_t(f), expected);
        }
    }
}

}  // namespace
