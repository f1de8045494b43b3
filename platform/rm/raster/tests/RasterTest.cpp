#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include "TestSupport.h"

using namespace rm::raster;
using namespace rm::raster::testing;

namespace {

constexpr int W = 64, H = 48;

DrawItem Unlit(const Mesh& m, Fill fill = Fill::Solid, Cull cull = Cull::None) {
    DrawItem it;
    it.mesh = &m;
    it.state.lighting = false;
    it.state.fill = fill;
    it.state.cull = cull;
    return it;
}

// Pixels whose colour differs from the background.
int Covered(const Target& t, uint32_t background = 0xff000000u) {
    int n = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) n += t.Pixel(x, y) != background;
    return n;
}

Face MakeFace(uint32_t first, uint32_t count) {
    Face f;
    f.first = first;
    f.count = count;
    return f;
}

Scene One(const DrawItem& item) {
    Scene s;
    s.items = &item;
    s.itemCount = 1;
    return s;
}

ScreenPoly Box2(float x0, float y0, float x1, float y1, float z, Color c = {1, 1, 1, 1}) {
    return {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, c};
}

}  // namespace

TEST(Target, ClearFlagsAndAreas) {
    Target t(8, 4);
    t.Clear(ClearTarget | ClearZBuffer, 0x123456, 0.25f);
    EXPECT_EQ(t.Pixel(7, 3), 0xff123456u);  // the reserved byte is set
    EXPECT_EQ(t.DepthAt(0, 0), 0.25f);
    t.Clear(ClearTarget, 0xff0000);
    EXPECT_EQ(t.Pixel(3, 2), 0xffff0000u);
    EXPECT_EQ(t.DepthAt(3, 2), 0.25f);  // depth untouched
    t.Clear(ClearZBuffer, 0x00ff00);
    EXPECT_EQ(t.Pixel(3, 2), 0xffff0000u);
    EXPECT_EQ(t.DepthAt(3, 2), 1.0f);
    t.Clear(ClearTarget | 4, 0x0000ff);  // the dirty-rectangle bit is harmless
    EXPECT_EQ(t.Pixel(0, 0), 0xff0000ffu);
    // An area clears only its part, clipped to the surface.
    t.Clear(Rect{6, 2, 100, 100}, ClearTarget, 0xffffff);
    EXPECT_EQ(t.Pixel(7, 3), 0xffffffffu);
    EXPECT_EQ(t.Pixel(5, 3), 0xff0000ffu);
    t.Clear(Rect{-5, -5, 3, 3}, ClearTarget, 0x111111);  // entirely off the surface
    EXPECT_EQ(t.Pixel(0, 0), 0xff0000ffu);
    // Byte order in memory is that of a 32-bit bitmap: B, G, R, X.
    t.Clear(ClearTarget, 0x102030);
    const auto* bytes = reinterpret_cast<const uint8_t*>(t.Pixels());
    EXPECT_EQ(bytes[0], 0x30);
    EXPECT_EQ(bytes[1], 0x20);
    EXPECT_EQ(bytes[2], 0x10);
}

// The buffers come on first use; whichever use comes first, a resized
// surface reads black at depth 1 outside what that use wrote.
TEST(Target, ResizedSurfaceIsBlackAtTheBackPlaneWhateverComesFirst) {
    constexpr uint32_t kBlack = 0xff000000u, kSet = 0xff123456u;
    struct Case {
        const char* name;
        std::function<void(Target&)> first;
        uint32_t nearColor;  // pixel (0, 0) after it
        float nearDepth;
        uint32_t farColor;  // pixel (2, 5), outside a part's clear
        float farDepth;
    };
    const auto clear = [](unsigned flags, Rect area = {0, 0, 3, 6}) {
        return [flags, area](Target& t) { t.Clear(area, flags, 0x123456, 0.5f); };
    };
    const Case cases[] = {
        {"read", [](Target&) {}, kBlack, 1.0f, kBlack, 1.0f},
        {"whole clear", clear(ClearTarget | ClearZBuffer), kSet, 0.5f, kSet, 0.5f},
        {"colour only", clear(ClearTarget), kSet, 1.0f, kSet, 1.0f},
        {"depth only", clear(ClearZBuffer), kBlack, 0.5f, kBlack, 0.5f},
        {"part", clear(ClearTarget | ClearZBuffer, {0, 0, 1, 1}), kSet, 0.5f, kBlack, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target t(6, 3);
        t.Clear(ClearTarget | ClearZBuffer, 0xabcdef, 0.25f);
        t.Resize(3, 6);  // as many pixels, another shape
        c.first(t);
        EXPECT_EQ(t.Pixel(0, 0), c.nearColor);
        EXPECT_EQ(t.DepthAt(0, 0), c.nearDepth);
        EXPECT_EQ(t.Pixel(2, 5), c.farColor);
        EXPECT_EQ(t.DepthAt(2, 5), c.farDepth);
        // The raw buffers hold every pixel of the new size.
        EXPECT_EQ(t.Pixels()[3 * 6 - 1], c.farColor);
        EXPECT_EQ(t.Depth()[3 * 6 - 1], c.farDepth);
    }
    Target empty(3, 3);
    empty.Resize(0, 7);
    empty.Clear(ClearTarget | ClearZBuffer, 0x123456);  // nothing to clear, no fault
    EXPECT_EQ(empty.Width(), 0);
}

TEST(Raster, FillRuleCoversEachPixelOnce) {
    View v = PixelView(W, H);
    // An axis-aligned square covers exactly the whole pixels whose sample
    // points (integer coordinates) lie on its top/left edges or inside.
    Mesh square = PixelMesh(W, H, {Box2(4, 6, 12, 10, 5)});
    Target t = RenderItems(v, {Unlit(square)});
    EXPECT_EQ(Covered(t), 8 * 4);
    EXPECT_NE(t.Pixel(4, 6), 0xff000000u);
    EXPECT_EQ(t.Pixel(12, 6), 0xff000000u);
    EXPECT_EQ(t.Pixel(4, 10), 0xff000000u);

    // Half-transparent white drawn twice on a pixel would come out brighter:
    // a fan of triangles around a shared centre, with edges through pixel
    // centres and at subpixel positions, must touch every pixel at most once.
    ScreenPoly proto;
    std::vector<ScreenPoly> fan;
    const float cx = 31.5f, cy = 23.25f;
    const int n = 11;
    for (int i = 0; i < n; ++i) {
        float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
        ScreenPoly p;
        p.color = {1, 1, 1, 0.5f};
        p.corners = {{cx, cy, 5},
                     {cx + 20 * std::cos(a0), cy + 20 * std::sin(a0), 5},
                     {cx + 20 * std::cos(a1), cy + 20 * std::sin(a1), 5}};
        fan.push_back(p);
    }
    // And two triangles sharing a diagonal of a square.
    fan.push_back({{{2, 2, 5}, {14, 2, 5}, {14, 14, 5}}, {1, 1, 1, 0.5f}});
    fan.push_back({{{2, 2, 5}, {14, 14, 5}, {2, 14, 5}}, {1, 1, 1, 0.5f}});
    Mesh m = PixelMesh(W, H, fan);
    DrawItem it = Unlit(m);
    it.state.zTest = false;
    Target f = RenderItems(v, {it});
    int half = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int r = At(f, x, y).r;
            EXPECT_TRUE(r == 0 || r == 128) << x << "," << y << " = " << r;
            half += r == 128;
        }
    EXPECT_EQ(half, Covered(f));
    EXPECT_GT(half, 1000);
}

