// The GL device against the software renderer: the same scenes must put
// the model's pixels in the same places with about the same colours. The
// two rasterize edges, lines and texture filters a little differently, so
// the comparison allows a small share of pixels to differ.
#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "TestSupport.h"
#include "rm/raster/Gl.h"

using namespace rm::raster;
using namespace rm::raster::testing;

namespace {

constexpr int W = 160, H = 120;
// Compare and the coverage count take a pixel of exactly this value as not drawn, so targets must
// be cleared to it and scenes should not produce it.
constexpr uint32_t kBackground = 0xff202030u;

// The viewport fills the whole target; the field and the front and back planes stay at View's
// defaults.
View Camera(Vec3 eye, Vec3 direction) {
    View v;
    v.viewport = {0, 0, W, H};
    v.camera = Matrix4::LookTo(eye, direction, {0, 1, 0});
    return v;
}

std::vector<Light> Lights() {
    Light ambient, sun;
    ambient.type = LightType::Ambient;
    ambient.color = {0.3f, 0.3f, 0.3f};
    sun.direction = {0.5f, -1, 1};
    return {ambient, sun};
}

// Points are row vectors, so the left factor acts first: the turn about y, then the one about x. A
// translation multiplied on the right then moves the turned mesh without swinging it round the
// origin.
Matrix4 Tumble() {
    return Matrix4::Rotation({0, 1, 0}, 0.6f) * Matrix4::Rotation({1, 0, 0}, -0.5f);
}

struct Difference {
    int coverage = 0;  // pixels that are background in one picture and not in the other
    int colour = 0;    // pixels covered in both whose colours differ by more than the tolerance
};

Difference Compare(const Target& a, const Target& b) {
    Difference d;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t p = a.Pixel(x, y), q = b.Pixel(x, y);
            // A pixel drawn in one picture only counts as coverage and is left out of the colour
            // count, so no pixel is counted twice.
            if ((p == kBackground) != (q == kBackground)) {
                ++d.coverage;
                continue;
            }
            int worst = 0;
            // The three colour bytes are compared and the alpha byte is not; the worst of the
            // three decides.
            for (int shift : {0, 8, 16})
                worst =
                    std::max(worst, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
            // Channel values of 100 and 124 still match, 100 and 125 do not.
            if (worst > 24) ++d.colour;
        }
    return d;
}

// Draws one scene, in one or more renders, onto a target.
using Scene = std::function<void(
    Target&, const std::function<void(Target&, const View&, const rm::raster::Scene&,
                                      const RenderSettings&)>&)>;

struct Case {
    const char* name;
    Scene draw;
};

class GlDeviceTest : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so a test that needs an OpenGL context belongs here
    // as TEST_F.
    void SetUp() override {
        REQUIRE_OUTSIDE(gl::Probe().status == gl::Status::Ready, "an OpenGL context");
    }
};

