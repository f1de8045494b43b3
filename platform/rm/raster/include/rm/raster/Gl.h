// The GL device: the renderer's geometry stage (transform, lighting,
// clipping, culling) as for the software device, its primitives drawn by
// OpenGL through an EGL context and read back into the target, so the
// target's callers see no difference in kind.
//
// One context serves the whole process. It is made on first use (Probe or
// the first GL render), never at load.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "rm/raster/Render.h"

namespace rm::raster::gl {

enum class Status {
    NoDisplay,  // no EGL display, or it does not initialise
    NoContext,  // a display, but no OpenGL context can be made current on it
    Ready,
};

struct ProbeResult {
    Status status = Status::NoDisplay;
    std::string renderer, vendor, version;  // GL_RENDERER, GL_VENDOR, GL_VERSION when Ready
};

// Makes the context the first time; later calls answer the same.
const ProbeResult& Probe();

// Without making a context: false when there is no EGL client library or
// Probe has found no usable context. Cheap enough for every device listing.
bool MayBeAvailable();

// Whether a GL_RENDERER string names a rasterizer that runs on the processor.
bool IsSoftwareRenderer(std::string_view renderer);

// Fails (std::runtime_error) when the context is not Ready or GL reports an
// error; the target is then left as it was.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // As Renderer::Render: draws over what the target holds, never clears.
    void Render(Target& target, const View& view, const Scene& scene,
                const RenderSettings& settings = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rm::raster::gl
