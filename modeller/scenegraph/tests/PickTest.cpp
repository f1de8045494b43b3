#include "ZintraSG/modConvertData.h"
#include "ZintraSG/testing/TestSupport.h"

using namespace ZintraSG;
using sgtest::ErrorOf;

namespace {

// Records what the library hands the renderer and answers with set hits.
struct FakeBackend : RenderBackend {
    struct Device : RMDevice {
        int32_t quality = 0;
        // Stays empty in these tests, which makes GetDirect3DDevice2 take its raising path.
        com::Ref<com::Object> d3d;
        void SetQuality(int32_t q) override { quality = q; }
        void Update() override {}
        void SetTextureQuality(int32_t) override {}
        void SetRenderMode(int32_t) override {}
        void SetCullMode(int32_t) override {}
        com::Ref<com::Object> GetDirect3DDevice2() override {
            if (!d3d) com::Raise(5, "rm");
            return d3d;
        }
    };
    struct Viewport : RMViewport {
        // Not owned: the backend has to outlive each viewport it makes, because Render, Pick and
        // SetField reach through this pointer.
        FakeBackend* owner;
        explicit Viewport(FakeBackend* o) : owner(o) {}
        void Clear(int32_t) override {}
        void Render(rm::Frame& scene) override { owner->rendered = &scene; }
        void Transform(RMVector4D& d, const rm::Vector& s) override { d = {s.x, s.y, s.z, 1}; }
        // Divides by w, so w must not be zero: {2, 4, 6, 2} becomes {1, 2, 3}.
        void InverseTransform(rm::Vector& d, const RMVector4D& s) override {
            d = {s.x / s.w, s.y / s.w, s.z / s.w};
        }
        // The pixel is ignored; the answer is whatever hits the test has stored by the time of the
        // call.
        com::Ref<RMPickedArray> Pick(int32_t, int32_t) override {
            return com::New<RMHitVector<RMPickDesc>>(owner->viewportHits);
        }
        void SetProjection(int32_t) override {}
        void SetBack(float) override {}
        void SetFront(float) override {}
        void SetField(float f) override { owner->field = f; }
    };

    com::Ref<RMDevice> CreateDeviceFromClipper(const com::Ref<com::Object>&, const com::Guid&,
                                               int32_t, int32_t) override {
        return com::New<Device>();
    }
    com::Ref<RMDevice> CreateDeviceFromSurface(const com::Guid&, const com::Ref<com::Object>&,
                                               const com::Ref<com::Object>&,
                                               int32_t flags) override {
        surfaceFlags = flags;
        return com::New<Device>();
    }
    com::Ref<RMViewport> CreateViewport(RMDevice&, rm::Frame* c, int32_t, int32_t, int32_t,
                                        int32_t) override {
        camera = c;
        return com::New<Viewport>(this);
    }
    // Frames are kept as bare addresses, enough to compare identity afterwards, while direction
    // and position are stored as values because the caller's may be gone by then.
    com::Ref<RMPicked2Array> RayPick(rm::Frame& frame, const rm::Frame* ref,
                                     const rm::Vector& direction, const rm::Vector& position,
                                     int32_t flags) override {
        pickedFrame = &frame;
        pickRef = ref;
        rayDirection = direction;
        rayPosition = position;
        rayFlags = flags;
        return com::New<RMHitVector<RMPickDesc2>>(rayHits);
    }

    // Starts at a value no test passes, so an expected 0 or 7 proves that the call really arrived.
    int32_t surfaceFlags = -1;
    rm::Frame* camera = nullptr;
    rm::Frame* rendered = nullptr;
    float field = 0;
    rm::Frame* pickedFrame = nullptr;
    const rm::Frame* pickRef = nullptr;
    rm::Vector rayDirection, rayPosition;
    int32_t rayFlags = 0;
    std::vector<RMHit<RMPickDesc>> viewportHits;
    std::vector<RMHit<RMPickDesc2>> rayHits;
};

class PickTest : public sgtest::SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        backend = std::make_shared<FakeBackend>();
        previousBackend = SetRenderBackend(backend);
        // scene: root -> a (object oa) -> b (object ob); elsewhere: other.
        root = sg->CreateGroup(com::Nothing);
        a = sg->CreateGroup(root);
        b = sg->CreateGroup(a);
        oa = sg->CreateObject();
        ob = sg->CreateObject();
        a->AddObject(oa);
        b->AddObject(ob);
        other = sg->CreateGroup(com::Nothing);
    }
    // Groups and objects are released before the base class tears down, so this fixture no longer
    // holds on to parts of the scene at that point.
    void TearDown() override {
        SetRenderBackend(previousBackend);
        root = a = b = other = com::Nothing;
        oa = ob = com::Nothing;
        SceneGraphTest::TearDown();
    }
    // Builds a hit as the engine would report it: the path is given as wrappers, outermost first,
    // but stored as bare frames, so the library has to find the wrappers again. Path entries must
    // not be Nothing.
    template <class Desc>
    static RMHit<Desc> Hit(const com::Ref<rm::MeshBuilder>& visual,
                           std::vector<com::Ref<ZintraGroup2>> path, Desc desc = {}) {
        RMHit<Desc> h;
        h.visual = visual;
        for (auto& g : path) h.frames.push_back(g->RMFrame());
        h.desc = desc;
        return h;
    }

    std::shared_ptr<FakeBackend> backend;
    std::shared_ptr<RenderBackend> previousBackend;
    com::Ref<ZintraGroup2> root, a, b, other;
    com::Ref<ZintraObject2> oa, ob;
};

}  // namespace

