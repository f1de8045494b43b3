// Scenes, meshes and image helpers shared by the renderer's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rm/raster/Pick.h"
#include "rm/raster/Render.h"

namespace rm::raster::testing {

using namespace rm::raster;

// An orthographic view in which one scene unit is one pixel: pixel (X, Y)
// shows scene point (X - W/2, H/2 - Y); depth (z - 1) / 99 between z = 1 and 100.
View PixelView(int width, int height);
// The scene point that PixelView(width, height) shows at pixel (x, y), at z.
Vec3 PixelPoint(int width, int height, float x, float y, float z);

// A polygon in pixel coordinates of PixelView, listed clockwise on screen.
struct ScreenPoly {
    std::vector<Vec3> corners;  // x, y in pixels, z scene depth
    Color color{1, 1, 1, 1};
};
Mesh PixelMesh(int width, int height, const std::vector<ScreenPoly>& polys);

// Cube of half-size h at the origin: 8 shared corners with normals pointing
// away from the centre (smooth under Gouraud), faces clockwise from outside,
// each face its own colour from `colors` (cycled).
Mesh Cube(float h, const std::vector<Color>& colors);
// Square in the z = 0 plane from (-h, -h) to (h, h), facing -z, texture
// coordinates 0..uvScale across, corners (top-left first) clockwise.
Mesh Quad(float h, float uvScale = 1);

// One face through the given scene points, in order.
Mesh Polygon(const std::vector<Vec3>& corners);

// A scene over the given vectors (which must outlive it).
Scene MakeScene(const std::vector<DrawItem>& items, const std::vector<Light>& lights = {},
                const Fog& fog = {});

// Renders items through view onto a fresh target cleared to background.
Target RenderItems(const View& view, const std::vector<DrawItem>& items,
                   const std::vector<Light>& lights = {}, const Fog& fog = {},
                   const RenderSettings& settings = {}, uint32_t background = 0xff000000u,
                   int width = 0, int height = 0);

struct Rgb {
    int r, g, b;
};
Rgb At(const Target& t, int x, int y);

// A checkerboard of `cells` x `cells` squares of `size` texels each, two
// colours (0xAARRGGBB).
Texture Checker(int cells, uint32_t a, uint32_t b, int size = 1);

// Compares the target against tests/data/<name>.png with a per-channel
// tolerance; writes the actual image into the build on a mismatch (and over
// the reference when RM_RASTER_UPDATE_GOLDENS is set). Returns an empty
// string on success, else what differed.
std::string CompareGolden(const Target& t, const std::string& name, int tolerance = 3);

}  // namespace rm::raster::testing
