// What the renderer supplies to the library: devices, viewports and the
// hit lists of viewport and ray picks. The library wraps these objects and
// maps hits back to its own groups and mesh objects; drawing and the pick
// geometry are the renderer's. The engine's software renderer
// (EngineRenderBackend) is installed from the start; SetRenderBackend
// replaces it, and without any backend the members that need one raise
// kNoRendererError.
#pragma once

#include <com/Error.h>
#include <com/Guid.h>
#include <com/Ref.h>
#include <rm/Errors.h>
#include <rm/Frame.h>
#include <rm/Math.h>
#include <rm/Object.h>
#include <rm/Pick.h>
#include <rm/Viewport.h>

#include <QImage>

#include <memory>
#include <vector>

namespace ZintraSG {

inline constexpr int32_t kNoRendererError = rm::err::NotSupported;

// The retained mode's four-component (homogeneous screen) vector.
using RMVector4D = rm::Vector4;
// What a viewport pick tells of a hit: face, group and screen x, y and depth.
using RMPickDesc = rm::PickDescription;
// What a ray pick tells of a hit, in the coordinates the ray was given in.
using RMPickDesc2 = rm::RayPickDescription;

// A back buffer for CreateDeviceFromSurface: an image in memory. The device
// draws into a copy; its picture comes back through GetDirect3DDevice2.
class RMSurface : public com::Object {
public:
    explicit RMSurface(QImage image) : image_(std::move(image)) {}
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

// One hit: the visual and the frames that lead from the picked root to the
// frame that shows it.
template <class Desc>
struct RMHit {
    com::Ref<rm::Visual> visual;
    std::vector<com::Ref<rm::Frame>> frames;
    Desc desc;
};

// A fixed list of hits, nearest first. GetPick raises error 9 outside it.
template <class Desc>
class RMHitList : public com::Object {
public:
    virtual int32_t GetSize() const = 0;
    virtual RMHit<Desc> GetPick(int32_t index) const = 0;
};
using RMPickedArray = RMHitList<RMPickDesc>;
using RMPicked2Array = RMHitList<RMPickDesc2>;

// The plain list that a backend may hand out.
template <class Desc>
class RMHitVector : public RMHitList<Desc> {
public:
    explicit RMHitVector(std::vector<RMHit<Desc>> hits) : hits_(std::move(hits)) {}
    int32_t GetSize() const override { return int32_t(hits_.size()); }
    RMHit<Desc> GetPick(int32_t index) const override {
        if (index < 0 || size_t(index) >= hits_.size())
            com::Raise(com::err::SubscriptOutOfRange, "rm");
        return hits_[size_t(index)];
    }

private:
    std::vector<RMHit<Desc>> hits_;
};

class RMDevice : public com::Object {
public:
    virtual void SetQuality(int32_t quality) = 0;
    virtual void Update() = 0;
    virtual void SetTextureQuality(int32_t quality) = 0;
    virtual void SetRenderMode(int32_t flags) = 0;
    // Which winding is not drawn: Direct3D's cull values, 1 none, 2
    // clockwise, 3 counter-clockwise.
    virtual void SetCullMode(int32_t mode) = 0;
    // The underlying immediate-mode device, Nothing when there is none (the
    // engine's backend hands out its rm::Device: picture, cull mode).
    virtual com::Ref<com::Object> GetDirect3DDevice2() = 0;
};

class RMViewport : public com::Object {
public:
    virtual void Clear(int32_t flags) = 0;
    virtual void Render(rm::Frame& scene) = 0;
    virtual void Transform(RMVector4D& d, const rm::Vector& s) = 0;
    virtual void InverseTransform(rm::Vector& d, const RMVector4D& s) = 0;
    virtual com::Ref<RMPickedArray> Pick(int32_t x, int32_t y) = 0;
    virtual void SetProjection(int32_t projection) = 0;
    virtual void SetBack(float back) = 0;
    virtual void SetFront(float front) = 0;
    virtual void SetField(float field) = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // clipper and dd are the window and display objects of the program's
    // widgets, passed through untouched; back is the back buffer (for the
    // engine's backend an RMSurface). guid names the kind of device, the
    // null identifier the default one.
    virtual com::Ref<RMDevice> CreateDeviceFromClipper(const com::Ref<com::Object>& clipper,
                                                       const com::Guid& guid, int32_t width,
                                                       int32_t height) = 0;
    virtual com::Ref<RMDevice> CreateDeviceFromSurface(const com::Guid& guid,
                                                       const com::Ref<com::Object>& dd,
                                                       const com::Ref<com::Object>& back,
                                                       int32_t flags) = 0;
    virtual com::Ref<RMViewport> CreateViewport(RMDevice& device, rm::Frame* camera, int32_t x,
                                                int32_t y, int32_t width, int32_t height) = 0;
    // Casts the ray (given in ref's coordinates, world when ref is null)
    // into the subtree of frame.
    virtual com::Ref<RMPicked2Array> RayPick(rm::Frame& frame, const rm::Frame* ref,
                                             const rm::Vector& direction,
                                             const rm::Vector& position, int32_t flags) = 0;
};

// The backend over the engine's software renderer. It takes the device
// kinds by Direct3D's identifiers: the RGB device, the hardware (HAL) and
// transform-and-lighting devices (the engine's "HAL" kind) and the null
// identifier (the first kind); others raise rm::err::BadValue, as a device
// that cannot be made does.
std::shared_ptr<RenderBackend> EngineRenderBackend();

// Installs the backend process-wide (nullptr removes it) and returns the
// one it replaces.
std::shared_ptr<RenderBackend> SetRenderBackend(std::shared_ptr<RenderBackend> backend);
// The installed backend; raises kNoRendererError when there is none.
std::shared_ptr<RenderBackend> GetRenderBackend();

}  // namespace ZintraSG