TEST_F(PickTest, LookupsFindTheExistingWrappersBelowTheScene) {
    using namespace modConvertData;
    EXPECT_EQ(RMToObject(ob->CurrentMeshBuilder().Get(), root), ob);
    // The search runs downwards from the given scene: oa hangs on a, which is b's parent, so
    // starting at b misses it.
    EXPECT_EQ(RMToObject(oa->CurrentMeshBuilder().Get(), b), com::Nothing);
    // Only the current builder counts.
    EXPECT_EQ(RMToObject(ob->RenderMeshBuilder().Get(), root), com::Nothing);
    EXPECT_EQ(RMToObject(ob->VisualMeshBuilder().Get(), root), com::Nothing);

    auto unwrapped = com::New<rm::Frame>();
    // A frame that yields no wrapper keeps its slot as Nothing, so four frames give four entries
    // and the indices still match the engine's path.
    auto groups = RMToGroups(root, {root->RMFrame(), other->RMFrame(), b->RMFrame(), unwrapped});
    ASSERT_EQ(groups->GetSize(), 4);
    EXPECT_EQ(groups->GetElement(0), root);
    EXPECT_EQ(groups->GetElement(1), com::Nothing);  // wrapped, but not below root
    EXPECT_EQ(groups->GetElement(2), b);
    EXPECT_EQ(groups->GetElement(3), com::Nothing);

    EXPECT_EQ(ErrorOf([&] { RMToObject(nullptr, com::Nothing); }), com::err::ObjectVariableNotSet);
}