TEST(Raster, DepthTestAndWriteModes) {
    View v = PixelView(W, H);
    Mesh nearRed = PixelMesh(W, H, {Box2(0, 0, 32, 24, 10, {1, 0, 0, 1})});
    Mesh farBlue = PixelMesh(W, H, {Box2(0, 0, 32, 24, 50, {0, 0, 1, 1})});
    struct Case {
        bool test, write;  // of the second (far) item
        bool firstWrites;
        int expectRed;
    };
    const Case cases[] = {
        {true, true, true, 255},   // far one hidden
        {false, true, true, 0},    // no test: drawn over
        {true, false, true, 255},  // hidden, and leaves depth alone
        {true, true, false, 0},    // first wrote no depth: far one passes
    };
    for (const Case& c : cases) {
        DrawItem a = Unlit(nearRed), b = Unlit(farBlue);
        a.state.zWrite = c.firstWrites;
        b.state.zTest = c.test;
        b.state.zWrite = c.write;
        Target t = RenderItems(v, {a, b});
        EXPECT_EQ(At(t, 5, 5).r, c.expectRed) << c.test << c.write << c.firstWrites;
        float depth = t.DepthAt(5, 5);
        float expect = !c.firstWrites ? (c.write ? 49.0f / 99 : 1.0f)
                                      : (c.write && !c.test ? 49.0f / 99 : 9.0f / 99);
        EXPECT_NEAR(depth, expect, 1e-5) << c.test << c.write << c.firstWrites;
    }
    // Equal depth passes (less or equal): a second pass over the same
    // geometry draws.
    Mesh sameGreen = PixelMesh(W, H, {Box2(0, 0, 32, 24, 10, {0, 1, 0, 1})});
    Target t = RenderItems(v, {Unlit(nearRed), Unlit(sameGreen)});
    EXPECT_EQ(At(t, 5, 5).g, 255);
}

TEST(Raster, CullingByScreenWindingAndMirroredViews) {
    // Clockwise on screen, then the same corners reversed.
    Mesh cw = PixelMesh(W, H, {Box2(4, 4, 20, 20, 5)});
    ScreenPoly ccwPoly = Box2(4, 4, 20, 20, 5);
    std::reverse(ccwPoly.corners.begin(), ccwPoly.corners.end());
    Mesh ccw = PixelMesh(W, H, {ccwPoly});
    struct Case {
        Cull cull;
        bool cwDrawn, ccwDrawn;
    };
    const Case cases[] = {{Cull::None, true, true},
                          {Cull::Clockwise, false, true},
                          {Cull::CounterClockwise, true, false}};
    for (const Case& c : cases)
        for (Projection p : {Projection::Orthographic, Projection::RightHandOrthographic}) {
            View v = PixelView(W, H);
            v.projection = p;
            for (Fill fill : {Fill::Solid, Fill::Wireframe, Fill::Points}) {
                EXPECT_EQ(Covered(RenderItems(v, {Unlit(cw, fill, c.cull)})) > 0, c.cwDrawn)
                    << int(c.cull) << " " << int(p) << " " << int(fill);
                EXPECT_EQ(Covered(RenderItems(v, {Unlit(ccw, fill, c.cull)})) > 0, c.ccwDrawn)
                    << int(c.cull) << " " << int(p) << " " << int(fill);
            }
        }
}

