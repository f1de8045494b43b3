// Devices, viewports and picks through the engine's renderer, with scenes
// built only through the library's members. Set SG_UPDATE_GOLDENS=1 to
// rewrite the reference image (then look at it before keeping it).
#include <rm/testing/GoldenImage.h>
#include "ZintraSG/testing/TestSupport.h"

#include <rm/Device.h>

#include <cmath>

using namespace ZintraSG;
using sgtest::ErrorOf;

namespace {

constexpr float kPi = 3.14159265f;

// Direct3D's identifiers of its device kinds.
const com::Guid kRGB{0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const com::Guid kHAL{0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
const com::Guid kTnLHal{
    0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
const com::Guid kRamp{0xF2086B20, 0x259F, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

// The engine's device under a library device: its picture and settings.
com::Ref<rm::Device> EngineDevice(const com::Ref<ZintraDevice2>& device) {
    com::Ref<com::Object> d3d;
    device->GetDirect3DDevice2(d3d);
    return com::As<rm::Device>(d3d);
}

class RenderTest : public sgtest::SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        root = sg->CreateGroup(com::Nothing);
        camera = sg->CreateGroup(root);
    }
    void TearDown() override {
        device = com::Nothing;
        root = camera = com::Nothing;
        SceneGraphTest::TearDown();
    }

    com::Ref<ZintraObject2> LoadObject(const std::string& file, const com::Ref<ZintraGroup2>& in) {
        auto object = sg->CreateObject();
        object->Load("data/" + file);
        in->AddObject(object);
        return object;
    }
    com::Ref<ZintraViewport2> View(int32_t width, int32_t height) {
        device = sg->CreateDeviceFromClipper(com::Nothing, kRGB, width, height);
        return sg->CreateViewport(device, camera, 0, 0, width, height);
    }

    com::Ref<ZintraGroup2> root, camera;
    com::Ref<ZintraDevice2> device;
};

// The pick scene: the camera at z = -6 looks along +z at a cube at the
// origin (group far); a pyramid (group near, a child of far) stands in front
// of it at z = -2.5. Far is turned half round, so the cube shows its back
// side (face 1) and the pyramid its back side (face 2).
class PickScene : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        camera->SetPosition(root, 0, 0, -6);
        far = sg->CreateGroup(root);
        far->AddRotation(ZGXCombineReplace, 0, 1, 0, kPi);
        near = sg->CreateGroup(far);
        near->SetPosition(root, 0, 0, -2.5f);
        cube = LoadObject("cube.x", far);
        pyramid = LoadObject("pyramid.x", near);
        viewport = View(120, 90);
    }
    void TearDown() override {
        far = near = com::Nothing;
        cube = pyramid = com::Nothing;
        viewport = com::Nothing;
        RenderTest::TearDown();
    }

    // The pixel that shows a world point.
    std::pair<int32_t, int32_t> PixelOf(const ZGXVector& world) {
        RMVector4D s;
        viewport->Transform(s, world);
        return {int32_t(std::floor(s.x / s.w)), int32_t(std::floor(s.y / s.w))};
    }

    com::Ref<ZintraGroup2> far, near;
    com::Ref<ZintraObject2> cube, pyramid;
    com::Ref<ZintraViewport2> viewport;
};

template <class Desc>
struct PickResult {
    com::Ref<ZintraObject2> object;
    std::vector<com::Ref<ZintraGroup2>> path;
    Desc desc;
};

// Hit index of a pick array, with its frame path as a plain list.
template <class Desc, class Array>
PickResult<Desc> HitOf(Array& picks, int32_t index) {
    PickResult<Desc> r;
    com::Ref<ZintraGroupArray> path;
    picks.GetPick(index, r.object, path, r.desc);
    for (int32_t i = 0; i < path->GetSize(); ++i) r.path.push_back(path->GetElement(i));
    return r;
}

}  // namespace

