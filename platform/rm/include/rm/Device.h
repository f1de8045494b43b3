// A render target in memory: 32-bit pixels laid out as QImage::Format_RGB32
// (bytes B, G, R, X; rows top first) with a depth buffer, and the settings
// every viewport on it draws with. The software renderer draws into it, or
// for the GL kind (Engine::kGlDevice) OpenGL, read back into the same pixels.
#pragma once

#include "rm/MeshBuilder.h"
#include "rm/Object.h"

#include <QImage>

#include <functional>
#include <memory>

namespace rm {

// How textures are sampled: within a level, and between mip-map levels.
enum class TextureQuality : int32_t {
    Nearest = 0,           // nearest texel
    Linear = 1,            // bilinear
    MipNearest = 2,        // nearest texel of the nearest level
    MipLinear = 3,         // bilinear within the nearest level
    LinearMipNearest = 4,  // nearest texels of the two nearest levels, blended
    LinearMipLinear = 5,   // bilinear in the two nearest levels, blended
};

// Render-mode flags. Without blended transparency, translucent faces are
// drawn as a screen-door stipple.
namespace rendermode {
inline constexpr int32_t BlendedTransparency = 1, SortedTransparency = 2;
inline constexpr int32_t LightInModelSpace = 8;  // accepted; lighting is always in world space
inline constexpr int32_t ViewDependentSpecular = 16;
}  // namespace rendermode

// Which winding is not drawn (clockwise faces are the front faces).
enum class CullMode : int32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };

namespace detail {
struct DeviceState;
}

class Device : public Object {
public:
    // A device of the given size (a window's client area); negative sizes
    // count as 0. It starts black with depth at the back plane.
    Device(int32_t width, int32_t height);
    // A device over a copy of an image: its size and its first content.
    explicit Device(const QImage& surface);
    ~Device() override;

    int32_t GetWidth() const;
    int32_t GetHeight() const;

    // The most a visual may show: each visual draws with the lower shade
    // and fill of its own quality word and this one, lit only when both are.
    int32_t GetQuality() const { return quality_; }
    void SetQuality(int32_t quality) { quality_ = quality; }
    TextureQuality GetTextureQuality() const { return textureQuality_; }
    // Raises err::BadValue for a value outside the enumeration.
    void SetTextureQuality(TextureQuality quality);
    int32_t GetRenderMode() const { return renderMode_; }
    void SetRenderMode(int32_t flags) { renderMode_ = flags; }
    CullMode GetCullMode() const { return cullMode_; }
    // Raises err::BadValue for a value outside the enumeration.
    void SetCullMode(CullMode mode);
    // Worker threads of a render: 0 the shared pool, 1 the caller's thread
    // alone. The picture is the same either way.
    int32_t GetRenderThreads() const { return threads_; }
    void SetRenderThreads(int32_t threads) { threads_ = threads < 0 ? 0 : threads; }

    // The picture is complete: calls the update handler, if one is set (the
    // widget that shows the device repaints from it).
    void Update();
    void SetUpdateHandler(std::function<void()> handler) { onUpdate_ = std::move(handler); }

    // The live pixels, shared with the device (valid while the device lives;
    // drawing into it changes the device's picture).
    QImage Surface();
    // A copy of the picture.
    QImage GetImage() const;
    // Depth at a pixel: 0 on the front plane, 1 on the back plane.
    float GetDepth(int32_t x, int32_t y) const;

    // The renderer's target and scratch memory, for the engine's own use.
    detail::DeviceState& State() { return *state_; }

private:
    std::unique_ptr<detail::DeviceState> state_;
    int32_t quality_ = quality::Default;
    TextureQuality textureQuality_ = TextureQuality::Linear;
    int32_t renderMode_ = 0;
    CullMode cullMode_ = CullMode::CounterClockwise;
    int32_t threads_ = 0;
    std::function<void()> onUpdate_;
};

}  // namespace rm
