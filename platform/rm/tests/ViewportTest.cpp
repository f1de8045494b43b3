// Devices and viewports: settings, clearing, composing passes, the screen
// transform, and scenes that must not break the renderer.
#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>

#include "Expect.h"
#include "MeshFixtures.h"
#include "StageFixtures.h"
#include "rm/Errors.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace rm;

namespace {

constexpr int32_t kUnlitSolid = quality::ShadeFlat | quality::LightOff | quality::FillSolid;

// A unit-less flat square of one colour at depth z, facing the camera.
com::Ref<MeshBuilder> Square(Stage& s, float h, float z, Color c, int32_t q = kUnlitSolid) {
    auto m = MakeQuad(h);
    m->SetColor(c);
    m->SetQuality(q);
    auto f = s.AddFrame();
    f->SetPosition(s.scene.Get(), 0, 0, z);
    f->AddVisual(m.Get());
    return m;
}

}  // namespace

TEST(Viewport, TransformAndInverseTransformReturnPointsForEveryProjection) {
    Stage s(160, 90);
    s.camera->AddRotation(CombineType::Replace, 1, 1, 0, 0.4f);
    s.camera->AddTranslation(CombineType::After, 1, -2, -6);
    const Vector points[] = {{0, 0, 0}, {1.5f, -0.5f, 2}, {-3, 2, 10}, {0.1f, 0.2f, -4.5f}};
    for (ProjectionType p :
         {ProjectionType::Perspective, ProjectionType::Orthographic,
          ProjectionType::RightHandPerspective, ProjectionType::RightHandOrthographic}) {
        SCOPED_TRACE(int(p));
        s.viewport->SetProjection(p);
        for (const Vector& world : points) {
            Vector4 screen = s.viewport->Transform(world);
            EXPECT_VEC_NEAR(s.viewport->InverseTransform(screen), world, 1e-4f);
        }
    }
}

TEST(Viewport, ScreenPointsRunFromTheTopLeftWithDepthBetweenThePlanes) {
    Stage s(200, 100);
    s.viewport->SetFront(2);
    s.viewport->SetBack(12);
    // The camera at -5 looks along +z: the view axis meets the centre pixel.
    Vector4 front = s.viewport->Transform({0, 0, -3});
    EXPECT_NEAR(front.x / front.w, 100, 1e-4);
    EXPECT_NEAR(front.y / front.w, 50, 1e-4);
    EXPECT_NEAR(front.z / front.w, 0, 1e-6);
    Vector4 back = s.viewport->Transform({0, 0, 7});
    EXPECT_NEAR(back.z / back.w, 1, 1e-6);
    // Field 0.5 along the larger side: x = 0.5 at distance 1 is the right edge.
    Vector4 edge = s.viewport->Transform({2, 1, -1});  // distance 4: x/z = 0.5, y/z = 0.25
    EXPECT_NEAR(edge.x / edge.w, 200, 1e-3);
    EXPECT_NEAR(edge.y / edge.w, 0, 1e-3);
    s.viewport->SetProjection(ProjectionType::RightHandPerspective);
    edge = s.viewport->Transform({2, 1, -1});
    EXPECT_NEAR(edge.x / edge.w, 0, 1e-3);  // mirrored
    s.viewport->SetProjection(ProjectionType::Orthographic);
    edge = s.viewport->Transform({0.5f, 0.25f, 40});
    EXPECT_NEAR(edge.x / edge.w, 200, 1e-3);
    EXPECT_NEAR(edge.y / edge.w, 0, 1e-3);
}

