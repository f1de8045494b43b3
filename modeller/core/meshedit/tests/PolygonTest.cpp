/*
 * Checks the polygon helpers: collinearity of three points, corner lookup with wrap-around, corner
 * angles, point-in-polygon and convexity. Small tables of hand-made outlines fix the edge cases.
 * For convexity, ConvexBySceneGraph also works out the answer from the polygon and triangle
 * normals, and a random test requires IsPolygonConvex to agree with it on thousands of outlines.
 */
#include "GeometrySupport.h"

#include <meshedit/ModConvexity.h>
#include <meshedit/modColinear.h>
#include <meshedit/modFace.h>
#include <meshedit/modNormal.h>

#include <cmath>
#include <random>

namespace {

using namespace geomtest;
using Points = std::vector<ZGXVector>;

TEST_F(GeometryTest, CollinearityOfTheMiddleCorner) {
    // The bends bracket the limits: the loose test gives up somewhere between 11.4 and 22.6
    // degrees, the strict one between 0.1 and 11.4. In the last case the points do lie on a line,
    // but the path doubles back at the middle one, which does not count.
    struct Case {
        Points p;
        bool nearly, exactly;
    } cases[] = {
        {{{0, 0, 0}, {1, 0.1f, 0}, {2, 0, 0}}, true, false},   // bend 11.4 degrees
        {{{0, 0, 0}, {1, 0.2f, 0}, {2, 0, 0}}, false, false},  // bend 22.6 degrees
        {{{0, 0, 0}, {1, 0.001f, 0}, {2, 0, 0}}, true, true},  // bend 0.1 degrees
        {{{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, false, false},     // middle point at one end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.nearly, modColinear::IsNearlyColinear(*sg, c.p)) << Text(c.p[1]);
        EXPECT_EQ(c.exactly, modColinear::IsColinear(*sg, c.p)) << Text(c.p[1]);
    }
    // Two points do not make a corner, and that is an error, not a false.
    const auto e = ErrorOf([&] { modColinear::IsColinear(*sg, Points(2)); });
    EXPECT_EQ(e.Source(), "modColinear");
}

TEST(FaceTest, CornerNeighboursWrapAround) {
    // Each x equals its index, so reading x tells which point was picked.
    const Points four = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    ZGXVector corner[3];
    // The result is the previous corner, the corner itself and the next one; for corner 0 the
    // previous one is the last point.
    modFace::GetCornerPoints(four, 0, corner);
    EXPECT_EQ(corner[0].x, 3);
    EXPECT_EQ(corner[1].x, 0);
    EXPECT_EQ(corner[2].x, 1);
    modFace::GetCornerPoints(four, 3, corner);
    EXPECT_EQ(corner[0].x, 2);
    EXPECT_EQ(corner[2].x, 0);
    const Points one = {{7, 7, 7}};
    // With a single point, both neighbours wrap round to the point itself.
    modFace::GetCornerPoints(one, 0, corner);
    for (const auto& c : corner) EXPECT_EQ(c.x, 7);
    const std::vector<int32_t> list = {10, 20, 30};
    int32_t indices[3];
    modFace::GetCornerIndices(list, 0, indices);
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 3), (std::vector<int32_t>{30, 10, 20}));
    // A list of three has corners 0 to 2. The wrap-around is for neighbours only, not for the
    // corner asked for.
    EXPECT_EQ(ErrorOf([&] { modFace::GetCornerIndices(list, 3, indices); }).Number(),
              com::err::SubscriptOutOfRange);
}

TEST_F(GeometryTest, CornerAngleAndPointInPolygon) {
    // The angle is measured at the middle point: a right angle, pi / 2.
    const Points right = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    EXPECT_NEAR(modFace::GetCornerAngle(*sg, right), 1.5707964f, 1e-6);

    const Points triangle = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    struct Case {
        ZGXVector p;
        bool exclude, inside;
    } cases[] = {
        {{0.5f, 0.5f, 0}, false, true},
        {{3, 3, 0}, false, false},
        {{1, 0, 0}, false, true},  // on an edge
        {{2, 0, 0}, true, false},  // a corner, excluded
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, modFace::IsPointInPolygon(*sg, triangle, c.p, c.exclude)) << Text(c.p);
}

TEST_F(GeometryTest, Convexity) {
    const Points square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Points backwards(square.rbegin(), square.rend());
    // At (1, 1, 0) the outline turns the other way, so that corner's normal points opposite to the
    // rest.
    const Points arrow = {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {1, 1, 0}};
    // The corner at (0.5, 0, 0) has a zero normal, which differs from the polygon's (0, 0, 1), so
    // the outline fails. In the next outline every corner normal is zero and so is the polygon's;
    // they agree, and it passes.
    const Points sidePoint = {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Points line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // Lifting one corner by 0.005 tilts corner normals by up to about 0.005, between the strict
    // tolerance of 0.001 and the loose one of 0.01.
    const Points lifted = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.005f}};
    struct Case {
        const Points& p;
        bool loose, convex;
        const char* name;
    } cases[] = {
        {square, false, true, "square"},          {backwards, false, true, "square reversed"},
        {arrow, false, false, "arrow head"},      {sidePoint, false, false, "point on a side"},
        {line, false, true, "all on a line"},     {lifted, true, true, "lifted, loose"},
        {lifted, false, false, "lifted, strict"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.convex, ModConvexity::IsPolygonConvex(*sg, c.p, c.loose)) << c.name;
}

// The answer from the scene graph's own normals, corner by corner: the
// convexity test must give it for every outline, degenerate ones included.
bool ConvexBySceneGraph(meshedit::SceneGraph& sg, const Points& p, bool loose) {
    // Applies to each component of the normals separately, not to an angle.
    const float tolerance = loose ? 0.01f : 0.001f;
    const ZGXVector n = modNormal::GetPolygonNormal(sg, p);
    ZGXVector corner[3];
    for (size_t i = 0; i < p.size(); ++i) {
        modFace::GetCornerPoints(p, int32_t(i), corner);
        // An outline is convex when each corner's normal matches the polygon's. A reflex corner
        // flips the sign, a flat one gives zero.
        const ZGXVector t = modNormal::GetTriangleNormal(sg, corner);
        if (std::fabs(t.x - n.x) > tolerance || std::fabs(t.Y - n.Y) > tolerance ||
            std::fabs(t.Z - n.Z) > tolerance)
            return false;
    }
    return true;
}

TEST_F(GeometryTest, ConvexityAgreesWithTheSceneGraphNormals) {
    // Outlines near the tolerances: a regular polygon nudged off its plane
    // and off its circle, with repeated and far-off points now and then.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> nudge(-0.02f, 0.02f);
    std::uniform_int_distribution<int> corners(3, 9), odd(0, 9);
    int convex = 0, tried = 0;
    for (int k = 0; k < 2000; ++k) {
        const int n = corners(random);
        // About one outline in ten is tiny and nearly as many are huge, to catch a test that
        // depends on size.
        const float scale = odd(random) == 0 ? 1e-4f : (odd(random) == 0 ? 1e4f : 1.0f);
        Points p;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n);
            p.push_back({scale * (std::cos(a) + nudge(random)),
                         scale * (std::sin(a) + nudge(random)), scale * nudge(random)});
            // Pushes the same point again about one time in ten, giving an edge of zero length.
            if (odd(random) == 0) p.push_back(p.back());
        }
        for (const bool loose : {false, true}) {
            const bool expected = ConvexBySceneGraph(*sg, p, loose);
            ASSERT_EQ(expected, ModConvexity::IsPolygonConvex(*sg, p, loose))
                << "outline " << k << (loose ? " loose" : " strict");
            // Adds 1 for a convex outline and 0 otherwise.
            convex += expected;
            ++tried;
        }
    }
    // Both answers come up often, so both sides of the tolerance are tried.
    EXPECT_GT(convex, tried / 10);
    // With 2000 outlines tried at both tolerances, convex must lie between 400 and 3600.
    EXPECT_LT(convex, tried - tried / 10);
}

}  // namespace
