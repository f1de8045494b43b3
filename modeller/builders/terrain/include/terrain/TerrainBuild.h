// Building the terrain mesh from the window's parameters: heights by type,
// the grid's points, texture coordinates and triangles (the fractal brings
// its own mesh), then scaled to exactly Width × Height × Depth, centred on
// the origin and shaded smooth.
#pragma once

#include "terrain/TerrainHeights.h"

#include <ZintraSG/SGForward.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace terrain {

enum TerrainType : int32_t { kHeightMap = 0, kFractal = 1, kRandom = 2 };

inline constexpr const char* kPictureTooLarge =
    "This image is too large to be used as a heightmap. 40,000 pixels (200 pixels by 200 "
    "pixels) is the maximum size.";
// The message for a picture that does not load, naming it.
std::string PictureNotLoaded(const std::string& file);

// What the options bar holds.
struct TerrainParameters {
    int32_t type = kHeightMap;
    std::string width = "10", depth = "10", height = "1";
    int32_t quality = 3, bumpiness = 5, roughness = 5;
    bool fill = false;
    std::string heightMapFile;
};

// Render qualities: wireframe, and solid, lit and Gouraud-shaded.
inline constexpr int32_t kWireframeQuality = 64;
inline constexpr int32_t kSolidQuality = 137;

struct BuildInputs {
    uint32_t seed = 0;
    bool wireframe = false;
    // Where pictures are looked for (";"-separated folders).
    std::string searchPath;
    // The picture file as a path (a leading "." resolved).
    std::function<std::string(const std::string&)> resolve;
    // The texture of the picture for fill; null when there is none.
    std::function<com::Ref<ZintraSG::ZintraTexture2>(const std::string&)> texture;
};

enum class BuildOutcome {
    Built,
    // The picture has more than kMaxGridPoints pixels: the mesh stays empty.
    TooLarge,
    // The picture did not load: an empty grid and mesh.
    PictureFailed,
};

struct BuildResult {
    BuildOutcome outcome = BuildOutcome::Built;
    // The texture's record ID when fill gave one.
    std::optional<int32_t> textureID;
};

// Seeds win::Rnd with the seed, clears `mesh` and builds it again. The
// grid is the Height Map and Random types' heights, kept between builds.
BuildResult BuildTerrainMesh(ZintraSG::ZintraSceneGraph& sceneGraph, ZintraSG::ZintraObject2& mesh,
                             const TerrainParameters& p, HeightGrid& grid,
                             const BuildInputs& inputs);

// Adds the grid's points and triangles (with texture coordinates when
// `fill`) to the mesh, the grid's first row at the largest z.
void AddGridMesh(ZintraSG::ZintraObject2& mesh, const HeightGrid& grid, bool fill);

}  // namespace terrain