TEST(Viewport, ClearFillsItsRectangleWithTheCameraScenesBackground) {
    Engine engine;
    auto scene = engine.CreateFrame();
    auto camera = engine.CreateFrame(scene.Get());
    scene->SetSceneBackgroundRGB(0, 1, 0);
    auto device = engine.CreateDeviceFromSurface(Checker(1, 0xffff0000u, 0, 40));
    auto viewport = engine.CreateViewport(device.Get(), camera.Get(), 10, 5, 20, 10);
    EXPECT_EQ(device->GetWidth(), 40);
    viewport->Clear(clear::ZBuffer);
    EXPECT_EQ(PixelAt(device->GetImage(), 15, 8).r, 255);  // the surface's own content
    viewport->Clear(clear::Target);
    QImage img = device->GetImage();
    EXPECT_EQ(PixelAt(img, 10, 5).g, 255);
    EXPECT_EQ(PixelAt(img, 29, 14).g, 255);
    EXPECT_EQ(PixelAt(img, 9, 5).r, 255);
    EXPECT_EQ(PixelAt(img, 30, 14).r, 255);
    EXPECT_EQ(PixelAt(img, 10, 15).r, 255);
}

TEST(Viewport, RenderDrawsOverWhatIsThereAndPassesComposeThroughDepth) {
    Stage s;
    Square(s, 1, 0, CreateColorRGB(1, 0, 0));
    s.Shoot();
    // A second scene drawn without clearing: its nearer square covers the
    // red one, its farther one hides behind it.
    auto overlay = s.engine.CreateFrame();
    auto near = s.engine.CreateFrame(overlay.Get()), far = s.engine.CreateFrame(overlay.Get());
    near->SetPosition(nullptr, -1, 0, -1);
    far->SetPosition(nullptr, 1, 0, 1);
    auto green = MakeQuad(0.5f), blue = MakeQuad(0.5f);
    green->SetColorRGB(0, 1, 0);
    blue->SetColorRGB(0, 0, 1);
    green->SetQuality(kUnlitSolid);
    blue->SetQuality(kUnlitSolid);
    near->AddVisual(green.Get());
    far->AddVisual(blue.Get());
    s.viewport->Render(overlay.Get());
    QImage img = s.device->GetImage();
    Vector4 g = s.viewport->Transform({-1, 0, -1}), b = s.viewport->Transform({0.8f, 0, 1});
    EXPECT_EQ(PixelAt(img, int(g.x / g.w), int(g.y / g.w)).g, 255);
    EXPECT_EQ(PixelAt(img, int(b.x / b.w), int(b.y / b.w)).r, 255);
    EXPECT_EQ(PixelAt(img, 100, 75).r, 255);
    // With the z-buffer off in the second scene, order alone decides.
    overlay->SetZBufferMode(ZBufferMode::Disable);
    s.viewport->Render(overlay.Get());
    EXPECT_EQ(PixelAt(s.device->GetImage(), int(b.x / b.w), int(b.y / b.w)).b, 255);
    EXPECT_THROW(s.viewport->Render(nullptr), com::Error);
}

