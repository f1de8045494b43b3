#include "rm/Engine.h"
#include "rm/Errors.h"

#include "Expect.h"
#include "MeshFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace rm;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

TEST(AppearanceTest, LightsKeepEightBitColourAndTheirParameters) {
    Engine e;
    auto l = e.CreateLightRGB(LightType::Spot, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ(l->GetType(), LightType::Spot);
    EXPECT_EQ(l->GetColor(), 0xFFFF8000u);
    EXPECT_FLOAT_EQ(ColorGetGreen(l->GetColor()), 128 / 255.0f);
    EXPECT_EQ(l->GetConstantAttenuation(), 1);
    EXPECT_EQ(l->GetLinearAttenuation(), 0);
    EXPECT_EQ(l->GetQuadraticAttenuation(), 0);
    EXPECT_EQ(l->GetRange(), 256);
    EXPECT_FLOAT_EQ(l->GetUmbra(), 0.4f);
    EXPECT_FLOAT_EQ(l->GetPenumbra(), 0.5f);
    l->SetLinearAttenuation(0.25f);
    l->SetRange(2.5f);
    l->SetUmbra(0.1f);
    l->SetAppData(1261);
    EXPECT_EQ(l->GetLinearAttenuation(), 0.25f);
    EXPECT_EQ(l->GetRange(), 2.5f);
    EXPECT_EQ(l->GetUmbra(), 0.1f);
    EXPECT_EQ(l->GetAppData(), 1261);
    EXPECT_EQ(e.CreateLight(LightType::Ambient, 0x80102030)->GetColor(), 0x80102030u);
}

TEST(AppearanceTest, MaterialDefaultsAndValues) {
    Engine e;
    auto m = e.CreateMaterial(12.5f);
    EXPECT_EQ(m->GetPower(), 12.5f);
    for (ColorRGB c : {m->GetEmissive(), m->GetSpecular(), m->GetAmbient()}) {
        EXPECT_EQ(c.r, 0);
        EXPECT_EQ(c.g, 0);
        EXPECT_EQ(c.b, 0);
    }
    m->SetSpecular(0.1f, 0.2f, 0.3f);
    m->SetAmbient(0.2f, 0.3f, 0.4f);
    m->SetName("shiny");
    EXPECT_EQ(m->GetSpecular().b, 0.3f);
    EXPECT_EQ(m->GetAmbient().r, 0.2f);
    EXPECT_EQ(m->GetName(), "shiny");
}

TEST(AppearanceTest, TexturesLoadAlongSearchPathsAndMakeMipMaps) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(qRgb(200, 100, 50));
    img.setPixel(0, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(img.save(dir.filePath("wood.png")));
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();

    Engine e;
    EXPECT_EQ(ErrorOf([&] { e.LoadTexture("wood.png"); }), err::FileNotFound);
    e.AddSearchPath(dir.path().toStdString());
    auto t = e.LoadTexture("wood.png");
    EXPECT_EQ(t->GetName(), "wood.png");
    EXPECT_EQ(t->GetWidth(), 4);
    EXPECT_EQ(t->GetHeight(), 2);
    EXPECT_EQ(t->GetImage().pixel(1, 0), qRgb(200, 100, 50));
    EXPECT_EQ(ErrorOf([&] { e.LoadTexture("junk.png"); }), err::BadFile);
    // A folder comes again for every object loaded from it; it is listed once.
    e.AddSearchPath("/elsewhere/");
    e.AddSearchPath(dir.path().toStdString());
    e.AddSearchPath("/elsewhere/");
    EXPECT_EQ(e.GetSearchPaths(),
              (std::vector<std::string>{dir.path().toStdString(), "/elsewhere/"}));
    EXPECT_EQ(e.LoadTexture("wood.png")->GetWidth(), 4);
    // Names written on Windows use backslashes.
    ASSERT_TRUE(QDir(dir.path()).mkdir("maps"));
    ASSERT_TRUE(img.save(dir.filePath("maps/bark.png")));
    EXPECT_EQ(e.LoadTexture("maps\\bark.png")->GetName(), "maps\\bark.png");

    t->GenerateMIPMap();
    const auto& levels = t->GetMipMaps();
    ASSERT_EQ(levels.size(), 3u);  // 4x2, 2x1, 1x1
    EXPECT_EQ(levels[1].size(), QSize(2, 1));
    EXPECT_EQ(levels[2].size(), QSize(1, 1));
    EXPECT_EQ(qRed(levels[1].pixel(0, 0)), (0 + 200 * 3) / 4);  // box filter
    t->SetImage(img);
    EXPECT_TRUE(t->GetMipMaps().empty());

    auto mem = e.CreateTexture(img);
    EXPECT_EQ(mem->GetImage().format(), QImage::Format_RGB32);
}

TEST(AppearanceTest, WrapsComputeTextureCoordinates) {
    struct Case {
        WrapType type;
        Vector vertex;
        float u, v;
    } cases[] = {
        // origin (0,0,0), +Z forward, +Y up; scale 0.5, offset -0.5
        {WrapType::Flat, {1, 1, 7}, 0.5f * 1 + 0.5f, -0.5f * 1 + 0.5f},
        {WrapType::Flat, {-1, -1, 0}, 0.0f, 1.0f},
        {WrapType::Cylinder, {1, 3, 0}, 0.5f * 0.25f + 0.5f, -0.5f * 3 + 0.5f},  // a = 90 degrees
        {WrapType::Cylinder, {0, 0, -1}, 0.5f * 0.5f + 0.5f, 0.5f},
        {WrapType::Sphere, {0, 1, 0}, 0.5f, 0.5f},  // the top: b = 0
        {WrapType::Sphere, {-1, 0, 0}, 0.5f * 0.75f + 0.5f, 0.5f * 0.5f + 0.5f},
    };
    for (const auto& c : cases) {
        Wrap w(c.type, nullptr, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, -0.5f, -0.5f, 0.5f, 0.5f);
        MeshBuilder m;
        m.AddVertex(c.vertex.x, c.vertex.y, c.vertex.z);
        w.Apply(m);
        float u, v;
        m.GetTextureCoordinates(0, u, v);
        EXPECT_NEAR(u, c.u, 1e-6f) << int(c.type) << " at " << c.vertex.x << "," << c.vertex.y;
        EXPECT_NEAR(v, c.v, 1e-6f) << int(c.type) << " at " << c.vertex.x << "," << c.vertex.y;
    }
}

TEST(AppearanceTest, ChromeWrapFollowsNormalsAndRelativeWrapFollowsFrames) {
    auto cube = MakeCube();
    Wrap chrome(WrapType::Chrome, nullptr, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0, 0, 1, 1);
    chrome.Apply(*cube);
    float u, v;
    // Vertex 7 at (1,1,1): normal sum along (1,1,1).
    cube->GetTextureCoordinates(7, u, v);
    const float n = 1 / std::sqrt(3.0f);
    EXPECT_NEAR(u, (n + 1) / 2, 1e-6f);
    EXPECT_NEAR(v, (1 - n) / 2, 1e-6f);

    // A flat wrap placed by a frame, applied to a mesh in another frame.
    Engine e;
    auto scene = e.CreateFrame();
    auto wrapFrame = e.CreateFrame(scene.Get());
    wrapFrame->SetPosition(nullptr, 10, 0, 0);
    auto meshFrame = e.CreateFrame(scene.Get());
    meshFrame->SetPosition(nullptr, 12, 3, 0);
    auto w =
        e.CreateWrap(WrapType::Flat, wrapFrame.Get(), {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0, 0, 1, 1);
    MeshBuilder m;
    m.AddVertex(0, 0, 0);
    w->ApplyRelative(meshFrame.Get(), m);
    m.GetTextureCoordinates(0, u, v);
    EXPECT_NEAR(u, 2, 1e-5f);
    EXPECT_NEAR(v, -3, 1e-5f);
    w->Apply(m);  // the vertex taken in the wrap frame's own space
    m.GetTextureCoordinates(0, u, v);
    EXPECT_NEAR(u, 0, 1e-6f);
}

TEST(AppearanceTest, ShadowsFlattenTheMeshAlongTheLight) {
    Engine e;
    auto cube = MakeCube();
    auto point = e.CreateLight(LightType::Point, 0xFFFFFFFF);
    auto s = e.CreateShadow(cube.Get(), point.Get(), {0, -2, 0}, {0, 3, 0});
    s->SetOptions(1);
    Matrix4 lightAt = MatrixTranslation(0, 4, 0);
    auto flat = s->Project(MatrixIdentity(), lightAt);
    ASSERT_EQ(flat->GetFaceCount(), 6);
    // (1,1,1) seen from (0,4,0) lands on y = -2 at twice its distance: (2,-2,2).
    EXPECT_VEC_NEAR(flat->GetVertex(7), (Vector{2, -2, 2}), 1e-5f);
    EXPECT_VEC_NEAR(flat->GetVertex(0), (Vector{-1.2f, -2, -1.2f}), 1e-5f);
    EXPECT_EQ(flat->GetFace(0)->GetColor(), 0x80000000u);

    auto sun = e.CreateLight(LightType::Directional, 0xFFFFFFFF);
    auto s2 = e.CreateShadow(cube.Get(), sun.Get(), {0, -2, 0}, {0, 1, 0});
    // A light frame turned to shine straight down along -Y, with a mesh moved by (5,0,0).
    Matrix4 down = MatrixRotation({1, 0, 0}, kPi / 2);
    auto flat2 = s2->Project(MatrixTranslation(5, 0, 0), down);
    EXPECT_VEC_NEAR(flat2->GetVertex(7), (Vector{6, -2, 1}), 1e-5f);
    EXPECT_EQ(flat2->GetFace(0)->GetColor(), 0xFF000000u);

    EXPECT_EQ(ErrorOf([&] { e.CreateShadow(cube.Get(), nullptr, {}, {0, 1, 0}); }), err::BadValue);
    EXPECT_EQ(ErrorOf([&] {
                  e.CreateShadow(cube.Get(), sun.Get(), {}, {0, 0, 0});
              }),
              err::BadValue);
}

TEST(AppearanceTest, AppDataOnEveryKindOfObject) {
    Engine e;
    std::vector<com::Ref<Object>> objects = {e.CreateFrame(),
                                             e.CreateMeshBuilder(),
                                             e.CreateMaterial(0),
                                             e.CreateTexture({}),
                                             e.CreateLight(LightType::Point, 0),
                                             e.CreateAnimation(),
                                             e.CreateAnimationSet()};
    int32_t i = 1;
    for (auto& o : objects) o->SetAppData(i++ * 100 + 7);
    i = 1;
    for (auto& o : objects) EXPECT_EQ(o->GetAppData(), i++ * 100 + 7);
}