TEST(RenderBridge, ViewportRenderMatchesTheGoldenImage) {
    // A cube with six face colours, turned to show three sides, and an
    // orange pyramid in front of its lower right corner, placed through a
    // child group, under an ambient and a directional light from the upper
    // left, on a dark blue background.
    auto sg = com::New<ZintraSceneGraph>();
    auto root = sg->CreateGroup(com::Nothing);
    root->SetSceneBackgroundRGB(0.12f, 0.12f, 0.2f);
    auto camera = sg->CreateGroup(root);
    camera->SetPosition(root, 0, 0.5f, -6);
    camera->SetOrientation(root, 0, -0.08f, 1, 0, 1, 0);
    root->AddLight(sg->CreateLightRGB(rm::LightType::Ambient, 0.25f, 0.25f, 0.25f));
    auto sun = sg->CreateGroup(root);
    sun->SetOrientation(root, 1, -1, 1, 0, 1, 0);
    sun->AddLight(sg->CreateLightRGB(rm::LightType::Directional, 1, 1, 1));

    auto body = sg->CreateGroup(root);
    body->SetPosition(root, -0.9f, 0, 0.5f);
    body->AddRotation(ZGXCombineReplace, 0, 1, 0, 0.6f);
    body->AddRotation(ZGXCombineAfter, 1, 0, 0, -0.5f);
    auto cube = sg->CreateObject();
    cube->Load("data/cube.x");
    body->AddObject(cube);
    // The pyramid's group hangs below the turned body but is placed and
    // turned relative to the root.
    auto satellite = sg->CreateGroup(body);
    satellite->SetPosition(root, 1.0f, -0.4f, -1.2f);
    satellite->SetOrientation(root, 0, 0, 1, 0, 1, 0);
    satellite->AddRotation(ZGXCombineBefore, 0, 1, 0, -0.6f);
    auto pyramid = sg->CreateObject();
    pyramid->Load("data/pyramid.x");
    satellite->AddObject(pyramid);

    auto device = sg->CreateDeviceFromClipper(com::Nothing, {}, 200, 150);
    auto viewport = sg->CreateViewport(device, camera, 0, 0, 200, 150);
    viewport->Clear(rm::clear::All);
    viewport->Render(root);
    device->Update();
    EXPECT_EQ(rmtest::CompareWithReference(EngineDevice(device)->GetImage(), "two_solids",
                                           "scenegraph", "SG_UPDATE_GOLDENS", 3),
              "");

    viewport = com::Nothing;
    device = com::Nothing;
    root = camera = sun = body = satellite = com::Nothing;
    cube = pyramid = com::Nothing;
    for (int i = 0; i < 3; ++i) sg->CollectGarbage();
}

TEST_F(PickScene, ViewportPickListsTheGroupsObjectsAndFacesNearestFirst) {
    // Straight ahead: the pyramid's side, then the cube's.
    auto [cx, cy] = PixelOf({0, 0, -2.5f});
    auto picks = viewport->Pick(root, cx, cy);
    ASSERT_EQ(picks->GetSize(), 2);
    auto first = HitOf<RMPickDesc>(*picks, 0), second = HitOf<RMPickDesc>(*picks, 1);
    EXPECT_EQ(first.object, pyramid);
    EXPECT_EQ(first.path, (std::vector<com::Ref<ZintraGroup2>>{root, far, near}));
    EXPECT_EQ(first.desc.faceIndex, 2);
    EXPECT_EQ(second.object, cube);
    EXPECT_EQ(second.path, (std::vector<com::Ref<ZintraGroup2>>{root, far}));
    EXPECT_EQ(second.desc.faceIndex, 1);
    EXPECT_NEAR(first.desc.position.x, float(cx), 1);
    EXPECT_NEAR(first.desc.position.y, float(cy), 1);
    EXPECT_LT(first.desc.position.z, second.desc.position.z);

    // Near the cube's corner the pyramid, narrow at that height, is missed.
    auto [ex, ey] = PixelOf({-0.8f, 0.8f, -1});
    picks = viewport->Pick(root, ex, ey);
    ASSERT_EQ(picks->GetSize(), 1);
    EXPECT_EQ(HitOf<RMPickDesc>(*picks, 0).object, cube);

    // Beside everything: no hits.
    EXPECT_EQ(viewport->Pick(root, 1, 1)->GetSize(), 0);
}

TEST_F(PickScene, ViewportPickMatchesTheScreenPointOfTransform) {
    // The picked screen point, turned back into the world, lies on the
    // cube's side that faces the camera (z = -1).
    auto [x, y] = PixelOf({0.6f, 0.7f, -1});
    auto picks = viewport->Pick(root, x, y);
    ASSERT_EQ(picks->GetSize(), 1);
    auto hit = HitOf<RMPickDesc>(*picks, 0);
    ZGXVector world;
    viewport->InverseTransform(world,
                               {hit.desc.position.x, hit.desc.position.y, hit.desc.position.z, 1});
    EXPECT_NEAR(world.Z, -1, 1e-3);
    EXPECT_NEAR(world.x, 0.6f, 0.1f);
    EXPECT_NEAR(world.Y, 0.7f, 0.1f);
}