TEST(Viewport, VisualsDrawWithTheLowerOfTheirQualityAndTheDevices) {
    Stage s;
    Square(s, 1.5f, 0, CreateColorRGB(1, 1, 1), quality::Default);
    s.AddLight(LightType::Ambient, 0.5f);
    struct Case {
        int32_t device;
        int centre;  // red at the centre of the square
        int edge;    // red on its left edge
    } cases[] = {
        {quality::Default, 128, 128},                                             // lit solid
        {quality::ShadeFlat | quality::LightOff | quality::FillSolid, 255, 255},  // unlit
        {quality::ShadeFlat | quality::LightOff | quality::FillWireframe, 0x20, 255},
        {quality::ShadeGouraud | quality::LightOn | quality::FillPoints, 0x20, 0x20},
    };
    Vector4 left = s.viewport->Transform({-1.5f, 0.2f, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        s.device->SetQuality(c.device);
        QImage img = s.Shoot();
        EXPECT_NEAR(PixelAt(img, 100, 75).r, c.centre, 2);
        EXPECT_NEAR(PixelAt(img, int(std::lround(left.x / left.w)), int(left.y / left.w)).r, c.edge,
                    2);
    }
}

TEST(Viewport, CullModeDropsOneWinding) {
    Stage s;
    Square(s, 1, 0, CreateColorRGB(1, 1, 1));
    struct Case {
        CullMode mode;
        bool shown;
    } cases[] = {
        {CullMode::CounterClockwise, true}, {CullMode::Clockwise, false}, {CullMode::None, true}};
    for (const Case& c : cases) {
        s.device->SetCullMode(c.mode);
        EXPECT_EQ(PixelAt(s.Shoot(), 100, 75).r == 255, c.shown) << int(c.mode);
    }
    // Seen from behind the square's clockwise side is away from the camera.
    s.Look({0, 0, 5}, {0, 0, -1});
    s.device->SetCullMode(CullMode::CounterClockwise);
    EXPECT_NE(PixelAt(s.Shoot(), 100, 75).r, 255);
    EXPECT_EQ(ErrorOf([&] { s.device->SetCullMode(CullMode(0)); }), err::BadValue);
}

TEST(Viewport, RenderModeChoosesBlendedOrStippledTransparency) {
    Stage s;
    s.scene->SetSceneBackground(0xff000000u);
    Square(s, 1, 0, CreateColorRGBA(1, 1, 1, 0.5f));
    s.device->SetRenderMode(rendermode::BlendedTransparency);
    QImage blended = s.Shoot();
    EXPECT_NEAR(PixelAt(blended, 100, 75).r, 128, 2);
    EXPECT_NEAR(PixelAt(blended, 101, 75).r, 128, 2);
    s.device->SetRenderMode(0);
    QImage stippled = s.Shoot();
    int lit = 0;
    for (int x = 96; x < 104; ++x)
        for (int y = 71; y < 79; ++y) {
            int r = PixelAt(stippled, x, y).r;
            EXPECT_TRUE(r == 0 || r == 255) << r;
            lit += r == 255;
        }
    EXPECT_GT(lit, 16);
    EXPECT_LT(lit, 48);
}

TEST(Viewport, LightsAnywhereInTheTreeLightTheScene) {
    Stage s;
    auto wall = Square(s, 2, 0, CreateColorRGB(1, 1, 1), quality::Default);
    EXPECT_EQ(PixelAt(s.Shoot(), 100, 75).r, 0);
    // A light in a frame far down another branch.
    auto a = s.AddFrame(), b = s.AddFrame(a.Get());
    b->SetOrientation(s.scene.Get(), {0, 0, 1}, {0, 1, 0});
    b->AddLight(s.engine.CreateLightRGB(LightType::Directional, 0.5f, 0.5f, 0.5f).Get());
    EXPECT_NEAR(PixelAt(s.Shoot(), 100, 75).r, 128, 2);
}

TEST(Viewport, SpotAnglesAreFullConeAngles) {
    // A spot at the camera straight at a wall 5 away: with a penumbra of 0.5
    // the cone reaches tan(0.25) * 5 = 1.28 from the axis, not tan(0.5) * 5.
    // The wall is a fine grid, as lighting is worked out at the vertices.
    Stage s;
    auto wall = com::New<MeshBuilder>();
    constexpr int n = 40;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) wall->AddVertex(-4 + 0.2f * x, 4 - 0.2f * y, 0);
    std::vector<int32_t> data;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int a = y * (n + 1) + x;
            data.insert(data.end(), {4, a, a + 1, a + n + 2, a + n + 1});
        }
    data.push_back(0);
    int32_t first, count;
    wall->AddFacesIndexed(kAddFacesVerticesOnly, data, first, count);
    wall->GenerateNormals(0, 0);
    s.AddFrame()->AddVisual(wall.Get());
    auto spot = s.engine.CreateLightRGB(LightType::Spot, 1, 1, 1);
    spot->SetUmbra(0.3f);
    spot->SetPenumbra(0.5f);
    s.camera->AddLight(spot.Get());
    QImage img = s.Shoot();
    auto at = [&](float x) {
        Vector4 p = s.viewport->Transform({x, 0, 0});
        return PixelAt(img, int(std::lround(p.x / p.w)), 75).r;
    };
    EXPECT_GT(at(0), 200);
    EXPECT_GT(at(0.6f), 200);  // inside the umbra: tan(0.15) * 5 = 0.76
    EXPECT_EQ(at(1.6f), 0);
    EXPECT_EQ(at(2.2f), 0);
}

