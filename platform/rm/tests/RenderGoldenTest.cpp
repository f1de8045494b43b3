// Reference pictures of scenes built from frames, mesh builders, lights,
// materials and textures. Set RM_UPDATE_GOLDENS=1 to rewrite the references
// (then look at each before keeping it).
#include <gtest/gtest.h>

#include "MeshFixtures.h"
#include "StageFixtures.h"

using namespace rm;

namespace {

const std::vector<Color> kSixColours = {0xffe64d4du, 0xff4de64du, 0xff4d4de6u,
                                        0xffe6e64du, 0xff4de6e6u, 0xffe64de6u};

// Turned so that three sides of a cube show.
void Tumble(Frame& f) {
    f.AddRotation(CombineType::Replace, 0, 1, 0, 0.6f);
    f.AddRotation(CombineType::After, 1, 0, 0, -0.5f);
}

int32_t Quality(int32_t shade, int32_t light, int32_t fill) {
    return shade | light | fill;
}

}  // namespace

TEST(RenderGolden, LitGouraudCube) {
    // A pale blue cube with smooth normals under one directional light from
    // the upper left front and a little ambient light.
    Stage s;
    auto cube = MakeSmoothCube(1, {0xffd9d9ffu});
    auto frame = s.AddFrame();
    Tumble(*frame);
    frame->AddVisual(cube.Get());
    s.AddLight(LightType::Ambient, 0.15f);
    s.AddLight(LightType::Directional, 1, {1, -1, 1});
    EXPECT_EQ(CompareGolden(s.Shoot(), "lit_gouraud_cube"), "");
}

TEST(RenderGolden, TexturedQuadInPerspective) {
    // A floor of 2 x 2 repeats of a checkerboard, tilted away from the
    // camera: the squares shrink with distance, rows stay straight.
    Stage s;
    auto quad = MakeQuad(2, 2);
    auto tex = s.engine.CreateTexture(Checker(8, 0xfff0a030u, 0xfff0f0f0u, 8));
    quad->SetTexture(tex.Get());
    quad->SetQuality(Quality(quality::ShadeGouraud, quality::LightOff, quality::FillSolid));
    auto frame = s.AddFrame();
    frame->AddRotation(CombineType::Replace, 1, 0, 0, 1.2f);
    frame->AddTranslation(CombineType::After, 0, -0.5f, 2);
    frame->AddVisual(quad.Get());
    s.Look({0, 0.3f, -2}, {0, -0.15f, 1});
    EXPECT_EQ(CompareGolden(s.Shoot(), "textured_quad_perspective"), "");
}

TEST(RenderGolden, WireframeOverSolid) {
    // A flat-lit cube with six face colours and, as a second visual of the
    // same frame, its white outline: only the visible edges show.
    Stage s;
    auto solid = MakeSmoothCube(1, kSixColours);
    solid->SetQuality(Quality(quality::ShadeFlat, quality::LightOn, quality::FillSolid));
    auto outline = MakeSmoothCube(1, {0xffffffffu});
    outline->SetQuality(Quality(quality::ShadeFlat, quality::LightOff, quality::FillWireframe));
    auto frame = s.AddFrame();
    Tumble(*frame);
    frame->AddVisual(solid.Get());
    frame->AddVisual(outline.Get());
    s.AddLight(LightType::Ambient, 0.3f);
    s.AddLight(LightType::Directional, 1, {0.5f, -1, 1});
    EXPECT_EQ(CompareGolden(s.Shoot(), "wireframe_over_solid"), "");
}

TEST(RenderGolden, TranslucentFaceOverOpaque) {
    // A half-transparent blue square in front of an opaque red one, in the
    // hierarchy first; sorted transparency draws it last, so the red shows
    // through it.
    Stage s;
    auto glass = MakeQuad(1), wall = MakeQuad(1);
    glass->SetColor(CreateColorRGBA(0.2f, 0.4f, 1, 0.5f));
    wall->SetColorRGB(0.9f, 0.2f, 0.1f);
    for (auto* m : {glass.Get(), wall.Get()})
        m->SetQuality(Quality(quality::ShadeFlat, quality::LightOff, quality::FillSolid));
    auto g = s.AddFrame(), w = s.AddFrame();
    g->SetPosition(s.scene.Get(), 0.6f, 0.3f, 1);
    g->AddVisual(glass.Get());
    w->AddRotation(CombineType::Replace, 0, 0, 1, 0.3f);
    w->AddTranslation(CombineType::After, -0.4f, -0.2f, 2);
    w->AddVisual(wall.Get());
    s.Look({0, 0, -3}, {0, 0, 1});
    EXPECT_EQ(CompareGolden(s.Shoot(), "translucent_over_opaque"), "");
}