TEST_F(GlDeviceTest, ScenesLookAsWithTheSoftwareRenderer) {
    Mesh cube = Cube(1, {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.9f, 0.3f, 1}, {0.3f, 0.3f, 0.9f, 1}});
    Mesh outline = Cube(1, {{1, 1, 1, 1}});
    Texture checker = Checker(8, 0xfff0a030u, 0xfff0f0f0u, 8);
    Mesh floor = Quad(2, 2);
    floor.textures.push_back(&checker);
    floor.faces[0].texture = 0;
    Mesh glass = Quad(1), wall = Quad(1);
    glass.faces[0].color = {0.2f, 0.4f, 1, 0.5f};
    wall.faces[0].color = {0.9f, 0.2f, 0.1f, 1};
    const std::vector<Light> lights = Lights();
    const View front = Camera({0, 0, -5}, {0, 0, 1});

    // The item holds a pointer to the mesh, not a copy, so the meshes above must outlive the items
    // made from them. tune adjusts the item's draw state in place.
    auto item = [](const Mesh& m, Matrix4 world, auto&& tune) {
        DrawItem it;
        it.mesh = &m;
        it.world = world;
        tune(it.state);
        return it;
    };
    auto same = [](DrawState&) {};
    auto flat = [](DrawState& s) { s.shade = Shade::Flat; };
    auto unlit = [](DrawState& s) { s.lighting = false; };
    auto wire = [](DrawState& s) {
        s.fill = Fill::Wireframe;
        s.lighting = false;
    };

    // Each scene is drawn twice, once by each renderer. The lambdas build their items afresh on
    // every call and capture the meshes, lights and view by reference.
    const Case cases[] = {
        {"lit gouraud cube",
         [&](Target& t, auto& render) {
             std::vector<DrawItem> items{item(cube, Tumble(), same)};
             render(t, front, MakeScene(items, lights), {});
         }},
        {"textured floor in perspective",
         [&](Target& t, auto& render) {
             std::vector<DrawItem> items{item(
                 floor, Matrix4::Rotation({1, 0, 0}, 1.2f) * Matrix4::Translation({0, -0.5f, 2}),
                 unlit)};
             render(t, Camera({0, 0.3f, -2}, {0, -0.15f, 1}), MakeScene(items), {});
         }},
        {"outline over a solid, one render",
         [&](Target& t, auto& render) {
             // Both items use the same cube size and the same turn, so the lines lie right on the
             // solid's edges and the result hangs on how nearly equal depths are settled.
             std::vector<DrawItem> items{item(cube, Tumble(), flat), item(outline, Tumble(), wire)};
             render(t, front, MakeScene(items, lights), {});
         }},
        // The second render must find the first one's depths: hidden edges stay hidden.
        {"outline over a solid, two renders",
         [&](Target& t, auto& render) {
             std::vector<DrawItem> solid{item(cube, Tumble(), flat)};
             std::vector<DrawItem> lines{item(outline, Tumble(), wire)};
             render(t, front, MakeScene(solid, lights), {});
             render(t, front, MakeScene(lines), {});
         }},
        {"translucent square over an opaque one, sorted",
         [&](Target& t, auto& render) {
             // The glass at z = 1 is nearer the camera than the wall at z = 2 yet is listed first.
             // Drawn in list order it would have no wall to blend with, so the picture depends on
             // the sorted setting.
             std::vector<DrawItem> items{
                 item(glass, Matrix4::Translation({0.6f, 0.3f, 1}), unlit),
                 item(wall,
                      Matrix4::Rotation({0, 0, 1}, 0.3f) * Matrix4::Translation({-0.4f, -0.2f, 2}),
                      unlit)};
             RenderSettings s;
             s.sorted = true;
             render(t, Camera({0, 0, -3}, {0, 0, 1}), MakeScene(items), s);
         }},
        {"fog",
         [&](Target& t, auto& render) {
             std::vector<DrawItem> items;
             // The cubes stand at z = 1.5, 5, 8.5 and 12. From the camera at z = -4 that is
             // roughly 5.5 to 16 away, between the fog's start of 3 and end of 20.
             for (int i = 0; i < 4; ++i)
                 items.push_back(item(
                     cube, Tumble() * Matrix4::Translation({-1.7f + 1.5f * i, 0, 1.5f + 3.5f * i}),
                     flat));
             Fog fog;
             fog.enabled = true;
             fog.color = {0.55f, 0.55f, 0.6f};
             fog.start = 3;
             fog.end = 20;
             render(t, Camera({0, 0.5f, -4}, {0, -0.05f, 1}), MakeScene(items, lights, fog), {});
         }},
    };

    // One device serves all the cases, so state left behind by one scene would show up as
    // differences in a later one.
    gl::GlRenderer device;
    // Plain Scene means the alias above in this namespace, so the renderer's own type has to be
    // named in full.
    const std::function software = [](Target& t, const View& v, const rm::raster::Scene& s,
                                      const RenderSettings& r) { Render(t, v, s, r); };
    const std::function hardware = [&](Target& t, const View& v, const rm::raster::Scene& s,
                                       const RenderSettings& r) { device.Render(t, v, s, r); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target soft(W, H), hard(W, H);
        // Both targets start from the same colour and depth, so any difference comes from the
        // drawing.
        soft.Clear(ClearTarget | ClearZBuffer, kBackground);
        hard.Clear(ClearTarget | ClearZBuffer, kBackground);
        c.draw(soft, software);
        c.draw(hard, hardware);
        // Counted in the software picture, which serves as the reference for the limits below.
        int covered = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) covered += soft.Pixel(x, y) != kBackground;
        // The view has 19200 pixels, so more than 960 must be covered. The limits below are shares
        // of this count, and a tiny scene would make them meaninglessly small.
        ASSERT_GT(covered, W * H / 20) << "the scene should fill a good part of the view";
        const Difference d = Compare(soft, hard);
        // With 5000 pixels covered the limit is 200, so up to 199 may differ. Pixels missing and
        // pixels added both count towards it.
        EXPECT_LT(d.coverage, covered / 25) << "pixels covered by one device only";
        EXPECT_LT(d.colour, covered / 25) << "pixels of clearly different colour";
    }
}

TEST_F(GlDeviceTest, DepthIsReadBackAndKeptOutsideTheViewport) {
    // A cube drawn into the left half of the target: the right half keeps
    // its colour and depth, and the cube's depths come back for picking and
    // for the next render.
    Mesh cube = Cube(1, {{0.9f, 0.9f, 0.9f, 1}});
    std::vector<DrawItem> items(1);
    items[0].mesh = &cube;
    items[0].world = Tumble();
    View v = Camera({0, 0, -5}, {0, 0, 1});
    v.viewport = {0, 0, W / 2, H};
    Target t(W, H);
    // A depth of 0.75 can be told from a buffer reset to 0 or 1, and a float holds it exactly,
    // which the equality test below relies on.
    t.Clear(ClearTarget | ClearZBuffer, kBackground, 0.75f);
    gl::GlRenderer device;
    device.Render(t, v, MakeScene(items, Lights()));
    EXPECT_NE(t.Pixel(W / 4, H / 2), kBackground);
    // The two bounds together show that the cube's own depth came back: neither the cleared value
    // nor a zero.
    EXPECT_LT(t.DepthAt(W / 4, H / 2), 0.75f);
    EXPECT_GT(t.DepthAt(W / 4, H / 2), 0.0f);
    // Samples every seventh row and column, starting at x = 80, the first column right of the
    // viewport.
    for (int y = 0; y < H; y += 7)
        for (int x = W / 2; x < W; x += 7) {
            ASSERT_EQ(t.Pixel(x, y), kBackground) << x << "," << y;
            ASSERT_EQ(t.DepthAt(x, y), 0.75f) << x << "," << y;
        }
}

// A plain TEST without the fixture: it checks strings only and needs no OpenGL context.
TEST(GlRendererNames, SoftwareRasterizersAreKnownByName) {
    // Single words are not enough to decide by: Mesa and LLVM each appear in names from both
    // groups.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa OffScreen swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(gl::IsSoftwareRenderer(name), software) << name;
}

}  // namespace