TEST(Device, SettingsAndKinds) {
    Engine engine;
    for (const char* kind : {"", "RGB", "HAL"})
        EXPECT_EQ(engine.CreateDeviceFromClipper(4, 3, kind)->GetHeight(), 3) << kind;
    EXPECT_EQ(ErrorOf([&] { engine.CreateDeviceFromClipper(4, 3, "Other"); }), err::BadValue);
    auto d = engine.CreateDeviceFromClipper(4, 3);
    EXPECT_EQ(d->GetQuality(), quality::Default);
    EXPECT_EQ(ErrorOf([&] { d->SetTextureQuality(TextureQuality(6)); }), err::BadValue);
    int updates = 0;
    d->SetUpdateHandler([&] { ++updates; });
    d->Update();
    EXPECT_EQ(updates, 1);
    // The surface is the device's own memory.
    d->Surface().setPixel(1, 1, 0xff123456u);
    EXPECT_EQ(d->GetImage().pixel(1, 1), 0xff123456u);
    EXPECT_EQ(d->GetDepth(1, 1), 1.0f);
    EXPECT_EQ(ErrorOf([&] { d->GetDepth(4, 0); }), err::BadIndex);

    auto camera = engine.CreateFrame();
    EXPECT_EQ(ErrorOf([&] { engine.CreateViewport(nullptr, camera.Get(), 0, 0, 4, 3); }),
              err::BadValue);
    EXPECT_EQ(ErrorOf([&] { engine.CreateViewport(d.Get(), nullptr, 0, 0, 4, 3); }), err::BadValue);
    auto v = engine.CreateViewport(d.Get(), camera.Get(), 0, 0, 4, 3);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(ErrorOf([&] { v->SetField(bad); }), err::BadValue);
        EXPECT_EQ(ErrorOf([&] { v->SetFront(bad); }), err::BadValue);
        EXPECT_EQ(ErrorOf([&] { v->SetBack(bad); }), err::BadValue);
    }
    EXPECT_EQ(ErrorOf([&] { v->SetProjection(ProjectionType(4)); }), err::BadValue);
}

TEST(Device, TextureQualitiesAllDrawTheTexture) {
    Stage s;
    auto quad = MakeQuad(1.5f, 4);
    quad->SetQuality(kUnlitSolid);
    auto tex = s.engine.CreateTexture(Checker(2, 0xffff0000u, 0xffff0000u, 8));
    tex->GenerateMIPMap();
    quad->SetTexture(tex.Get());
    s.AddFrame()->AddVisual(quad.Get());
    for (int q = 0; q <= 5; ++q) {
        s.device->SetTextureQuality(TextureQuality(q));
        EXPECT_EQ(PixelAt(s.Shoot(), 100, 75).r, 255) << q;
    }
    // A changed image is seen at the next render.
    tex->SetImage(Checker(2, 0xff0000ffu, 0xff0000ffu, 8));
    EXPECT_EQ(PixelAt(s.Shoot(), 100, 75).b, 255);
}

