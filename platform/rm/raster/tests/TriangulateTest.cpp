#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "rm/raster/Triangulate.h"

using namespace rm::raster;
using namespace rm::raster::testing;

namespace {

struct P {
    double x, y;
};

double Area(const std::vector<P>& p) {
    double a = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const P& u = p[k];
        const P& v = p[(k + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

bool Inside(const std::vector<P>& poly, P q) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > q.y) != (poly[j].y > q.y) &&
            q.x < (poly[j].x - poly[i].x) * (q.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

std::vector<P> Reversed(std::vector<P> p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// Outlines in the plane z = 0.
const std::vector<P> kL = {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}};
const std::vector<P> kU = {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {3, 1}, {3, 4}, {4, 4}, {4, 0}};
// A comb of three teeth, and an L with extra corners along straight edges.
const std::vector<P> kComb = {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3},
                              {3, 3}, {3, 1}, {4, 1}, {4, 3}, {5, 3}, {5, 0}};
const std::vector<P> kStraightL = {{0, 0}, {0, 2}, {0, 4}, {1, 4}, {1, 1},
                                   {2, 1}, {4, 1}, {4, 0}, {2, 0}};

}  // namespace

TEST(Triangulate, ConcaveOutlinesBecomeTrianglesInsideThemWithTheirWinding) {
    struct Case {
        const char* name;
        std::vector<P> outline;
        int plane;  // 0: xy, 1: yz, 2: zx
    } cases[] = {
        {"L", kL, 0},
        {"U", kU, 0},
        {"U reversed", Reversed(kU), 0},
        {"U in yz", kU, 1},
        {"comb in zx", kComb, 2},
        {"L with straight runs", kStraightL, 0},
    };
    for (const auto& c : cases) {
        std::vector<Vec3> corners;
        for (const P& p : c.outline) {
            const float a = float(p.x), b = float(p.y);
            corners.push_back(c.plane == 0   ? Vec3{a, b, 0}
                              : c.plane == 1 ? Vec3{0, a, b}
                                             : Vec3{b, 0, a});
        }
        std::vector<uint32_t> tri = {7, 7, 7};  // what was there stays
        ASSERT_TRUE(TriangulateConcave(corners.data(), corners.size(), tri)) << c.name;
        ASSERT_EQ(tri.size() % 3, 0u);
        EXPECT_EQ(tri[0], 7u);
        const size_t n = c.outline.size();
        EXPECT_LE(tri.size() / 3 - 1, n - 2) << c.name;
        const double whole = Area(c.outline);
        double sum = 0;
        for (size_t t = 3; t < tri.size(); t += 3) {
            ASSERT_LT(std::max({tri[t], tri[t + 1], tri[t + 2]}), n) << c.name;
            std::vector<P> abc = {c.outline[tri[t]], c.outline[tri[t + 1]], c.outline[tri[t + 2]]};
            const double a = Area(abc);
            // Same winding as the outline (or none), and inside it.
            EXPECT_GE(a * whole, 0) << c.name << " triangle " << t / 3;
            P centre{(abc[0].x + abc[1].x + abc[2].x) / 3, (abc[0].y + abc[1].y + abc[2].y) / 3};
            if (a != 0) EXPECT_TRUE(Inside(c.outline, centre)) << c.name << " triangle " << t / 3;
            sum += a;
        }
        // Covering the outline once: no gaps, no overlaps.
        EXPECT_NEAR(sum, whole, 1e-9) << c.name;
    }
}

TEST(Triangulate, ConvexFlatAndHugePolygonsAreLeftAsFans) {
    std::vector<uint32_t> tri;
    std::vector<Vec3> square = {{0, 0, 0}, {0, 1, 0}, {0.5f, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    EXPECT_FALSE(TriangulateConcave(square.data(), square.size(), tri));
    std::vector<Vec3> line = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    EXPECT_FALSE(TriangulateConcave(line.data(), line.size(), tri));
    std::vector<Vec3> triangle = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_FALSE(TriangulateConcave(triangle.data(), triangle.size(), tri));
    // A star of more corners than ear clipping takes.
    std::vector<Vec3> star;
    const size_t n = kMaxEarClipCorners + 2;
    for (size_t k = 0; k < n; ++k) {
        const float r = k % 2 ? 1.0f : 2.0f, a = -6.2831853f * float(k) / float(n);
        star.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    EXPECT_FALSE(TriangulateConcave(star.data(), star.size(), tri));
    EXPECT_TRUE(tri.empty());
    star.resize(kMaxEarClipCorners);
    EXPECT_TRUE(TriangulateConcave(star.data(), star.size(), tri));
    EXPECT_EQ(tri.size(), 3 * (kMaxEarClipCorners - 2));
}

TEST(Triangulate, AUFaceWithItsTrianglesIsFilledAndPickedWithoutItsNotch) {
    // The U in pixels (x 20..60, y 20..60 on screen, notch x 30..50 down to
    // y 50), clockwise on screen.
    const int w = 80, h = 80;
    ScreenPoly u;
    for (P p : kU) u.corners.push_back({float(20 + 10 * p.x), float(60 - 10 * p.y), 5});
    Mesh mesh = PixelMesh(w, h, {u});
    std::vector<Vec3> corners;
    for (uint32_t i : mesh.indices) corners.push_back(mesh.vertices[i].position);
    ASSERT_TRUE(TriangulateConcave(corners.data(), corners.size(), mesh.triangles));
    mesh.faces[0].triangleCount = uint32_t(mesh.triangles.size() / 3);
    DrawItem item;
    item.mesh = &mesh;
    item.state.lighting = false;
    Target t = RenderItems(PixelView(w, h), {item});
    auto filled = [&](int x, int y) { return At(t, x, y).r > 128; };
    EXPECT_FALSE(filled(40, 35));  // the notch
    EXPECT_FALSE(filled(10, 40));  // outside
    int holes = 0;
    for (int y = 21; y < 59; ++y)
        for (int x = 21; x < 59; ++x)
            if (!(x > 30 && x < 50 && y < 50) && !(x >= 29 && x <= 51 && y <= 51))
                holes += !filled(x, y);
    EXPECT_EQ(holes, 0);  // no seams between the triangles

    const View view = PixelView(w, h);
    const std::vector<DrawItem> items = {item};
    Scene scene = MakeScene(items);
    EXPECT_TRUE(PickAt(view, scene, 40, 35).empty());
    auto arm = PickAt(view, scene, 25, 35);
    ASSERT_EQ(arm.size(), 1u);
    EXPECT_EQ(arm[0].hit.face, 0u);
}