TEST(Raster, FacesBesideOrBetweenPixelsDrawNothing) {
    // Faces within the guard band but off the viewport, or covering no pixel
    // centre, are dropped; one reaching a pixel column draws it.
    struct Case {
        ScreenPoly poly;
        int covered;
    };
    const ScreenPoly tri{{{-30, 4, 5}, {-2, 4, 5}, {-2, 20, 5}}, {1, 1, 1, 1}};
    const Case cases[] = {{Box2(-30, 4, -2, 20, 5), 0},        {Box2(-30, 4, 1, 20, 5), 16},
                          {Box2(4.2f, 4, 4.8f, 20, 5), 0},     {Box2(4, 60, 20, 90, 5), 0},
                          {Box2(W - 1, 4, W + 40, 20, 5), 16}, {tri, 0}};
    View v = PixelView(W, H);
    for (const Case& c : cases) {
        Mesh m = PixelMesh(W, H, {c.poly});
        EXPECT_EQ(Covered(RenderItems(v, {Unlit(m, Fill::Solid, Cull::Clockwise)})), 0)
            << c.poly.corners[0].x;
        EXPECT_EQ(Covered(RenderItems(v, {Unlit(m)})), c.covered) << c.poly.corners[0].x;
    }
}

TEST(Raster, WireframeOutlinesAndPointsMarkCorners) {
    View v = PixelView(W, H);
    Mesh square = PixelMesh(W, H, {Box2(4, 6, 12, 10, 5)});
    Target wire = RenderItems(v, {Unlit(square, Fill::Wireframe)});
    // The outline runs through the corners' pixels, inside stays empty.
    EXPECT_EQ(Covered(wire), 2 * 9 + 2 * 3);
    EXPECT_NE(wire.Pixel(4, 6), 0xff000000u);
    EXPECT_NE(wire.Pixel(12, 10), 0xff000000u);
    EXPECT_EQ(wire.Pixel(8, 8), 0xff000000u);
    Target points = RenderItems(v, {Unlit(square, Fill::Points)});
    EXPECT_EQ(Covered(points), 4);
    EXPECT_NE(points.Pixel(12, 6), 0xff000000u);

    // A face cut by the front plane: its own edges are outlined, the cut is not.
    View p;
    p.viewport = {0, 0, W, H};
    p.field = 1;
    Mesh floor = Polygon({{-1, -1, -5}, {1, -1, -5}, {1, -1, 5}, {-1, -1, 5}});
    Target cut = RenderItems(p, {Unlit(floor, Fill::Wireframe)});
    int bottomRow = 0;
    for (int x = 0; x < W; ++x) bottomRow += cut.Pixel(x, H - 1) != 0xff000000u;
    EXPECT_LE(bottomRow, 2);  // only the two side edges reach the bottom
    EXPECT_GT(Covered(cut), 20);
}

TEST(Raster, GouraudInterpolatesAndFlatTakesOneColour) {
    View v = PixelView(W, H);
    Mesh m = PixelMesh(W, H, {Box2(0, 0, 40, 10, 5)});
    m.colorSource = ColorSource::Vertex;
    m.vertices[0].color = m.vertices[3].color = {1, 0, 0, 1};
    m.vertices[1].color = m.vertices[2].color = {0, 0, 1, 1};
    DrawItem it = Unlit(m);
    Target g = RenderItems(v, {it});
    Rgb mid = At(g, 20, 5);
    EXPECT_NEAR(mid.r, 128, 2);
    EXPECT_NEAR(mid.b, 128, 2);
    EXPECT_GT(At(g, 2, 5).r, 240);
    EXPECT_GT(At(g, 38, 5).b, 240);
    it.state.shade = Shade::Flat;
    Target f = RenderItems(v, {it});
    EXPECT_EQ(At(f, 38, 5).r, 255);  // the first corner's colour everywhere
    EXPECT_EQ(At(f, 38, 5).b, 0);
}

TEST(Raster, TranslucencyBlendsStipplesAndSorts) {
    View v = PixelView(W, H);
    Mesh glass = PixelMesh(W, H, {Box2(0, 0, 32, 24, 10, {0, 0, 1, 0.5f})});
    Mesh wall = PixelMesh(W, H, {Box2(0, 0, 32, 24, 50, {1, 0, 0, 1})});
    // Blended: half of each.
    Target blended = RenderItems(v, {Unlit(wall), Unlit(glass)});
    Rgb c = At(blended, 8, 8);
    EXPECT_NEAR(c.r, 128, 1);
    EXPECT_NEAR(c.b, 128, 1);
    // Unblended: a screen-door pattern, half the pixels each.
    RenderSettings stipple;
    stipple.blended = false;
    Target s = RenderItems(v, {Unlit(wall), Unlit(glass)}, {}, {}, stipple);
    int blue = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgb p = At(s, x, y);
            EXPECT_TRUE((p.r == 255 && p.b == 0) || (p.r == 0 && p.b == 255));
            blue += p.b == 255;
        }
    EXPECT_EQ(blue, 32);
    // Glass submitted before the wall behind it: in order, the wall fails the
    // depth test; sorted, the glass waits and blends over the wall.
    Target unsorted = RenderItems(v, {Unlit(glass), Unlit(wall)});
    EXPECT_EQ(At(unsorted, 8, 8).r, 0);
    RenderSettings sorted;
    sorted.sorted = true;
    Mesh glass2 = PixelMesh(W, H, {Box2(8, 0, 40, 24, 30, {0, 1, 0, 0.5f})});
    Target st = RenderItems(v, {Unlit(glass), Unlit(glass2), Unlit(wall)}, {}, {}, sorted);
    Rgb o = At(st, 10, 8);  // wall, then the farther green glass, then the blue one
    EXPECT_NEAR(o.r, 64, 1);
    EXPECT_NEAR(o.g, 64, 1);
    EXPECT_NEAR(o.b, 128, 1);
}