TEST(Robustness, BadGeometryAndEmptyViewportsDrawAndPickWithoutHarm) {
    Stage s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto bad = com::New<MeshBuilder>();
    std::vector<Vector> v = {{0, 0, 0},     {0, 0, 0},          {0, 0, 0},    // a point
                             {-1, 0, 0},    {0, 0, 0},          {1, 0, 0},    // a line
                             {nan, 0, 0},   {1, nan, 1},        {0, 1, nan},  // not numbers
                             {1e30f, 0, 0}, {-1e30f, 1e30f, 0}, {0, -1e30f, 1e30f},
                             {inf, 0, 1},   {0, -inf, 1},       {1, 1, inf}};
    std::vector<int32_t> data;
    for (int f = 0; f < 5; ++f) data.insert(data.end(), {3, 3 * f, 3 * f + 1, 3 * f + 2});
    data.insert(data.end(), {4, 0, 6, 9, 12, 0});
    bad->AddFaces(v, {}, data);
    bad->GenerateNormals(0, 0);
    bad->CreateFace();  // no corners at all
    auto tex = s.engine.CreateTexture(Checker(2, 0xffffffffu, 0xff000000u, 1));
    bad->SetTexture(tex.Get());
    auto holder = s.AddFrame();
    holder->AddVisual(bad.Get());
    s.AddLight(LightType::Point, 1);
    auto shadow = s.engine.CreateShadow(
        bad.Get(), s.engine.CreateLight(LightType::Point, ~0u).Get(), {0, -1, 0}, {0, 1, 0});
    holder->AddVisual(shadow.Get());
    for (int quality : {quality::Default, quality::FillWireframe, quality::FillPoints}) {
        bad->SetQuality(quality);
        s.Shoot();
    }
    s.viewport->Pick(100, 75);
    s.scene->RayPick(nullptr, {{0, 0, 1}, {0, 0, -5}}, 0);
    s.scene->RayPick(nullptr, {{0, 0, 1}, {0, 0, -5}}, 1);
    EXPECT_EQ(ErrorOf([&] {
                  s.scene->RayPick(nullptr, {{nan, 0, 1}, {0, 0, -5}}, 0);
              }),
              err::BadValue);

    // Empty and oversized viewports, an empty device.
    auto empty = s.engine.CreateDeviceFromClipper(0, 0);
    for (auto* device : {s.device.Get(), empty.Get()})
        for (auto rect : {std::array<int, 4>{0, 0, 0, 0},
                          {0, 0, 0, 50},
                          {-50, -50, 400, 400},
                          {190, 140, 100, 100}}) {
            auto vp =
                s.engine.CreateViewport(device, s.camera.Get(), rect[0], rect[1], rect[2], rect[3]);
            vp->Clear(clear::All);
            vp->Render(s.scene.Get());
            vp->Pick(0, 0);
            Vector4 p = vp->Transform({1, 2, 3});
            vp->InverseTransform(p);
        }
    // A camera scaled to nothing: nothing to draw, and no fault.
    s.camera->AddScale(CombineType::Before, 0, 0, 0);
    s.Shoot();
    s.viewport->Pick(100, 75);
}

TEST(Viewport, ShadowsFallFromTheLightsPlaceInTheRenderedHierarchy) {
    Stage s;
    auto floor = MakeQuad(3);
    floor->SetQuality(kUnlitSolid);
    auto ground = s.AddFrame();
    ground->AddRotation(CombineType::Replace, 1, 0, 0, 3.141593f / 2);
    ground->AddTranslation(CombineType::After, 0, -1, 0);
    ground->AddVisual(floor.Get());
    auto cube = MakeCube();
    cube->Scale(0.3f, 0.3f, 0.3f);
    auto holder = s.AddFrame();
    holder->AddVisual(cube.Get());
    auto sun = s.engine.CreateLightRGB(LightType::Directional, 1, 1, 1);
    auto shadow = s.engine.CreateShadow(cube.Get(), sun.Get(), {0, -1, 0}, {0, 1, 0});
    holder->AddVisual(shadow.Get());
    s.Look({0, 4, -4}, {0, -1, 1});
    auto red = [&](const Vector& p) {
        Vector4 q = s.viewport->Transform(p);
        return PixelAt(s.Shoot(), int(q.x / q.w), int(q.y / q.w)).r;
    };
    const Vector under{0.2f, -1, 0.25f}, beside{1.5f, -1, 0.25f};
    // The light is not in the scene yet: no shadow.
    EXPECT_EQ(red(under), 255);
    auto lightFrame = s.AddFrame();
    lightFrame->SetOrientation(s.scene.Get(), {0, -1, 0}, {0, 0, 1});
    lightFrame->AddLight(sun.Get());
    EXPECT_EQ(red(beside), 255);
    EXPECT_EQ(red(under), 0);  // solid
    shadow->SetOptions(1);
    EXPECT_NEAR(red(under), 128, 2);  // half transparent, one layer however the faces overlap
    // Turned aside, the light throws the shadow elsewhere.
    lightFrame->SetOrientation(s.scene.Get(), {1, -1, 0}, {0, 0, 1});
    EXPECT_EQ(red(under), 255);
}

