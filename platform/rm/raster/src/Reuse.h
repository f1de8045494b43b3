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
    // The face stage reads sorted and localViewer; the pixels the rest.
    bool sorted = false, localViewer = false, blended = true;
    TextureFilter filter = TextureFilter::Bilinear;
    MipFilter mip = MipFilter::None;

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
        uint64_t revision = 0;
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

// One screen tile of a target as a render found it (0), as it was once the
// render had drawn the primitives of its first items (1), and as the render
// left it (2). While those items stay as they were and the tile is found as
// before, the second state is what drawing them would give again; while
// every item that draws into the tile stays as it was, and no other does,
// the third is.
struct TileStore {
    bool saved = false;
    size_t prefix = 0;  // how many items were drawn into state 1
    bool whole = false;
    std::vector<uint32_t> drawn;  // the items that drew into state 2
    std::vector<uint32_t> color[3];
    std::vector<float> depth[3];

    struct Area {
        uint32_t* color;
        float* depth;
        int stride, x0, y0, x1, y1;  // inclusive
    };
    bool Holds(int state, const Area& a) const;
    void Save(int state, const Area& a);
    void Restore(int state, const Area& a) const;
};

}  // namespace rm::raster::detail
