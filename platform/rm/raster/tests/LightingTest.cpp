#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"

using namespace rm::raster;
using namespace rm::raster::testing;

namespace {

// A large face at z = 10 facing the camera, seen in an orthographic view
// whose centre pixel shows the face's centre (0, 0, 10).
Rgb LitCentre(const std::vector<Light>& lights, Color color, const Material* material,
              Shade shade = Shade::Flat, bool lighting = true, bool localViewer = false) {
    Mesh m = Quad(100);
    m.faces[0].color = color;
    if (material) {
        m.materials.push_back(*material);
        m.faces[0].material = 0;
    }
    DrawItem it;
    it.mesh = &m;
    it.world = Matrix4::Translation({0, 0, 10});
    it.state.shade = shade;
    it.state.lighting = lighting;
    View v;
    v.viewport = {0, 0, 16, 16};
    v.projection = Projection::Orthographic;
    v.field = 8;
    RenderSettings s;
    s.localViewer = localViewer;
    return At(RenderItems(v, {it}, lights, {}, s), 8, 8);
}

Light Make(LightType type, Vec3 color) {
    Light l;
    l.type = type;
    l.color = color;
    return l;
}

}  // namespace

TEST(Lighting, LightTypesDeliverTheirShare) {
    const Color c{0.8f, 0.6f, 0.4f, 1};
    const float pi = 3.14159265f;
    struct Case {
        const char* what;
        Light light;
        float share;
    };
    std::vector<Case> cases;
    cases.push_back({"ambient", Make(LightType::Ambient, {0.5f, 0.5f, 0.5f}), 0.5f});
    Light d = Make(LightType::Directional, {1, 1, 1});
    d.direction = {0, 0, 1};
    cases.push_back({"directional head-on", d, 1});
    d.direction = {0, std::sin(pi / 3), std::cos(pi / 3)};
    cases.push_back({"directional at 60 degrees", d, 0.5f});
    d.direction = {0, 0, -1};
    cases.push_back({"directional from behind", d, 0});
    Light p = Make(LightType::Point, {1, 1, 1});
    p.position = {0, 0, 5};
    p.linear = 0.1f;
    p.quadratic = 0.02f;
    cases.push_back({"point, attenuated at 5", p, 0.5f});  // 1 / (1 + 0.5 + 0.5)
    p.range = 4.9f;
    cases.push_back({"point out of range", p, 0});
    Light s = Make(LightType::Spot, {1, 1, 1});
    s.position = {0, 0, 5};
    s.direction = {0, 0, 1};
    s.umbra = 0.4f;
    s.penumbra = 0.5f;
    cases.push_back({"spot on its axis", s, 1});
    // Tilt the axis so the face centre is 0.225 rad off it: between the
    // half-angles 0.2 (umbra) and 0.25 (penumbra).
    const float off = 0.225f;
    s.direction = {0, std::sin(off), std::cos(off)};
    cases.push_back({"spot in the penumbra", s,
                     (std::cos(off) - std::cos(0.25f)) / (std::cos(0.2f) - std::cos(0.25f))});
    s.direction = {0, std::sin(0.3f), std::cos(0.3f)};
    cases.push_back({"spot outside the penumbra", s, 0});
    Light pp = Make(LightType::ParallelPoint, {1, 1, 1});
    pp.position = {0, 0, 0};  // straight in front of the item's origin (0, 0, 10)
    pp.linear = 1;            // parallel lights do not fade
    cases.push_back({"parallel point", pp, 1});
    pp.position = {0, 1000, 10};  // level with the face: grazing
    cases.push_back({"parallel point grazing", pp, 0});

    for (const Case& k : cases) {
        for (Shade shade : {Shade::Flat, Shade::Gouraud}) {
            // Gouraud lights the corners, 100 units out; only the lights
            // that do not depend on position compare at the centre.
            if (shade == Shade::Gouraud &&
                (k.light.type == LightType::Point || k.light.type == LightType::Spot))
                continue;
            Rgb got = LitCentre({k.light}, c, nullptr, shade);
            EXPECT_NEAR(got.r, 255 * 0.8f * k.share, 1) << k.what;
            EXPECT_NEAR(got.g, 255 * 0.6f * k.share, 1) << k.what;
            EXPECT_NEAR(got.b, 255 * 0.4f * k.share, 1) << k.what;
        }
    }
}