TEST(Target, LargeAreasClearEveryPixelInsideAndNoneOutside) {
    // Areas of a view's size, whose rows are shared out in bands: widths
    // that do not divide the bands evenly, one row, one column, clipped.
    Target t(997, 611);
    const struct {
        Rect area;
        unsigned flags;
    } cases[] = {
        {{0, 0, 997, 611}, ClearTarget | ClearZBuffer},
        {{13, 7, 701, 503}, ClearTarget},
        {{3, 5, 991, 1}, ClearZBuffer},
        {{500, 0, 1, 611}, ClearTarget | ClearZBuffer},
        {{-40, -30, 900, 700}, ClearTarget | ClearZBuffer},
        {{130, 400, 2000, 2000}, ClearTarget},
    };
    uint32_t color = 0x010203;
    for (const auto& c : cases) {
        t.Clear(ClearTarget | ClearZBuffer, 0);
        color += 0x030507;
        t.Clear(c.area, c.flags, color, 0.5f);
        int wrong = 0;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) {
                const bool in = x >= c.area.left && x < c.area.left + c.area.width &&
                                y >= c.area.top && y < c.area.top + c.area.height;
                const bool colored = in && (c.flags & ClearTarget);
                const bool deep = in && (c.flags & ClearZBuffer);
                wrong += t.Pixel(x, y) != (colored ? 0xff000000u | color : 0xff000000u);
                wrong += t.DepthAt(x, y) != (deep ? 0.5f : 1.0f);
            }
        EXPECT_EQ(wrong, 0) << c.area.left << ", " << c.area.top << ", " << c.area.width << " x "
                            << c.area.height;
    }
}

TEST(Raster, PassesComposeWithoutClearing) {
    View v = PixelView(W, H);
    Mesh a = PixelMesh(W, H, {Box2(0, 0, 10, 10, 5, {1, 0, 0, 1})});
    Mesh b = PixelMesh(W, H, {Box2(20, 0, 30, 10, 5, {0, 1, 0, 1})});
    Target t(W, H);
    t.Clear(ClearTarget | ClearZBuffer, 0);
    DrawItem ia = Unlit(a), ib = Unlit(b);
    Render(t, v, One(ia));
    Render(t, v, One(ib));
    EXPECT_EQ(At(t, 5, 5).r, 255);
    EXPECT_EQ(At(t, 25, 5).g, 255);
}

TEST(Raster, ViewportLimitsDrawingAndOffsetsScreen) {
    Mesh big = PixelMesh(20, 10, {Box2(-100, -100, 200, 200, 5)});
    View v = PixelView(20, 10);
    v.viewport.left = 30;
    v.viewport.top = 5;
    Target t(W, H);
    t.Clear(ClearTarget | ClearZBuffer, 0);
    DrawItem it = Unlit(big);
    Render(t, v, One(it));
    EXPECT_EQ(Covered(t), 20 * 10);
    EXPECT_NE(t.Pixel(30, 5), 0xff000000u);
    EXPECT_NE(t.Pixel(49, 14), 0xff000000u);
    EXPECT_EQ(t.Pixel(50, 14), 0xff000000u);
    // A viewport reaching past the target is cut to it.
    v.viewport = {50, 40, 100, 100};
    v.field = 50;
    Target t2(W, H);
    t2.Clear(ClearTarget | ClearZBuffer, 0);
    Render(t2, v, One(it));
    EXPECT_EQ(Covered(t2), 14 * 8);
}

