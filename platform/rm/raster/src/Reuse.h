// What an item's geometry stage (its vertices lit and projected, its faces
// clipped, culled, set up and binned) was made from, so that a Renderer can
// tell when the next render would make exactly the same again and keep it.
// Values compare by their bits: -0 and 0 differ, and so does every NaN.
#pragma once

#include <cstdint>
#include <vector>

#include "rm/raster/Scene.h"
#include "rm/raster/View.h"

namespace rm::raster::detail {

// What every item's geometry shares in one render.
struct FrameInputs {
    bool taken = false;
    View view;
    int targetWidth = 0, targetHeight = 0;
    std::vector<Light> lights;
    Fog fog;
    bool sorted = false, localViewer = false;

    bool Same(const View& v, const Scene& scene, const RenderSettings& settings, int width,
              int height) const;
    void Take(const View& v, const Scene& scene, const RenderSettings& settings, int width,
              int height);
};

// What one item's geometry was made from besides the frame's inputs. The
// textures count by what the face stage reads of them; their texels are
// read only when pixels are drawn.
struct ItemInputs {
    struct TextureState {
        const Texture* texture = nullptr;
        bool empty = true, alpha = false;
    };
    const Mesh* mesh = nullptr;
    uint64_t revision = 0;
    Matrix4 world;
    DrawState state;
    std::vector<TextureState> textures;

    // False for a mesh of unknown revision.
    bool Same(const DrawItem& item) const;
    void Take(const DrawItem& item);
};

}  // namespace rm::raster::detail