TEST(Viewport, PicturesAreTheSameOnOneThreadOrMany) {
    Stage s(320, 240);
    auto cube = MakeSmoothCube(1, {0xffd9d9ffu, 0x80ff8040u});
    auto tex = s.engine.CreateTexture(Checker(4, 0xffffffffu, 0xff4080ffu, 4));
    cube->GetFace(0)->SetTexture(tex.Get());
    auto frame = s.AddFrame();
    frame->AddRotation(CombineType::Replace, 0, 1, 0, 0.6f);
    frame->AddVisual(cube.Get());
    s.AddLight(LightType::Ambient, 0.2f);
    s.AddLight(LightType::Directional, 1, {0.3f, -0.5f, 1});
    s.device->SetRenderThreads(1);
    QImage one = s.Shoot();
    s.device->SetRenderThreads(0);
    EXPECT_TRUE(one == s.Shoot());
}

// The renderer keeps its copy of a mesh between frames: each kind of change
// must still reach the picture, positions included.
TEST(Viewport, KeptMeshCopiesFollowEveryChange) {
    Stage s(40, 40);
    s.viewport->SetField(1);
    auto m = Square(s, 1, 0, CreateColorRGB(1, 0, 0), kUnlitSolid);
    auto material = com::New<Material>(0.0f);
    m->SetMaterial(material.Get());
    auto centre = [&] { return QColor(s.Shoot().pixel(20, 20)); };
    ASSERT_EQ(centre(), QColor(255, 0, 0));
    for (int32_t f = 0; f < m->GetFaceCount(); ++f) m->GetFace(f)->SetColorRGB(0, 0, 1);
    EXPECT_EQ(centre(), QColor(0, 0, 255)) << "face colour";
    // Positions alone: the square moves off the centre pixel.
    m->Translate(10, 0, 0);
    EXPECT_NE(centre(), QColor(0, 0, 255)) << "positions";
    m->Translate(-10, 0, 0);
    EXPECT_EQ(centre(), QColor(0, 0, 255)) << "positions back";
    m->SetQuality(quality::ShadeFlat | quality::LightOn | quality::FillSolid);
    s.AddLight(LightType::Ambient, 0);
    material->SetEmissive(0, 1, 0);
    EXPECT_EQ(centre(), QColor(0, 255, 0)) << "material";
}

// Normal values and positions alone are rewritten in the kept copy: the
// picture must be the one a copy made afresh gives, also where a normal turns
// zero (its corners then take their face's normal) or stops being zero.
TEST(Viewport, KeptMeshCopiesRewrittenInPlaceDrawAsFreshCopies) {
    // A bumped, smoothly lit sheet of n x n quads facing the camera.
    constexpr int n = 6;
    auto sheet = [] {
        auto m = com::New<MeshBuilder>();
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const float x = -1.5f + 3.0f * i / n, y = -1.5f + 3.0f * j / n;
                m->AddVertex(x, y, -0.6f * std::exp(-(x * x + y * y)));
            }
        std::vector<int32_t> data;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int32_t a = j * (n + 1) + i, up = a + n + 1;
                data.insert(data.end(), {4, up, up + 1, a + 1, a});
            }
        data.push_back(0);
        int32_t first, count;
        m->AddFacesIndexed(kAddFacesVerticesOnly, data, first, count);
        m->GenerateNormals(0, 0);
        m->SetColorRGB(0.9f, 0.7f, 0.4f);
        return m;
    };
    // The centre vertex of the sheet, as a drag step moves it, and the
    // normal of a vertex on the bump's slope.
    const int32_t centre = (n / 2) * (n + 1) + n / 2;
    auto slope = [&](const MeshBuilder& m) {
        for (const auto& face : m.GetFaces())
            for (const Corner& c : face->GetCorners())
                if (c.vertex == centre + 1) return c.normal;
        return -1;
    };
    struct Case {
        const char* what;
        std::function<void(MeshBuilder&)> before, change;
    } cases[] = {
        {"normals", nullptr,
         [](MeshBuilder& m) {
             std::vector<Vector> ns = m.Normals();
             for (size_t k = 0; k < ns.size(); ++k) ns[k].x += 0.4f * std::sin(float(k));
             m.SetNormals(0, int32_t(ns.size()), ns.data());
         }},
        {"positions and normals", nullptr,
         [&](MeshBuilder& m) {
             m.SetVertex(centre, 0.2f, 0.1f, -1.2f);
             for (int32_t k = 0; k < m.GetNormalCount(); ++k) {
                 Vector v = m.GetNormal(k);
                 m.SetNormal(k, v.x, v.y + 0.3f, v.z);
             }
         }},
        {"a normal turns zero", nullptr, [&](MeshBuilder& m) { m.SetNormal(slope(m), 0, 0, 0); }},
        {"a zero normal gets a value", [&](MeshBuilder& m) { m.SetNormal(slope(m), 0, 0, 0); },
         [&](MeshBuilder& m) { m.SetNormal(slope(m), 0.2f, 0.1f, -1); }},
        {"positions beside a zero normal", [&](MeshBuilder& m) { m.SetNormal(slope(m), 0, 0, 0); },
         [&](MeshBuilder& m) { m.SetVertex(centre, 0.2f, 0.1f, -1.2f); }},
    };
    auto stage = [](MeshBuilder& m) {
        auto s = std::make_unique<Stage>(120, 120);
        s->AddFrame()->AddVisual(&m);
        s->AddLight(LightType::Ambient, 0.2f);
        s->AddLight(LightType::Directional, 1, {0.4f, -0.3f, 1});
        return s;
    };
    for (const Case& c : cases) {
        auto kept = sheet(), fresh = sheet();
        if (c.before) c.before(*kept), c.before(*fresh);
        auto s = stage(*kept);
        const QImage before = s->Shoot();
        c.change(*kept);
        c.change(*fresh);
        const QImage inPlace = s->Shoot();
        EXPECT_FALSE(inPlace == before) << c.what << ": the change must show";
        EXPECT_TRUE(inPlace == stage(*fresh)->Shoot()) << c.what;
    }
}

