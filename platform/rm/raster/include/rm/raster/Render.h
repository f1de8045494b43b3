// The renderer: draws a scene through a view onto a target. It never clears;
// several calls compose one picture (an overlay drawn after the scene, a
// wireframe pass over a solid one).
#pragma once

#include <memory>

#include "rm/raster/Scene.h"
#include "rm/raster/Target.h"
#include "rm/raster/View.h"

namespace rm::raster {

namespace detail {
class PrimSink;
}

// Keeps scratch memory from frame to frame. One thread at a time may use a
// Renderer; separate Renderers may draw at once (onto separate targets).
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the part of the view's viewport that lies on the target.
    // An invalid view, an empty viewport or an empty scene draw nothing.
    void Render(Target& target, const View& view, const Scene& scene,
                const RenderSettings& settings = {});
    // The same geometry handed to sink instead of being rasterized here.
    void Render(Target& target, const View& view, const Scene& scene,
                const RenderSettings& settings, detail::PrimSink& sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Gives back the vertex storage that renders of large items hand on to
// each other.
void ReleaseSpareMemory();

// One-off render with scratch memory of its own.
void Render(Target& target, const View& view, const Scene& scene,
            const RenderSettings& settings = {});

}  // namespace rm::raster
