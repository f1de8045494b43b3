#include "rm/Engine.h"

#include <algorithm>

#include "SceneBuild.h"
#include "rm/Errors.h"
#include "rm/raster/Gl.h"
#include "rm/raster/Render.h"

namespace rm {

com::Ref<Frame> Engine::CreateFrame(Frame* parent) {
    auto f = com::New<Frame>();
    if (parent) parent->AddChild(f.Get());
    return f;
}

com::Ref<MeshBuilder> Engine::CreateMeshBuilder() {
    return com::New<MeshBuilder>();
}

com::Ref<Material> Engine::CreateMaterial(float power) {
    return com::New<Material>(power);
}

com::Ref<Light> Engine::CreateLight(LightType type, Color color) {
    return com::New<Light>(type, color);
}

com::Ref<Light> Engine::CreateLightRGB(LightType type, float r, float g, float b) {
    return com::New<Light>(type, CreateColorRGB(r, g, b));
}

com::Ref<Wrap> Engine::CreateWrap(WrapType type, Frame* ref, const Vector& origin,
                                  const Vector& direction, const Vector& up, float ou, float ov,
                                  float su, float sv) {
    return com::New<Wrap>(type, ref, origin, direction, up, ou, ov, su, sv);
}

com::Ref<Shadow> Engine::CreateShadow(MeshBuilder* mesh, Light* light, const Vector& planePoint,
                                      const Vector& planeNormal) {
    return com::New<Shadow>(mesh, light, planePoint, planeNormal);
}

com::Ref<Animation> Engine::CreateAnimation() {
    return com::New<Animation>();
}

com::Ref<AnimationSet> Engine::CreateAnimationSet() {
    return com::New<AnimationSet>();
}

com::Ref<Texture> Engine::CreateTexture(const QImage& image) {
    return com::New<Texture>(image);
}

com::Ref<Texture> Engine::LoadTexture(const std::string& fileName) const {
    return Texture::Load(fileName, searchPaths_);
}

void Engine::AddSearchPath(const std::string& path) {
    // A folder already listed would find nothing the first entry did not:
    // each file's folder comes again for every object loaded from it.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), path) == searchPaths_.end())
        searchPaths_.push_back(path);
}

std::vector<DeviceInfo> Engine::EnumerateDevices() {
    std::vector<DeviceInfo> list{{"RGB", "Software renderer"}, {"HAL", "Software renderer"}};
    if (raster::gl::MayBeAvailable()) list.push_back({kGlDevice, "OpenGL renderer"});
    return list;
}

GlDeviceProbe Engine::ProbeGlDevice() {
    const raster::gl::ProbeResult& r = raster::gl::Probe();
    GlDeviceProbe p;
    switch (r.status) {
        case raster::gl::Status::NoDisplay:
            p.state = GlDeviceProbe::State::NoDisplay;
            break;
        case raster::gl::Status::NoContext:
            p.state = GlDeviceProbe::State::NoContext;
            break;
        case raster::gl::Status::Ready:
            p.state = GlDeviceProbe::State::Ready;
            break;
    }
    p.renderer = r.renderer;
    p.vendor = r.vendor;
    return p;
}

bool Engine::IsSoftwareRenderer(const std::string& renderer) {
    return raster::gl::IsSoftwareRenderer(renderer);
}

void Engine::ReleaseUnusedCopies() {
    // The picks' copies first: they let go of builders that only the
    // renderer's copies hold besides, which can go next.
    detail::SweepPicks();
    detail::SharedCopies& copies = detail::Copies();
    const std::lock_guard hold(copies.lock);
    copies.converted.Sweep(true);
    copies.textures.Sweep();
    raster::ReleaseSpareMemory();
}

namespace {
void CheckDeviceName(const std::string& device) {
    if (device.empty()) return;
    for (const auto& d : Engine::EnumerateDevices())
        if (d.name == device) return;
    Fail(err::BadValue, "Unable to create the device \"" + device + "\".");
}

// The GL device's context is made here, on its first use; without one the
// device cannot be made.
com::Ref<Device> Made(com::Ref<Device> device, const std::string& kind) {
    if (kind != Engine::kGlDevice) return device;
    if (raster::gl::Probe().status != raster::gl::Status::Ready)
        Fail(err::BadValue, "Unable to create the device \"" + kind + "\": no OpenGL context.");
    device->State().gl = std::make_unique<raster::gl::GlRenderer>();
    return device;
}
}  // namespace

com::Ref<Device> Engine::CreateDeviceFromClipper(int32_t width, int32_t height,
                                                 const std::string& device) {
    CheckDeviceName(device);
    return Made(com::New<Device>(width, height), device);
}

com::Ref<Device> Engine::CreateDeviceFromSurface(const QImage& surface, const std::string& device) {
    CheckDeviceName(device);
    return Made(com::New<Device>(surface), device);
}

com::Ref<Viewport> Engine::CreateViewport(Device* device, Frame* camera, int32_t x, int32_t y,
                                          int32_t width, int32_t height) {
    return com::New<Viewport>(device, camera, x, y, width, height);
}

}  // namespace rm