TEST(Device, TheGlDeviceDrawsLikeTheSoftwareOneAndReportsWhatItCannotDraw) {
    Engine engine;
    REQUIRE_OUTSIDE(engine.ProbeGlDevice().state == GlDeviceProbe::State::Ready,
                    "an OpenGL context");
    auto cube = MakeSmoothCube(1, {0xffd9d9ffu});
    auto shoot = [&](const char* kind, int width, int height) {
        auto device = engine.CreateDeviceFromClipper(width, height, kind);
        auto scene = engine.CreateFrame();
        auto camera = engine.CreateFrame(scene.Get());
        camera->SetPosition(scene.Get(), 0, 0, -5);
        auto light = engine.CreateLightRGB(LightType::Ambient, 1, 1, 1);
        scene->AddLight(light.Get());
        engine.CreateFrame(scene.Get())->AddVisual(cube.Get());
        auto view = engine.CreateViewport(device.Get(), camera.Get(), 0, 0, width, height);
        view->Clear(clear::Target | clear::ZBuffer);
        const int32_t error = ErrorOf([&] { view->Render(scene.Get()); });
        return std::pair{error, device->GetImage()};
    };
    // The same cube in the middle, the same corners empty.
    const auto [softError, soft] = shoot("HAL", 64, 48);
    const auto [glError, gl] = shoot(Engine::kGlDevice, 64, 48);
    ASSERT_EQ(softError, 0);
    ASSERT_EQ(glError, 0);
    EXPECT_NE(soft.pixel(32, 24), soft.pixel(1, 1));
    EXPECT_EQ(gl.pixel(32, 24), soft.pixel(32, 24));
    EXPECT_EQ(gl.pixel(1, 1), soft.pixel(1, 1));
    // Wider than any GL framebuffer may be: the render fails as an error of
    // the engine, and the picture stays as it was cleared.
    const auto [wideError, wide] = shoot(Engine::kGlDevice, 70000, 2);
    EXPECT_EQ(wideError, err::DeviceFailed);
    EXPECT_EQ(wide.pixel(35000, 1), wide.pixel(0, 0));
    // The failure stays with that device.
    EXPECT_EQ(shoot(Engine::kGlDevice, 64, 48).first, 0);
}
