// The render backend over the engine: its devices, viewports and picks
// behind the bridge's interfaces.
#include "ZintraSG/SGRenderBridge.h"

#include <rm/Engine.h>

#include <string>

namespace ZintraSG {

namespace {

// Direct3D's published identifiers of the device kinds that programs ask for.
constexpr com::Guid kRGBDevice{
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
constexpr com::Guid kHALDevice{
    0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};
constexpr com::Guid kTnLHalDevice{
    0xF5049E78, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};

// A null identifier is accepted and gives an empty kind. Apart from that only the three
// identifiers above are known, and any other fails with its text in the message.
std::string DeviceKind(const com::Guid& guid) {
    if (guid.IsNull()) return "";
    if (guid == kRGBDevice) return "RGB";
    if (guid == kHALDevice) return "HAL";
    if (guid == kTnLHalDevice) return rm::Engine::kGlDevice;
    rm::Fail(rm::err::BadValue, "Unable to create the device " + guid.ToString() + ".");
}

// Forwards each call to one engine device. Plain integers from the bridge's interface are cast to
// the engine's enums without a range check, so callers must pass values that the engine knows.
class EngineDevice : public RMDevice {
public:
    explicit EngineDevice(com::Ref<rm::Device> device) : device_(std::move(device)) {}

    void SetQuality(int32_t quality) override { device_->SetQuality(quality); }
    void Update() override { device_->Update(); }
    void SetTextureQuality(int32_t quality) override {
        device_->SetTextureQuality(rm::TextureQuality(quality));
    }
    void SetRenderMode(int32_t flags) override { device_->SetRenderMode(flags); }
    void SetCullMode(int32_t mode) override { device_->SetCullMode(rm::CullMode(mode)); }
    com::Ref<com::Object> GetDirect3DDevice2() override { return device_; }

    // The pointer is borrowed: it stays good only as long as this wrapper, or someone else, holds
    // the engine's device.
    rm::Device* Device() const { return device_.Get(); }

private:
    com::Ref<rm::Device> device_;
};

// Repacks the engine's hits into the bridge's list in the same order. The caller names Desc, while
// Hit follows from the argument. The hits come in by value, so their visuals and frames can be
// moved out instead of copied; an empty list gives an empty result, not null.
template <class Desc, class Hit>
com::Ref<RMHitList<Desc>> ToHitList(std::vector<Hit> hits) {
    std::vector<RMHit<Desc>> list;
    list.reserve(hits.size());
    for (Hit& hit : hits)
        list.push_back({std::move(hit.visual), std::move(hit.frames), hit.description});
    return com::New<RMHitVector<Desc>>(std::move(list));
}

class EngineViewport : public RMViewport {
public:
    explicit EngineViewport(com::Ref<rm::Viewport> viewport) : viewport_(std::move(viewport)) {}

    void Clear(int32_t flags) override { viewport_->Clear(flags); }
    void Render(rm::Frame& scene) override { viewport_->Render(&scene); }
    // The result goes to the first parameter and the source is the second, here and in
    // InverseTransform.
    void Transform(RMVector4D& d, const rm::Vector& s) override { d = viewport_->Transform(s); }
    void InverseTransform(rm::Vector& d, const RMVector4D& s) override {
        d = viewport_->InverseTransform(s);
    }
    com::Ref<RMPickedArray> Pick(int32_t x, int32_t y) override {
        return ToHitList<RMPickDesc>(viewport_->Pick(x, y));
    }
    void SetProjection(int32_t projection) override {
        viewport_->SetProjection(rm::ProjectionType(projection));
    }
    void SetBack(float back) override { viewport_->SetBack(back); }
    void SetFront(float front) override { viewport_->SetFront(front); }
    void SetField(float field) override { viewport_->SetField(field); }

private:
    com::Ref<rm::Viewport> viewport_;
};

// Makes devices, viewports and ray picks with one engine that it holds for its whole life. What it
// hands out are wrappers of the classes above, and CreateViewport depends on getting such a
// wrapper back.
class EngineBackend : public RenderBackend {
public:
    // The clipper is ignored; only the size and the device kind reach the engine.
    com::Ref<RMDevice> CreateDeviceFromClipper(const com::Ref<com::Object>&, const com::Guid& guid,
                                               int32_t width, int32_t height) override {
        return com::New<EngineDevice>(
            engine_->CreateDeviceFromClipper(width, height, DeviceKind(guid)));
    }

    // The engine's devices always have a depth buffer, so the flags (which
    // could only turn it off) change nothing.
    com::Ref<RMDevice> CreateDeviceFromSurface(const com::Guid& guid, const com::Ref<com::Object>&,
                                               const com::Ref<com::Object>& back,
                                               int32_t) override {
        // The cast yields null both for a missing surface and for an object of another class, so
        // one test covers the two.
        auto surface = com::As<RMSurface>(back);
        if (!surface) rm::Fail(rm::err::BadValue, "A device needs a surface to draw into.");
        return com::New<EngineDevice>(
            engine_->CreateDeviceFromSurface(surface->Image(), DeviceKind(guid)));
    }

    com::Ref<RMViewport> CreateViewport(RMDevice& device, rm::Frame* camera, int32_t x, int32_t y,
                                        int32_t width, int32_t height) override {
        // The interface alone gives no way to the engine's device, so the wrapper's own class must
        // be recovered. A device made by a different kind of backend gives null here and is
        // refused before the engine sees it.
        auto* own = dynamic_cast<EngineDevice*>(&device);
        if (!own) rm::Fail(rm::err::BadValue, "The device was not made by this renderer.");
        return com::New<EngineViewport>(
            engine_->CreateViewport(own->Device(), camera, x, y, width, height));
    }

    com::Ref<RMPicked2Array> RayPick(rm::Frame& frame, const rm::Frame* ref,
                                     const rm::Vector& direction, const rm::Vector& position,
                                     int32_t flags) override {
        // The ray is built with its direction first and its position second; both are vectors, so
        // swapping them would still compile.
        return ToHitList<RMPickDesc2>(frame.RayPick(ref, {direction, position}, flags));
    }

private:
    com::Ref<rm::Engine> engine_ = com::New<rm::Engine>();
};

}  // namespace

// Each call makes a new backend with an engine of its own, so callers that must share devices have
// to share the returned pointer.
std::shared_ptr<RenderBackend> EngineRenderBackend() {
    return std::make_shared<EngineBackend>();
}

}  // namespace ZintraSG