TEST(Raster, BadInputDrawsNothingOrOnlyTheGoodPart) {
    View v = PixelView(W, H);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<Vec3> corners;
    };
    const Case cases[] = {
        {"degenerate line", {{1, 1, 5}, {10, 10, 5}, {20, 20, 5}}},
        {"one point", {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}},
        {"NaN", {{1, 1, 5}, {nan, 10, 5}, {20, 2, 5}}},
        {"infinite", {{1, 1, 5}, {inf, 10, 5}, {20, 2, 5}}},
        {"huge", {{-1e30f, -1e30f, 5}, {1e30f, -1e30f, 5}, {0, 1e30f, 5}}},
        {"large", {{-1e6f, -1e6f, 5}, {1e6f, -1e6f, 5}, {0, 1e6f, 5}}},
        {"huge depth", {{1, 1, -1e30f}, {30, 1, 1e30f}, {1, 30, 5}}},
    };
    for (const Case& c : cases)
        for (Fill fill : {Fill::Solid, Fill::Wireframe, Fill::Points}) {
            Mesh m = PixelMesh(W, H, {ScreenPoly{c.corners}});
            Target t = RenderItems(v, {Unlit(m, fill)});
            if (std::string(c.what) == "large" && fill == Fill::Solid) {
                EXPECT_EQ(Covered(t), W * H) << c.what;  // covers the whole view
            }
        }
    // Faces with bad indices or too few corners are skipped, the rest drawn.
    Mesh m = PixelMesh(W, H, {Box2(0, 0, 4, 4, 5)});
    m.faces.push_back(MakeFace(0, 2));
    m.faces.push_back(MakeFace(2, 4));    // runs past the index list
    m.faces.push_back(MakeFace(~0u, 3));  // starts past it
    m.indices.push_back(99);
    m.faces.push_back(MakeFace(2, 3));  // names a vertex that does not exist
    m.faces[0].material = 5;            // material and texture out of range: ignored
    m.faces[0].texture = 7;
    EXPECT_EQ(Covered(RenderItems(v, {Unlit(m)})), 16);
    // Zero-size and invalid views, null meshes: nothing, no crash.
    View zero = v;
    zero.viewport.width = 0;
    EXPECT_EQ(Covered(RenderItems(zero, {Unlit(m)}, {}, {}, {}, 0xff000000u, W, H)), 0);
    View bad = v;
    bad.field = -1;
    EXPECT_EQ(Covered(RenderItems(bad, {Unlit(m)})), 0);
    DrawItem none;
    EXPECT_EQ(Covered(RenderItems(v, {none})), 0);
    Target empty;
    Render(empty, v, Scene{});
}

TEST(Raster, NearAndFarPlanesClip) {
    View p;
    p.viewport = {0, 0, W, H};
    p.front = 2;
    p.back = 10;
    // A wall at depth 1 (before the front plane) and one at 20 (past the back).
    Mesh before = Quad(100), beyond = Quad(100);
    DrawItem a = Unlit(before), b = Unlit(beyond);
    a.world = Matrix4::Translation({0, 0, 1});
    b.world = Matrix4::Translation({0, 0, 20});
    EXPECT_EQ(Covered(RenderItems(p, {a, b})), 0);
    // A floor running from behind the camera to past the back plane is drawn
    // between the planes only: the lower rows, not above the horizon.
    Mesh floor = Polygon({{-50, -1, -50}, {50, -1, -50}, {50, -1, 50}, {-50, -1, 50}});
    Target t = RenderItems(p, {Unlit(floor)});
    EXPECT_NE(t.Pixel(W / 2, H - 1), 0xff000000u);
    EXPECT_EQ(t.Pixel(W / 2, H / 2 - 1), 0xff000000u);
    // Depths stay within 0..1.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            EXPECT_GE(t.DepthAt(x, y), 0);
            EXPECT_LE(t.DepthAt(x, y), 1);
        }
}

TEST(Raster, TexturesAreSampledPerspectiveCorrectAndRepeat) {
    // 2x2 texture: red, green / blue, white.
    Texture tex(2, 2, {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu});
    View v = PixelView(W, H);
    Mesh m = PixelMesh(W, H, {Box2(0, 0, 32, 32, 5)});
    const float us[4] = {0, 2, 2, 0}, vs[4] = {0, 0, 2, 2};  // two repeats each way
    for (int i = 0; i < 4; ++i) m.vertices[i].u = us[i], m.vertices[i].v = vs[i];
    m.textures.push_back(&tex);
    m.faces[0].texture = 0;
    RenderSettings nearest;
    nearest.filter = TextureFilter::Nearest;
    Target t = RenderItems(v, {Unlit(m)}, {}, {}, nearest);
    auto is = [&](int x, int y, Rgb c) {
        Rgb p = At(t, x, y);
        return p.r == c.r && p.g == c.g && p.b == c.b;
    };
    EXPECT_TRUE(is(3, 3, {255, 0, 0}));
    EXPECT_TRUE(is(11, 3, {0, 255, 0}));
    EXPECT_TRUE(is(3, 11, {0, 0, 255}));
    EXPECT_TRUE(is(19, 3, {255, 0, 0}));  // second repeat
    EXPECT_TRUE(is(27, 27, {255, 255, 255}));

    // A face colour modulates the texture.
    m.faces[0].color = {0.5f, 0.5f, 0.5f, 1};
    Target mod = RenderItems(v, {Unlit(m)}, {}, {}, nearest);
    EXPECT_NEAR(At(mod, 27, 27).r, 128, 1);
    m.faces[0].color = {1, 1, 1, 1};

    // Perspective: a floor from z = 2 to z = 10 with u = 0..1 across depth.
    // The screen midpoint between the two edges is where 1/z is halfway,
    // z = 10/3, u = 1/6: the first of three texels (affine: u = 0.5, the second).
    View p;
    p.viewport = {0, 0, W, H};
    p.field = 1;
    Mesh floor = Polygon({{-1, -1, 10}, {1, -1, 10}, {1, -1, 2}, {-1, -1, 2}});
    const float fu[4] = {0.999f, 0.999f, 0, 0};
    for (int i = 0; i < 4; ++i) floor.vertices[i].u = fu[i], floor.vertices[i].v = 0.1f;
    Texture strip(3, 1, {0xffff0000u, 0xff00ff00u, 0xff0000ffu});
    floor.textures.push_back(&strip);
    floor.faces[0].texture = 0;
    Target f = RenderItems(p, {Unlit(floor)}, {}, {}, nearest);
    // Rows of the near (z=2) and far (z=10) edges.
    Vec4 nearEdge = p.Transform({0, -1, 2}), farEdge = p.Transform({0, -1, 10});
    const int mid = int(std::lround(0.5f * (nearEdge.y / nearEdge.w + farEdge.y / farEdge.w)));
    Rgb c = At(f, W / 2, mid);
    EXPECT_EQ(c.r, 255) << "affine mapping would give u = 0.5 (green)";
    EXPECT_EQ(c.g + c.b, 0);
}