TEST_F(PickScene, RayPickListsHitsNearestFirstInTheRelativeGroupsCoordinates) {
    // Along the view axis, each visual once at its nearest face.
    auto picks = far->RayPick(root, {{0, 0, 1}, {0, 0, -10}}, rm::raypick::IgnoreFurtherPrimitives);
    ASSERT_EQ(picks->GetSize(), 2);
    auto first = HitOf<RMPickDesc2>(*picks, 0), second = HitOf<RMPickDesc2>(*picks, 1);
    EXPECT_EQ(first.object, pyramid);
    EXPECT_EQ(first.path, (std::vector<com::Ref<ZintraGroup2>>{root, far, near}));
    EXPECT_EQ(first.desc.faceIndex, 2);
    EXPECT_NEAR(first.desc.position.z, -2.85f, 1e-3);
    EXPECT_EQ(second.object, cube);
    EXPECT_EQ(second.desc.faceIndex, 1);
    EXPECT_NEAR(second.desc.position.z, -1, 1e-3);

    // The same ray given in near's coordinates (turned half round, at
    // z = -2.5): positions come back in those coordinates.
    picks = far->RayPick(near, {{0, 0, -1}, {0, 0, 7.5f}}, rm::raypick::IgnoreFurtherPrimitives);
    ASSERT_EQ(picks->GetSize(), 2);
    EXPECT_NEAR(HitOf<RMPickDesc2>(*picks, 0).desc.position.z, 0.35f, 1e-3);
    EXPECT_NEAR(HitOf<RMPickDesc2>(*picks, 1).desc.position.z, -1.5f, 1e-3);

    // Only the subtree of the group asked is searched.
    picks = near->RayPick(root, {{0, 0, 1}, {0, 0, -10}}, rm::raypick::IgnoreFurtherPrimitives);
    ASSERT_EQ(picks->GetSize(), 1);
    EXPECT_EQ(HitOf<RMPickDesc2>(*picks, 0).object, pyramid);
}

TEST_F(RenderTest, DevicesAreMadeForTheKnownDeviceKindsOnly) {
    for (const com::Guid& kind : {com::Guid{}, kRGB, kHAL, kTnLHal}) {
        SCOPED_TRACE(kind.ToString());
        auto made = sg->CreateDeviceFromClipper(com::Nothing, kind, 8, 6);
        ASSERT_TRUE(EngineDevice(made));
        EXPECT_EQ(EngineDevice(made)->GetWidth(), 8);
    }
    std::string source;
    EXPECT_EQ(ErrorOf([&] { sg->CreateDeviceFromClipper(com::Nothing, kRamp, 8, 6); }, &source),
              rm::err::BadValue);
    EXPECT_EQ(source, kSource);
}

TEST_F(RenderTest, ADeviceFromASurfaceDrawsOverTheImage) {
    QImage back(40, 30, QImage::Format_RGB32);
    back.fill(qRgb(10, 200, 30));
    auto made = sg->CreateDeviceFromSurface(kHAL, com::Nothing, com::New<RMSurface>(back), 0);
    auto engineDevice = EngineDevice(made);
    ASSERT_TRUE(engineDevice);
    EXPECT_EQ(engineDevice->GetImage().pixel(5, 5), qRgb(10, 200, 30));

    // A viewport on its left half clears that half to the background only.
    root->SetSceneBackgroundRGB(1, 0, 0);
    auto viewport = sg->CreateViewport(made, camera, 0, 0, 20, 30);
    viewport->Clear(rm::clear::All);
    viewport->Render(root);
    const QImage picture = engineDevice->GetImage();
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(30, 5), qRgb(10, 200, 30));

    EXPECT_EQ(ErrorOf([&] { sg->CreateDeviceFromSurface({}, com::Nothing, com::Nothing, 0); }),
              rm::err::BadValue);
}

TEST_F(RenderTest, ValuesTheEngineRejectsRaiseWithTheMembersSource) {
    auto viewport = View(16, 12);
    std::string source;
    EXPECT_EQ(ErrorOf([&] { viewport->SetProjection(9); }, &source), rm::err::BadValue);
    EXPECT_EQ(source, kSource);
    EXPECT_EQ(ErrorOf([&] { viewport->SetBack(-1); }), rm::err::BadValue);
    // The device's members pass the engine's error on untouched.
    EXPECT_EQ(ErrorOf([&] { device->SetTextureQuality(9); }, &source), rm::err::BadValue);
    EXPECT_EQ(source, rm::kErrorSource);
    device->SetTextureQuality(int32_t(rm::TextureQuality::MipLinear));
    EXPECT_EQ(EngineDevice(device)->GetTextureQuality(), rm::TextureQuality::MipLinear);
}

TEST_F(RenderTest, CullModeReachesTheEnginesDevice) {
    View(8, 8);
    for (int32_t mode : {1, 2, 3}) {
        device->SetCullMode(mode);
        EXPECT_EQ(int32_t(EngineDevice(device)->GetCullMode()), mode);
    }
    EXPECT_NE(ErrorOf([&] { device->SetCullMode(7); }), 0);
    EXPECT_EQ(EngineDevice(device)->GetCullMode(), rm::CullMode::CounterClockwise);
}