TEST_F(PickTest, RayPickMapsHitsBelowTheRelativeGroupsScene) {
    RMPickDesc2 desc;
    desc.faceIndex = 3;
    desc.tu = 0.25f;
    // Both hits share one path and differ in their builder: the first should resolve to ob, the
    // second should not.
    backend->rayHits = {Hit<RMPickDesc2>(ob->CurrentMeshBuilder(), {root, a, b}, desc),
                        Hit<RMPickDesc2>(ob->RenderMeshBuilder(), {root, a, b})};
    // Direction comes first, then position, as the recorded values below confirm.
    ZGXRay ray{{0, 0, 1}, {1, 2, -5}};
    auto picks = a->RayPick(b, ray, 2);
    EXPECT_EQ(backend->pickedFrame, a->RMFrame().Get());
    EXPECT_EQ(backend->pickRef, b->RMFrame().Get());
    EXPECT_EQ(backend->rayDirection.z, 1);
    EXPECT_EQ(backend->rayPosition.x, 1);
    EXPECT_EQ(backend->rayFlags, 2);
    EXPECT_EQ(picks->Scene(), root);  // the relative group's topmost ancestor
    ASSERT_EQ(picks->GetSize(), 2);

    com::Ref<ZintraObject2> object;
    com::Ref<ZintraGroupArray> path;
    RMPickDesc2 got;
    picks->GetPick(0, object, path, got);
    EXPECT_EQ(object, ob);
    EXPECT_EQ(got.faceIndex, 3);
    EXPECT_EQ(got.tu, 0.25f);
    ASSERT_EQ(path->GetSize(), 3);
    EXPECT_EQ(path->GetElement(0), root);
    EXPECT_EQ(path->GetElement(2), b);

    // An unresolved object does not drop the hit; its path is still converted in full.
    picks->GetPick(1, object, path, got);  // not the current builder
    EXPECT_EQ(object, com::Nothing);
    EXPECT_EQ(path->GetSize(), 3);

    EXPECT_EQ(ErrorOf([&] { picks->GetPick(2, object, path, got); }),
              com::err::SubscriptOutOfRange);

    // Relative to another hierarchy: the hits stay, their wrappers are Nothing.
    auto elsewhere = other->RayPick(other, ray, 0);
    // The stored hits are unchanged, but other has no parent and so is its own scene, and none of
    // root, a and b lies below it.
    elsewhere->GetPick(0, object, path, got);
    EXPECT_EQ(object, com::Nothing);
    ASSERT_EQ(path->GetSize(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(path->GetElement(i), com::Nothing);
}

TEST_F(PickTest, AHitOnAShadowIsOfTheWrongKind) {
    auto light = sg->CreateLightRGB(rm::LightType::Directional, 1, 1, 1);
    auto shadow = sg->CreateShadow(ob, light, 0, 0, 0, 0, 1, 0);
    RMHit<RMPickDesc2> hit;
    hit.visual = shadow->RMShadow();
    backend->rayHits = {hit};
    auto picks = root->RayPick(root, {{0, 0, 1}, {0, 0, 0}}, 0);
    // Preset to oa so that the last check can show that the failed GetPick left the argument
    // alone.
    com::Ref<ZintraObject2> object = oa;
    com::Ref<ZintraGroupArray> path;
    RMPickDesc2 got;
    EXPECT_EQ(ErrorOf([&] { picks->GetPick(0, object, path, got); }), com::err::TypeMismatch);
    EXPECT_EQ(object, oa);
}

TEST_F(PickTest, ViewportForwardsAndPicksBelowTheGivenScene) {
    auto device = sg->CreateDeviceFromClipper(com::Nothing, {}, 64, 48);
    auto camera = sg->CreateGroup(root);
    auto viewport = sg->CreateViewport(device, camera, 0, 0, 64, 48);
    EXPECT_EQ(backend->camera, camera->RMFrame().Get());

    viewport->Render(root);
    EXPECT_EQ(backend->rendered, root->RMFrame().Get());
    EXPECT_EQ(ErrorOf([&] { viewport->Render(com::Nothing); }), com::err::ObjectVariableNotSet);
    viewport->SetField(0.7f);
    EXPECT_EQ(backend->field, 0.7f);

    RMVector4D screen;
    viewport->Transform(screen, {1, 2, 3});
    EXPECT_EQ(screen.y, 2);
    ZGXVector world;
    viewport->InverseTransform(world, {2, 4, 6, 2});
    EXPECT_EQ(world.Z, 3);

    backend->viewportHits = {Hit<RMPickDesc>(oa->CurrentMeshBuilder(), {root, a})};
    auto picks = viewport->Pick(a, 10, 10);  // the Scene argument is the lookup root
    EXPECT_EQ(picks->Scene(), a);
    com::Ref<ZintraObject2> object;
    com::Ref<ZintraGroupArray> path;
    RMPickDesc desc;
    picks->GetPick(0, object, path, desc);
    EXPECT_EQ(object, oa);
    EXPECT_EQ(path->GetElement(0), com::Nothing);  // root lies above the scene a
    EXPECT_EQ(path->GetElement(1), a);

    // Picking without a scene succeeds; the error comes only when GetPick needs a root to search
    // from.
    auto noScene = viewport->Pick(com::Nothing, 1, 1);
    EXPECT_EQ(ErrorOf([&] { noScene->GetPick(0, object, path, desc); }),
              com::err::ObjectVariableNotSet);
}

TEST_F(PickTest, DeviceMembersAndTheAlternateModeDropsSurfaceFlags) {
    auto device = sg->CreateDeviceFromSurface({}, com::Nothing, com::Nothing, 7);
    EXPECT_EQ(backend->surfaceFlags, 7);
    device->SetQuality(137);
    EXPECT_EQ(static_cast<FakeBackend::Device*>(device->RMDevice().Get())->quality, 137);

    // A failing engine call leaves Nothing, not the caller's earlier device.
    com::Ref<com::Object> d3d = com::New<rm::Frame>();
    EXPECT_NE(ErrorOf([&] { device->GetDirect3DDevice2(d3d); }), 0);
    EXPECT_EQ(d3d, com::Nothing);

    // The same flags, 7, are passed again after the switch, yet the backend receives 0.
    sg->SwitchToAlternateMode();
    sg->CreateDeviceFromSurface({}, com::Nothing, com::Nothing, 7);
    EXPECT_EQ(backend->surfaceFlags, 0);
}

// Runs outside the fixture, with its own scene graph and no backend at all. Creating a group still
// works; creating a device or picking raises.
TEST(RenderBridge, WithoutARendererTheMembersRaise) {
    auto previous = SetRenderBackend(nullptr);
    auto sg = com::New<ZintraSceneGraph>();
    auto g = sg->CreateGroup(com::Nothing);
    std::string source;
    EXPECT_EQ(ErrorOf([&] { sg->CreateDeviceFromClipper(com::Nothing, {}, 1, 1); }, &source),
              kNoRendererError);
    EXPECT_EQ(source, kSource);
    EXPECT_EQ(ErrorOf([&] { g->RayPick(g, {{0, 0, 1}, {}}, 0); }), kNoRendererError);
    // The group is let go before the collection, and the previous backend returns last. The checks
    // above are of the kind that continue after a failure, so a failed one does not skip this
    // cleanup.
    g = com::Nothing;
    sg->CollectGarbage();
    SetRenderBackend(previous);
}