TEST(Raster, WrapFlagsTakeTheShortWayRoundTheSeam) {
    // A strip from u = 0.9 to u = 0.1: without wrapping it shows 0.9 .. 0.1
    // backwards across the texture, with wrapping just 0.9 .. 1.1.
    std::vector<uint32_t> texels(10);
    for (int i = 0; i < 10; ++i) texels[i] = i == 0 || i == 9 ? 0xffff0000u : 0xff0000ffu;
    Texture tex(10, 1, texels);
    View v = PixelView(W, H);
    Mesh m = PixelMesh(W, H, {Box2(0, 0, 40, 4, 5)});
    const float us[4] = {0.9f, 0.1f, 0.1f, 0.9f};
    for (int i = 0; i < 4; ++i) m.vertices[i].u = us[i];
    m.textures.push_back(&tex);
    m.faces[0].texture = 0;
    RenderSettings nearest;
    nearest.filter = TextureFilter::Nearest;
    auto redShare = [&](const Target& t) {
        int red = 0;
        for (int x = 0; x < 40; ++x) red += At(t, x, 2).r == 255;
        return red;
    };
    EXPECT_LT(redShare(RenderItems(v, {Unlit(m)}, {}, {}, nearest)), 12);
    m.wrapU = true;
    EXPECT_EQ(redShare(RenderItems(v, {Unlit(m)}, {}, {}, nearest)), 40);
}

TEST(Raster, FogModesFollowDepth) {
    View v;
    v.viewport = {0, 0, 16, 16};
    v.projection = Projection::Orthographic;
    v.field = 8;
    struct Case {
        FogMode mode;
        float depth;
        float share;  // of the surface's own colour
    };
    const Case cases[] = {
        {FogMode::Linear, 10, 1},
        {FogMode::Linear, 30, 0.5f},
        {FogMode::Linear, 60, 0},
        {FogMode::Exponential, 20, std::exp(-0.05f * 20)},
        {FogMode::ExponentialSquared, 20, std::exp(-1.0f)},
    };
    for (const Case& c : cases) {
        Fog fog;
        fog.enabled = true;
        fog.mode = c.mode;
        fog.color = {0, 1, 0};
        fog.start = 20;
        fog.end = 40;
        fog.density = 0.05f;
        Mesh m = Quad(100);
        m.faces[0].color = {1, 0, 0, 1};
        DrawItem it = Unlit(m);
        it.world = Matrix4::Translation({0, 0, c.depth});
        Target t = RenderItems(v, {it}, {}, fog);
        Rgb p = At(t, 8, 8);
        EXPECT_NEAR(p.r, 255 * c.share, 1.5) << int(c.mode) << " " << c.depth;
        EXPECT_NEAR(p.g, 255 * (1 - c.share), 1.5) << int(c.mode) << " " << c.depth;
    }
}

namespace {

// A busy scene: many overlapping lit, textured, translucent and wireframe
// faces straddling tile borders, in perspective.
struct BusyScene {
    Texture tex = Checker(8, 0xffffffffu, 0x80ff8000u);
    Mesh mesh;
    View view;
    std::vector<Light> lights;
    Fog fog;
    std::vector<DrawItem> items;

    explicit BusyScene(unsigned seed, int faces = 3000) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> pos(-4, 4), depth(3, 12), unit(0, 1);
        mesh.textures.push_back(&tex);
        mesh.materials.push_back(Material{{0.1f, 0, 0}, {1, 1, 1}, 8, std::nullopt});
        for (int i = 0; i < faces; ++i) {
            Face f;
            f.first = uint32_t(mesh.indices.size());
            f.count = 3;
            f.color = {unit(rng), unit(rng), unit(rng), i % 5 == 0 ? 0.5f : 1.0f};
            f.texture = i % 3 == 0 ? 0 : -1;
            f.material = i % 4 == 0 ? 0 : -1;
            Vec3 c{pos(rng), pos(rng), depth(rng)};
            for (int k = 0; k < 3; ++k) {
                Vertex v;
                v.position = c + Vec3{unit(rng) * 2 - 1, unit(rng) * 2 - 1, unit(rng) - 0.5f};
                v.normal = Normalize({unit(rng) - 0.5f, unit(rng) - 0.5f, -1});
                v.u = unit(rng) * 3;
                v.v = unit(rng) * 3;
                mesh.indices.push_back(uint32_t(mesh.vertices.size()));
                mesh.vertices.push_back(v);
            }
            mesh.faces.push_back(f);
        }
        view.viewport = {3, 2, 197, 141};
        view.camera = Matrix4::Rotation({0, 0, 1}, 0.2f);
        lights.resize(3);
        lights[0].type = LightType::Ambient;
        lights[0].color = {0.2f, 0.2f, 0.2f};
        lights[1].direction = {1, -1, 1};
        lights[2].type = LightType::Point;
        lights[2].position = {0, 0, 2};
        lights[2].linear = 0.1f;
        fog.enabled = true;
        fog.start = 4;
        fog.end = 14;
        DrawItem solid;
        solid.mesh = &mesh;
        solid.state.cull = Cull::None;
        DrawItem wire = solid;
        wire.state.fill = Fill::Wireframe;
        wire.state.lighting = false;
        items = {solid, wire};
    }
    BusyScene(const BusyScene&) = delete;

