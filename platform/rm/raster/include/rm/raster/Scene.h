// What the renderer draws: meshes with their faces, materials and textures,
// lights, fog, and the per-draw state that a retained-mode visual carries.
// Everything is plain data owned by the caller and only read while drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "rm/raster/Math.h"

namespace rm::raster {

// Texels are 0xAARRGGBB (the memory layout of a 32-bit ARGB image). Texture
// coordinate (0, 0) is the top-left corner of texel (0, 0); u runs across, v
// down, and coordinates outside 0..1 repeat the image.
class Texture {
public:
    struct Level {
        int width = 0, height = 0;
        const uint32_t* texels = nullptr;
        // The same texels framed by their wrapped neighbours, width + 2 to a
        // row: texel (x, y), x from -1 to width and y from -1 to height,
        // sits at (y + 1) * (width + 2) + x + 1.
        const uint32_t* wrapped = nullptr;
    };

    Texture() = default;
    // texels must hold width * height values; anything else gives an empty
    // texture, which faces draw as untextured.
    Texture(int width, int height, std::vector<uint32_t> texels);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0; }
    bool HasAlpha() const { return hasAlpha_; }
    // Unique in the process to one content of the texels: a new texture or
    // new mip-map levels get a number no texture had before. 0: empty.
    uint64_t Revision() const { return revision_; }
    const uint32_t* Texels() const { return levels_.empty() ? nullptr : levels_[0].data(); }

    // Builds the chain of half-size levels down to 1 x 1, each texel the
    // mean of (up to) 2 x 2 texels of the level above. Without it, mip-mapped
    // rendering samples the image itself. Not while a render reads it.
    void GenerateMipMaps();
    // Level 0 is the image; there are LevelCount() levels.
    int LevelCount() const { return int(levels_.size()); }
    Level GetLevel(int i) const;

private:
    int width_ = 0, height_ = 0;
    bool hasAlpha_ = false;
    uint64_t revision_ = 0;
    std::vector<std::vector<uint32_t>> levels_;
    std::vector<std::vector<uint32_t>> wrapped_;  // Level::wrapped of each level
};

// A lit point's colour: emissive + ambient light * ambient reflectance +
// diffuse light * diffuse colour + specular light * specular colour, each
// channel clamped to 0..1; alpha is the diffuse colour's. A texture then
// multiplies it. Unlit faces show their diffuse colour (times the texture).
struct Material {
    Vec3 emissive;    // added whatever the lights
    Vec3 specular;    // colour of highlights
    float power = 0;  // specular exponent; 0 or less: no highlight
    // Reflectance for ambient light; without it the face's diffuse colour.
    std::optional<Vec3> ambient;
};

struct Vertex {
    Vec3 position;
    Vec3 normal;  // need not be unit length; zero: lit by ambient light only
    float u = 0, v = 0;
    Color color{1, 1, 1, 1};  // used when the mesh takes colours from vertices
};

// A planar polygon of `count` corners, listed in Mesh::indices from `first`.
// A convex one is filled and picked as the fan from its first corner; one
// that is not convex names its triangles: `triangleCount` triples of corner
// numbers (0 .. count - 1) in Mesh::triangles from `triangleFirst` (see
// TriangulateConcave). Faces with fewer than 3 corners or indices out of
// range are skipped, and so are triangles out of range.
struct Face {
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t triangleFirst = 0;
    uint32_t triangleCount = 0;
    Color color{1, 1, 1, 1};
    int material = -1;  // index into Mesh::materials, -1: none
    int texture = -1;   // index into Mesh::textures, -1: none
    // The face normal for flat shading; without it, computed from the corners.
    std::optional<Vec3> normal;
};

enum class ColorSource { Face, Vertex };

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Face> faces;
    std::vector<uint32_t> triangles;  // corner numbers of the faces that are not convex
    std::vector<Material> materials;
    std::vector<const Texture*> textures;
    ColorSource colorSource = ColorSource::Face;
    // Wrap flags: texture coordinates interpolate the short way round the
    // seam in u (v), as on a cylinder, instead of back across the image.
    bool wrapU = false;
    bool wrapV = false;
    // A number its owner changes, to one it never gave before, whenever
    // anything above changes. A Renderer then keeps the geometry work done
    // for the mesh while the number, the item and the view stay the same.
    // 0: unknown, done again every time.
    uint64_t revision = 0;
};

enum class Shade { Flat, Gouraud };
enum class Fill { Points, Wireframe, Solid };
// Which winding to drop, judged on screen (y down) as the face appears in a
// left-handed view; mirrored views drop the same faces.
enum class Cull { None, Clockwise, CounterClockwise };

struct DrawState {
    Shade shade = Shade::Gouraud;
    bool lighting = true;
    Fill fill = Fill::Solid;
    Cull cull = Cull::CounterClockwise;
    bool zTest = true;
    bool zWrite = true;
};

class FaceTree;
struct Box;

struct DrawItem {
    const Mesh* mesh = nullptr;
    Matrix4 world;  // model to world
    DrawState state;
    // For picks: the mesh's face tree, and its world box as Bounds gives
    // it, when the caller keeps them.
    const FaceTree* faces = nullptr;
    const Box* bounds = nullptr;
};

enum class LightType { Ambient, Directional, Point, Spot, ParallelPoint };

// Positions and directions in world space. Attenuation of point and spot
// lights is 1 / (constant + linear d + quadratic d^2); nothing beyond range.
// A parallel point light shines like a directional light from its position
// towards the origin of each item it lights. Umbra and penumbra are the full
// apex angles (radians) of the fully lit and of the outer cone of a spot.
struct Light {
    LightType type = LightType::Directional;
    Vec3 color{1, 1, 1};
    Vec3 position;
    Vec3 direction{0, 0, 1};  // the way the light travels
    float constant = 1, linear = 0, quadratic = 0;
    float range = std::numeric_limits<float>::infinity();
    float umbra = 0.4f, penumbra = 0.5f;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Fog blends towards its colour with the camera-space depth d: linear between
// start (none) and end (full), exponential exp(-density d), squared
// exp(-(density d)^2).
struct Fog {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    Vec3 color;
    float start = 0, end = 1, density = 1;
};

// Within a level: the nearest texel or a bilinear blend of four.
enum class TextureFilter { Nearest, Bilinear };
// Between levels (where a texture has them): none (always the image), the
// level nearest the pixel's footprint, or a blend of the two nearest levels.
enum class MipFilter { None, Nearest, Linear };

struct RenderSettings {
    // Translucent faces (alpha below 1 in colour or texture) blend with what
    // lies behind; otherwise they are drawn as a screen-door stipple. Either
    // way they test and write depth as their item's state says.
    bool blended = true;
    // Translucent faces are held back and drawn after all opaque ones, the
    // farthest first.
    bool sorted = false;
    TextureFilter filter = TextureFilter::Bilinear;
    MipFilter mip = MipFilter::None;
    // Specular highlights use the direction to each point instead of the
    // camera's view axis.
    bool localViewer = false;
    // Worker threads: 0 uses the library's pool, 1 renders on the caller's
    // thread alone. The pixels are the same either way.
    int threads = 0;
};

struct Scene {
    const DrawItem* items = nullptr;
    std::size_t itemCount = 0;
    const Light* lights = nullptr;
    std::size_t lightCount = 0;
    Fog fog;
};

}  // namespace rm::raster