TEST(Lighting, MaterialsAddEmissiveAmbientAndSpecular) {
    Light amb = Make(LightType::Ambient, {0.5f, 0.5f, 0.5f});
    Material emissive;
    emissive.emissive = {0.1f, 0.2f, 0.3f};
    Rgb e = LitCentre({}, {1, 1, 1, 1}, &emissive);
    EXPECT_NEAR(e.r, 26, 1);
    EXPECT_NEAR(e.g, 51, 1);
    EXPECT_NEAR(e.b, 77, 1);

    Material ambient;
    ambient.ambient = Vec3{1, 0, 0};
    Rgb a = LitCentre({amb}, {0.2f, 0.8f, 0.8f, 1}, &ambient);
    EXPECT_NEAR(a.r, 128, 1);
    EXPECT_EQ(a.g, 0);

    // A black face shows only the highlight. Head-on light: the half vector
    // is the normal. At 60 degrees: cos(30 deg)^10.
    Material shiny;
    shiny.specular = {0.5f, 0.5f, 0.5f};
    shiny.power = 10;
    Light d = Make(LightType::Directional, {1, 1, 1});
    d.direction = {0, 0, 1};
    EXPECT_NEAR(LitCentre({d}, {0, 0, 0, 1}, &shiny).r, 128, 1);
    d.direction = {0, std::sin(3.14159265f / 3), std::cos(3.14159265f / 3)};
    EXPECT_NEAR(LitCentre({d}, {0, 0, 0, 1}, &shiny).r,
                255 * 0.5f * std::pow(std::cos(3.14159265f / 6), 10.0f), 1);
    // Power 0: no highlight at all.
    shiny.power = 0;
    EXPECT_EQ(LitCentre({d}, {0, 0, 0, 1}, &shiny).r, 0);
    // A local viewer sees the highlight from where it stands: the camera is
    // at the origin, the light straight behind it.
    shiny.power = 10;
    d.direction = {0, 0, 1};
    EXPECT_NEAR(LitCentre({d}, {0, 0, 0, 1}, &shiny, Shade::Flat, true, true).r, 128, 1);
}

TEST(Lighting, UnlitFacesKeepTheirColourAndSumsSaturate) {
    Light d = Make(LightType::Directional, {1, 1, 1});
    d.direction = {0, 0, -1};  // from behind: would be black if lit
    Rgb u = LitCentre({d}, {0.8f, 0.6f, 0.4f, 1}, nullptr, Shade::Flat, false);
    EXPECT_NEAR(u.r, 204, 1);
    EXPECT_NEAR(u.b, 102, 1);
    Light strong = Make(LightType::Ambient, {3, 3, 3});
    Rgb s = LitCentre({strong, strong}, {0.5f, 0.5f, 0.5f, 1}, nullptr);
    EXPECT_EQ(s.r, 255);
    // No lights at all: lit faces are black.
    EXPECT_EQ(LitCentre({}, {1, 1, 1, 1}, nullptr).g, 0);
}

TEST(Lighting, GouraudInterpolatesVertexLighting) {
    // Left corners face the light, right corners are edge-on to it.
    Mesh m = Quad(8);
    m.vertices[0].normal = m.vertices[3].normal = {0, 0, -1};
    m.vertices[1].normal = m.vertices[2].normal = {1, 0, 0};
    DrawItem it;
    it.mesh = &m;
    it.world = Matrix4::Translation({0, 0, 10});
    View v;
    v.viewport = {0, 0, 16, 16};
    v.projection = Projection::Orthographic;
    v.field = 8;
    Light d = Make(LightType::Directional, {1, 1, 1});
    d.direction = {0, 0, 1};
    Target g = RenderItems(v, {it}, {d});
    EXPECT_GT(At(g, 0, 8).r, 250);
    EXPECT_NEAR(At(g, 8, 8).r, 128, 2);
    EXPECT_LT(At(g, 15, 8).r, 20);
    // Flat shading ignores the vertex normals: the face normal faces the light.
    it.state.shade = Shade::Flat;
    Target f = RenderItems(v, {it}, {d});
    EXPECT_EQ(At(f, 15, 8).r, 255);
    // A face normal given with the face overrides the computed one.
    m.faces[0].normal = Vec3{1, 0, 0};
    Target n = RenderItems(v, {it}, {d});
    EXPECT_EQ(At(n, 8, 8).r, 0);
}