    Target Draw(const RenderSettings& settings, Renderer* renderer = nullptr) const {
        Target t(211, 150);
        t.Clear(ClearTarget | ClearZBuffer, 0);
        Scene s = MakeScene(items, lights, fog);
        if (renderer)
            renderer->Render(t, view, s, settings);
        else
            Render(t, view, s, settings);
        return t;
    }
};

bool Same(const Target& a, const Target& b) {
    const size_t n = size_t(a.Width()) * a.Height() * 4;
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Pixels(), b.Pixels(), n) == 0 && std::memcmp(a.Depth(), b.Depth(), n) == 0;
}

}  // namespace

TEST(Raster, ThreadCountNeverChangesThePicture) {
    // Several vertex and face jobs per item; then one vertex job ahead of
    // two face jobs.
    for (int faces : {3000, 1365}) {
        BusyScene scene(7, faces);
        scene.tex.GenerateMipMaps();
        for (bool sorted : {false, true}) {
            RenderSettings one, many;
            one.threads = 1;
            one.sorted = many.sorted = sorted;
            one.mip = many.mip = sorted ? MipFilter::Linear : MipFilter::None;
            Target a = scene.Draw(one);
            ASSERT_GT(Covered(a), 10000);
            EXPECT_TRUE(Same(a, scene.Draw(many))) << faces << " " << sorted;
        }
    }
}

TEST(Raster, RenderersShareThePoolSafelyAndReuseScratch) {
    // Several threads render at once (only one can have the pool; the others
    // work alone) and each gets the single-thread picture.
    BusyScene a(11), b(12, 500);
    RenderSettings one;
    one.threads = 1;
    const Target expectA = a.Draw(one), expectB = b.Draw(one);
    std::vector<std::thread> threads;
    std::vector<int> ok(6, 0);
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&, i] {
            Renderer r;
            bool good = true;
            for (int k = 0; k < 3; ++k) {
                // Alternate scenes on one renderer: nothing of the bigger
                // scene's scratch may leak into the smaller one's picture.
                const BusyScene& s = (i + k) % 2 ? a : b;
                good = good && Same(s.Draw({}, &r), (i + k) % 2 ? expectA : expectB);
            }
            ok[i] = good;
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(ok[i]) << i;
}

