// Where a terrain's heights come from: the pixels of a picture, a
// diamond-square fractal or one random number per grid point. Random numbers
// come from win::Rnd, whose sequence the terrain build seeds first.
#pragma once

#include <ZintraSG/SGForward.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>
#include <vector>

namespace terrain {

// The largest picture (and about the largest random grid) a terrain takes.
inline constexpr int64_t kMaxGridPoints = 40000;
inline constexpr int32_t kQualityMax = 7;

// Heights of a picture or random grid; index k = row × columns + column,
// the picture's top row first.
struct HeightGrid {
    std::vector<float> heights;
    int32_t columns = 0, rows = 0;
    void Clear() {
        heights.clear();
        columns = rows = 0;
    }
    int64_t Points() const { return int64_t(columns) * rows; }
};

enum class PictureRead { Read, TooLarge, Failed };

// Finds the picture along the texture search path and reads its size from
// the header: one of more than kMaxGridPoints pixels is TooLarge before any
// pixel is decoded. A read picture gives per pixel the mean of its red,
// green and blue, each byte / 255. Only types decoded in-process are read.
// Anything but Read leaves the grid empty.
PictureRead ReadPictureHeights(const std::string& searchPath, const std::string& fileName,
                               HeightGrid& grid);

// A grid of about kMaxGridPoints × (quality / kQualityMax)² points in the
// proportions width : depth (at least 2 × 2), filled from win::Rnd after
// reseeding it from the clock.
void GenerateRandomHeights(float width, float depth, int32_t quality, HeightGrid& grid);

struct FractalParameters {
    int32_t width = 10, depth = 10, height = 1;
    int32_t quality = 3, bumpiness = 5, roughness = 5;
};

// The diamond-square heights of a (2^quality + 1)² grid, g(c, j) at
// c × (n + 1) + j for column c along x and row j along z: the four corners
// from win::Rnd first, then one number per square and diamond point.
struct FractalGrid {
    int32_t n = 0;
    std::vector<double> g;
    double& at(int32_t c, int32_t j) { return g[size_t(c) * size_t(n + 1) + size_t(j)]; }
    double at(int32_t c, int32_t j) const { return g[size_t(c) * size_t(n + 1) + size_t(j)]; }
};
FractalGrid FractalHeights(const FractalParameters& p);

// The fractal terrain as a new mesh: (n + 1)² points, two triangles a cell.
com::Ref<ZintraSG::ZintraObject2> Fractal(ZintraSG::ZintraSceneGraph& sceneGraph,
                                          const FractalParameters& p);

}  // namespace terrain
