// The engine's root: the factory of its objects, the search paths for files
// and the list of devices it can render with.
#pragma once

#include "rm/Animation.h"
#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/Material.h"
#include "rm/MeshBuilder.h"
#include "rm/Shadow.h"
#include "rm/Texture.h"
#include "rm/Viewport.h"
#include "rm/Wrap.h"

#include <string>
#include <vector>

namespace rm {

struct DeviceInfo {
    std::string name;  // "RGB", "HAL" or Engine::kGlDevice
    std::string description;
};

// What making the GL device's context found.
struct GlDeviceProbe {
    enum class State { NoDisplay, NoContext, Ready } state = State::NoDisplay;
    std::string renderer, vendor;  // the graphics library's names, when Ready
};

class Engine : public com::Object {
public:
    // A new frame, the last child of parent when one is given.
    com::Ref<Frame> CreateFrame(Frame* parent = nullptr);
    com::Ref<MeshBuilder> CreateMeshBuilder();
    com::Ref<Material> CreateMaterial(float power);
    com::Ref<Light> CreateLight(LightType type, Color color);
    com::Ref<Light> CreateLightRGB(LightType type, float r, float g, float b);
    com::Ref<Wrap> CreateWrap(WrapType type, Frame* ref, const Vector& origin,
                              const Vector& direction, const Vector& up, float ou, float ov,
                              float su, float sv);
    com::Ref<Shadow> CreateShadow(MeshBuilder* mesh, Light* light, const Vector& planePoint,
                                  const Vector& planeNormal);
    com::Ref<Animation> CreateAnimation();
    com::Ref<AnimationSet> CreateAnimationSet();
    com::Ref<Texture> CreateTexture(const QImage& image);
    // Reads an image file, looking along the search paths for a relative name.
    com::Ref<Texture> LoadTexture(const std::string& fileName) const;

    // Appends a folder to look in, unless it is listed already.
    void AddSearchPath(const std::string& path);
    void SetSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
    const std::vector<std::string>& GetSearchPaths() const { return searchPaths_; }

    // The hardware transform-and-lighting kind: the renderer's geometry
    // drawn through OpenGL. RGB and HAL render with the software renderer.
    static constexpr const char* kGlDevice = "TnLHal";
    // RGB and HAL always; the GL kind where an OpenGL library is installed
    // and no attempt to make its context has failed (the context itself is
    // made when the first GL device is).
    static std::vector<DeviceInfo> EnumerateDevices();
    // Makes the GL context on the first call; later calls answer the same.
    static GlDeviceProbe ProbeGlDevice();
    // Whether a renderer name of GlDeviceProbe is a rasterizer that runs on
    // the processor rather than on a display adapter.
    static bool IsSoftwareRenderer(const std::string& renderer);
    // Drops now the renderer's and the picks' copies of builders and
    // textures that nothing else holds any more (a closed scene's), which
    // otherwise wait for later renders and picks, and the vertex storage
    // that renders of large objects hand on.
    static void ReleaseUnusedCopies();

    // A device for a window's client area of the given size. device names a
    // kind of EnumerateDevices ("" for the first); any other name raises
    // err::BadValue, as for a device that cannot be made.
    com::Ref<Device> CreateDeviceFromClipper(int32_t width, int32_t height,
                                             const std::string& device = "");
    // A device that draws into a copy of surface (see Device::Surface).
    com::Ref<Device> CreateDeviceFromSurface(const QImage& surface, const std::string& device = "");
    com::Ref<Viewport> CreateViewport(Device* device, Frame* camera, int32_t x, int32_t y,
                                      int32_t width, int32_t height);

private:
    std::vector<std::string> searchPaths_;
};

}  // namespace rm