TEST(Raster, RandomGarbageNeverWritesOutsideTheTarget) {
    // Meshes, views and states drawn at random from ranges that include the
    // edges: extreme and non-finite numbers, viewports hanging off the target,
    // wild indices. Under AddressSanitizer any stray write shows.
    std::mt19937 rng(1234);
    auto pick = [&](std::initializer_list<float> values) {
        std::uniform_int_distribution<size_t> d(0, values.size() - 1);
        return *(values.begin() + d(rng));
    };
    std::uniform_real_distribution<float> unit(-1, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Texture tex = Checker(4, 0xff00ff00u, 0x00000000u);
    tex.GenerateMipMaps();
    Texture empty;
    empty.GenerateMipMaps();
    for (int round = 0; round < 300; ++round) {
        Mesh m;
        m.textures = {&tex, &empty, nullptr};
        m.materials.push_back(Material{{0, 0, 0}, {1, 1, 1}, pick({0, 1, 50, nan}), std::nullopt});
        m.wrapU = rng() & 1;
        m.wrapV = rng() & 1;
        m.colorSource = rng() & 1 ? ColorSource::Vertex : ColorSource::Face;
        const float scale = pick({1, 10, 1e4f, 1e8f, 1e20f});
        const int vertices = int(rng() % 12);
        for (int i = 0; i < vertices; ++i) {
            Vertex v;
            v.position = {unit(rng) * scale, unit(rng) * scale, unit(rng) * scale + 5};
            if (rng() % 20 == 0) v.position.x = pick({nan, inf, -inf, 1e38f});
            v.normal = {unit(rng), unit(rng), pick({-1, 0, nan})};
            v.u = unit(rng) * pick({1, 1e9f, nan});
            v.v = unit(rng) * 3;
            v.color = {unit(rng) * 2, unit(rng), pick({0.5f, 1, nan}), pick({0, 0.3f, 1, 7})};
            m.vertices.push_back(v);
        }
        const int indices = int(rng() % 20);
        for (int i = 0; i < indices; ++i)
            m.indices.push_back(rng() % 16 == 0 ? uint32_t(rng())
                                                : uint32_t(rng() % (vertices + 1)));
        const int faces = int(rng() % 6);
        for (int i = 0; i < faces; ++i) {
            Face f;
            f.first = uint32_t(rng() % (indices + 2));
            f.count = uint32_t(rng() % 8);
            f.texture = int(rng() % 5) - 1;
            f.material = int(rng() % 3) - 1;
            f.color = {unit(rng), 0.5f, 1, pick({1, 0.5f})};
            if (rng() % 4 == 0) f.normal = Vec3{unit(rng), nan, 1};
            m.faces.push_back(f);
        }
        DrawItem it;
        it.mesh = &m;
        it.state.fill = Fill(rng() % 3);
        it.state.shade = Shade(rng() % 2);
        it.state.cull = Cull(rng() % 3);
        it.state.lighting = rng() & 1;
        it.state.zTest = rng() & 1;
        it.world = rng() % 10 == 0 ? Matrix4::Scale({pick({0, nan, 1e30f}), 1, 1})
                                   : Matrix4::Rotation({unit(rng), unit(rng), 1}, unit(rng) * 3);
        View v;
        v.projection = Projection(rng() % 4);
        v.viewport = {int(rng() % 40) - 20, int(rng() % 40) - 20, int(rng() % 90), int(rng() % 70)};
        v.field = pick({0.5f, 1e-6f, 1e6f});
        v.front = pick({1, 0.001f, -1});
        v.back = pick({1000, 2, 1e30f});
        v.camera = Matrix4::Rotation({unit(rng), unit(rng), unit(rng)}, unit(rng));
        std::vector<Light> lights(2);
        lights[0].type = LightType(rng() % 5);
        lights[0].position = {unit(rng), unit(rng), 4};
        lights[0].direction = {unit(rng), unit(rng), pick({1, 0, nan})};
        lights[0].constant = pick({1, 0, -1});
        lights[0].range = pick({inf, 0, nan});
        lights[0].umbra = pick({0.4f, 0, 10});
        lights[0].penumbra = pick({0.5f, 0, nan});
        lights[1].type = LightType::Spot;
        Fog fog;
        fog.enabled = rng() & 1;
        fog.mode = FogMode(rng() % 3);
        fog.start = pick({0, 5, nan});
        fog.end = pick({0, 5, 100});
        fog.density = pick({0.1f, 1e9f});
        RenderSettings s;
        s.blended = rng() & 1;
        s.sorted = rng() & 1;
        s.filter = TextureFilter(rng() % 2);
        s.mip = MipFilter(rng() % 3);
        s.localViewer = rng() & 1;
        s.threads = int(rng() % 3);
        RenderItems(v, {it, it}, lights, fog, s, 0xff000000u, 48, 32);
        Scene scene;
        scene.items = &it;
        scene.itemCount = 1;
        PickAt(v, scene, unit(rng) * 50, unit(rng) * 50);
        RayPick(m, it.world, v.ScreenRay(3, 4));
    }
}

TEST(Raster, MipMapsAverageAndMinifiedTexturesUseThem) {
    Texture t(4, 2,
              {0xff000000u, 0xffffffffu, 0xff102030u, 0xff102030u,  //
               0xff000000u, 0xffffffffu, 0x00102030u, 0xff102030u});
    t.GenerateMipMaps();
    ASSERT_EQ(t.LevelCount(), 3);
    Texture::Level l1 = t.GetLevel(1), l2 = t.GetLevel(2);
    EXPECT_EQ(l1.width, 2);
    EXPECT_EQ(l1.height, 1);
    EXPECT_EQ(l1.texels[0], 0xff808080u);  // (0 + 255 + 0 + 255) / 4, rounded
    EXPECT_EQ(l1.texels[1], 0xbf102030u);  // alpha averages too
    EXPECT_EQ(l2.width, 1);
    EXPECT_EQ(l2.texels[0], 0xdf485058u);
    EXPECT_EQ(t.GetLevel(3).texels, nullptr);
    Texture odd(3, 3, std::vector<uint32_t>(9, 0xff0000ffu));
    odd.GenerateMipMaps();
    EXPECT_EQ(odd.LevelCount(), 2);
    EXPECT_EQ(odd.GetLevel(1).texels[0], 0xff0000ffu);

    // A 64 x 64 checker of single texels squeezed into 8 x 8 pixels: without
    // levels each pixel lands on one black or white texel; with them it sees
    // the mean. Magnified, the image itself is used.
    View v = PixelView(W, H);
    Texture checker = Checker(64, 0xff000000u, 0xffffffffu);
    checker.GenerateMipMaps();
    auto draw = [&](float size, MipFilter mip, float uv = 1) {
        Mesh m = PixelMesh(W, H, {Box2(0, 0, size, size, 5)});
        const float us[4] = {0, uv, uv, 0}, vs[4] = {0, 0, uv, uv};
        for (int i = 0; i < 4; ++i) m.vertices[i].u = us[i], m.vertices[i].v = vs[i];
        m.textures.push_back(&checker);
        m.faces[0].texture = 0;
        RenderSettings s;
        s.filter = TextureFilter::Nearest;
        s.mip = mip;
        return RenderItems(v, {Unlit(m)}, {}, {}, s);
    };
    for (MipFilter mip : {MipFilter::None, MipFilter::Nearest, MipFilter::Linear}) {
        Target small = draw(8, mip);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                int r = At(small, x, y).r;
                if (mip == MipFilter::None)
                    EXPECT_TRUE(r == 0 || r == 255) << x << "," << y;
                else
                    EXPECT_NEAR(r, 128, 1) << x << "," << y;
            }
    }
    // Magnified twice (16 texels over 32 pixels): sharp texels whatever the
    // mip setting.
    Target big = draw(32, MipFilter::Linear, 0.25f);
    EXPECT_EQ(At(big, 1, 0).r, 0);
    EXPECT_EQ(At(big, 2, 0).r, 255);
}