TEST(RenderGolden, Fog) {
    // Five cubes stepping away to the right into linear grey fog.
    Stage s;
    auto cube = MakeSmoothCube(0.7f, kSixColours);
    cube->SetQuality(Quality(quality::ShadeFlat, quality::LightOn, quality::FillSolid));
    for (int i = 0; i < 5; ++i) {
        auto f = s.AddFrame();
        Tumble(*f);
        f->AddTranslation(CombineType::After, -1.7f + 1.5f * i, 0, 1.5f + 3.5f * i);
        f->AddVisual(cube.Get());
    }
    s.AddLight(LightType::Ambient, 0.3f);
    s.AddLight(LightType::Directional, 1, {0.5f, -1, 1});
    s.scene->SetSceneBackgroundRGB(0.55f, 0.55f, 0.6f);
    s.scene->SetSceneFogEnable(true);
    s.scene->SetSceneFogMode(FogMode::Linear);
    s.scene->SetSceneFogColor(CreateColorRGB(0.55f, 0.55f, 0.6f));
    s.scene->SetSceneFogParams(3, 20, 1);
    s.Look({0, 0.5f, -4}, {0, -0.05f, 1});
    EXPECT_EQ(CompareGolden(s.Shoot(), "fog"), "");
}

TEST(RenderGolden, PlanarShadow) {
    // A cube above a grey floor; the sun casts its half-transparent shadow
    // down and to the right onto the floor.
    Stage s;
    auto floor = MakeQuad(3);
    floor->SetColorRGB(0.7f, 0.7f, 0.7f);
    floor->SetQuality(Quality(quality::ShadeFlat, quality::LightOn, quality::FillSolid));
    auto ground = s.AddFrame();
    ground->AddRotation(CombineType::Replace, 1, 0, 0, 3.141593f / 2);
    ground->AddTranslation(CombineType::After, 0, -1, 0);
    ground->AddVisual(floor.Get());

    auto cube = MakeSmoothCube(0.5f, kSixColours);
    cube->SetQuality(Quality(quality::ShadeFlat, quality::LightOn, quality::FillSolid));
    auto holder = s.AddFrame();
    holder->AddRotation(CombineType::Replace, 0, 1, 0, 0.5f);
    holder->AddTranslation(CombineType::After, -0.5f, 0.2f, 0);
    holder->AddVisual(cube.Get());

    s.AddLight(LightType::Ambient, 0.35f);
    auto sun = s.AddLight(LightType::Directional, 0.8f, {0.6f, -1, 0.3f});
    auto shadow = s.engine.CreateShadow(cube.Get(), sun.Get(), {0, -1, 0}, {0, 1, 0});
    shadow->SetOptions(1);
    holder->AddVisual(shadow.Get());
    s.Look({0, 2.5f, -5}, {0, -3, 5});
    EXPECT_EQ(CompareGolden(s.Shoot(), "planar_shadow"), "");
}

TEST(RenderGolden, OrthographicView) {
    // Two equal cubes, the right one three times farther away: orthographic,
    // so both come out the same size.
    Stage s;
    auto cube = MakeSmoothCube(0.8f, kSixColours);
    cube->SetQuality(Quality(quality::ShadeFlat, quality::LightOn, quality::FillSolid));
    auto a = s.AddFrame(), b = s.AddFrame();
    Tumble(*a);
    Tumble(*b);
    a->AddTranslation(CombineType::After, -1.3f, 0, 3);
    b->AddTranslation(CombineType::After, 1.3f, 0, 9);
    a->AddVisual(cube.Get());
    b->AddVisual(cube.Get());
    s.AddLight(LightType::Ambient, 0.3f);
    s.AddLight(LightType::Directional, 1, {0.5f, -1, 1});
    s.viewport->SetProjection(ProjectionType::Orthographic);
    s.viewport->SetField(2.5f);
    EXPECT_EQ(CompareGolden(s.Shoot(), "orthographic_view"), "");
}
