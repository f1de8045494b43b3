// Reference pictures: each scene is compared with a PNG in data/ within a
// small tolerance. Set RM_RASTER_UPDATE_GOLDENS=1 to rewrite the references
// (then look at them before committing).
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace rm::raster;
using namespace rm::raster::testing;

namespace {

constexpr int W = 200, H = 150;
constexpr uint32_t kBackground = 0xff202030u;

View Perspective(Vec3 eye, Vec3 direction) {
    View v;
    v.viewport = {0, 0, W, H};
    v.camera = Matrix4::LookTo(eye, direction, {0, 1, 0});
    return v;
}

Light Ambient(float level) {
    Light l;
    l.type = LightType::Ambient;
    l.color = {level, level, level};
    return l;
}

Light Sun(Vec3 direction) {
    Light l;
    l.direction = direction;
    return l;
}

const std::vector<Color> kSixColours = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.9f, 0.3f, 1},
                                        {0.3f, 0.3f, 0.9f, 1}, {0.9f, 0.9f, 0.3f, 1},
                                        {0.3f, 0.9f, 0.9f, 1}, {0.9f, 0.3f, 0.9f, 1}};

Matrix4 Tumble() {
    return Matrix4::Rotation({0, 1, 0}, 0.6f) * Matrix4::Rotation({1, 0, 0}, -0.5f);
}

}  // namespace

TEST(Golden, LitGouraudCube) {
    // One grey-blue cube with smooth corner normals under one directional
    // light from the upper left front, a little ambient light.
    Mesh cube = Cube(1, {{0.85f, 0.85f, 1, 1}});
    DrawItem it;
    it.mesh = &cube;
    it.world = Tumble();
    Target t = RenderItems(Perspective({0, 0, -5}, {0, 0, 1}), {it},
                           {Ambient(0.15f), Sun({1, -1, 1})}, {}, {}, kBackground);
    EXPECT_EQ(CompareGolden(t, "lit_gouraud_cube"), "");
}

TEST(Golden, TexturedQuadInPerspective) {
    // A floor of 2 x 2 repeats of a checkerboard of 8 x 8 squares, tilted
    // away from the camera: the squares shrink with distance, rows stay
    // straight.
    Texture tex = Checker(8, 0xfff0a030u, 0xfff0f0f0u, 8);
    Mesh quad = Quad(2, 2);
    quad.textures.push_back(&tex);
    quad.faces[0].texture = 0;
    DrawItem it;
    it.mesh = &quad;
    it.state.lighting = false;
    it.world = Matrix4::Rotation({1, 0, 0}, 1.2f) * Matrix4::Translation({0, -0.5f, 2});
    Target t =
        RenderItems(Perspective({0, 0.3f, -2}, {0, -0.15f, 1}), {it}, {}, {}, {}, kBackground);
    EXPECT_EQ(CompareGolden(t, "textured_quad_perspective"), "");
}

TEST(Golden, WireframeOverSolid) {
    // A flat-lit cube with six face colours, then its white outline in a
    // second pass: only the visible edges show.
    Mesh cube = Cube(1, kSixColours);
    Mesh outline = Cube(1, {{1, 1, 1, 1}});
    DrawItem solid, wire;
    solid.mesh = &cube;
    solid.world = Tumble();
    solid.state.shade = Shade::Flat;
    wire.mesh = &outline;
    wire.world = solid.world;
    wire.state.fill = Fill::Wireframe;
    wire.state.lighting = false;
    Target t = RenderItems(Perspective({0, 0, -5}, {0, 0, 1}), {solid, wire},
                           {Ambient(0.3f), Sun({0.5f, -1, 1})}, {}, {}, kBackground);
    EXPECT_EQ(CompareGolden(t, "wireframe_over_solid"), "");
}

TEST(Golden, TranslucentFaceOverOpaque) {
    // A half-transparent blue square in front of an opaque red one, handed
    // over first; sorting draws it last, so the red shows through it.
    Mesh glass = Quad(1), wall = Quad(1);
    glass.faces[0].color = {0.2f, 0.4f, 1, 0.5f};
    wall.faces[0].color = {0.9f, 0.2f, 0.1f, 1};
    DrawItem g, w;
    g.mesh = &glass;
    g.state.lighting = false;
    g.world = Matrix4::Translation({0.6f, 0.3f, 1});
    w.mesh = &wall;
    w.state.lighting = false;
    w.world = Matrix4::Rotation({0, 0, 1}, 0.3f) * Matrix4::Translation({-0.4f, -0.2f, 2});
    RenderSettings s;
    s.sorted = true;
    Target t = RenderItems(Perspective({0, 0, -3}, {0, 0, 1}), {g, w}, {}, {}, s, kBackground);
    EXPECT_EQ(CompareGolden(t, "translucent_over_opaque"), "");
}

TEST(Golden, Fog) {
    // Five cubes stepping away to the right into linear grey fog.
    Mesh cube = Cube(0.7f, kSixColours);
    std::vector<DrawItem> items;
    for (int i = 0; i < 5; ++i) {
        DrawItem it;
        it.mesh = &cube;
        it.state.shade = Shade::Flat;
        it.world = Tumble() * Matrix4::Translation({-1.7f + 1.5f * i, 0, 1.5f + 3.5f * i});
        items.push_back(it);
    }
    Fog fog;
    fog.enabled = true;
    fog.color = {0.55f, 0.55f, 0.6f};
    fog.start = 3;
    fog.end = 20;
    Target t = RenderItems(Perspective({0, 0.5f, -4}, {0, -0.05f, 1}), items,
                           {Ambient(0.3f), Sun({0.5f, -1, 1})}, fog, {}, 0xff8c8c99u);
    EXPECT_EQ(CompareGolden(t, "fog"), "");
}

TEST(Golden, OrthographicView) {
    // Two equal cubes, the right one three times farther away: orthographic,
    // so both come out the same size.
    Mesh cube = Cube(0.8f, kSixColours);
    DrawItem a, b;
    a.mesh = b.mesh = &cube;
    a.state.shade = b.state.shade = Shade::Flat;
    a.world = Tumble() * Matrix4::Translation({-1.3f, 0, 3});
    b.world = Tumble() * Matrix4::Translation({1.3f, 0, 9});
    View v = Perspective({0, 0, -5}, {0, 0, 1});
    v.projection = Projection::Orthographic;
    v.field = 2.5f;
    Target t = RenderItems(v, {a, b}, {Ambient(0.3f), Sun({0.5f, -1, 1})}, {}, {}, kBackground);
    EXPECT_EQ(CompareGolden(t, "orthographic_view"), "");
}
