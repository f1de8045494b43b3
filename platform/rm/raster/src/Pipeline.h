// Internal stages of the renderer: the primitives the geometry stage hands
// to the tile rasterizer, and the rasterizer itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rm/raster/Scene.h"
#include "rm/raster/Target.h"

namespace rm::raster::detail {

// Subpixel precision of screen positions: 8 bits.
inline constexpr int kSubBits = 8;
inline constexpr float kSubScale = 256.0f;

// Interpolated quantities. Colours are in 0..255, fog is the share of the
// surface's own colour (1 = no fog), Q is 1 / w, U and V are u / w and v / w.
enum Attr { kZ, kR, kG, kB, kA, kFog, kQ, kU, kV, kAttrCount };

enum class PrimKind : uint8_t { Triangle, Line, Point };

enum PrimFlags : uint8_t {
    kZTest = 1,
    kZWrite = 2,
    kTranslucent = 4,  // alpha may fall below 1 somewhere on it
    kTextured = 8,
    kFogged = 16,
};

struct Prim {
    PrimKind kind = PrimKind::Triangle;
    uint8_t flags = 0;
    const Texture* texture = nullptr;
    // Screen positions: fixed point for triangles, plain floats for lines and
    // points (ends 0 and 1, point 0).
    int32_t fx[3] = {}, fy[3] = {};
    float sx[3] = {}, sy[3] = {};
    // Triangles: value at corner 0 and its x and y gradients. Lines: values at
    // both ends. Points: value at [0].
    float attr[kAttrCount][3] = {};
    int bx0 = 0, by0 = 0, bx1 = -1, by1 = -1;  // pixel bounds, inclusive, on the clip rect
    float sortKey = 0;                         // depth for back-to-front order
};

struct Surface {
    uint32_t* color = nullptr;
    float* depth = nullptr;
    int stride = 0;
    bool blended = true;
    bool bilinear = true;
    MipFilter mip = MipFilter::None;
    float fogColor[3] = {};
};

// A triangle's edge functions at the first pixel of a rectangle and their
// steps per pixel across and down; inside is where all three are >= 0.
struct Edges {
    int64_t e[3], stepX[3], stepY[3];
};

// Opaque pixels that the SIMD loop has depth-tested, with their attribute
// values, whose colour is yet to be written: consecutive small triangles
// shade together, so their texture lookups overlap. All share one texture
// and shading.
struct SpanBatch {
    static constexpr int kMax = 256;
    int n = 0;
    uint8_t flags = 0;  // kTextured, kFogged
    Texture::Level image;
    alignas(32) float a[kAttrCount][kMax + 8];
    alignas(32) int at[kMax + 8];  // pixel offsets in the target
};

// The triangle loop eight pixels at a time with AVX2 over x0..x1, y0..y1
// (narrowed to the triangle): the same bits as the plain loop; false (nothing
// drawn) where it cannot take the triangle. Columns ownX0..ownX1 are the
// caller's: the loop may write back unchanged depths there. Opaque pixels'
// colours may wait in `batch` until FlushSpanBatch. Call only where
// SimdSpans() is true.
bool DrawTriangleAvx2(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1,
                      const Edges& edges, int ownX0, int ownX1, SpanBatch& batch);
void FlushSpanBatch(SpanBatch& batch, const Surface& s);

// Whether triangles take the SIMD loop: on where the processor has AVX2.
// Switching it off (tests comparing both loops) keeps the plain loop alone.
bool SimdSpans();
void SetSimdSpans(bool on);

// Draws the part of p that lies in the pixel rectangle x0..x1, y0..y1
// (inclusive). Every pixel's result depends only on p, the pixel and what the
// surface held there, never on the rectangle, so tiles compose exactly.
void DrawPrim(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1);
// DrawPrim for each of `count` primitives in order, as one batch.
void DrawPrims(const Prim* prims, size_t count, const Surface& s, int x0, int y0, int x1, int y1);
// DrawPrims for prims[order[0]], prims[order[1]] ... prims[order[count - 1]].
void DrawPrims(const Prim* prims, const uint32_t* order, size_t count, const Surface& s, int x0,
               int y0, int x1, int y1);

// Takes a render's primitives in drawing order in place of the rasterizer
// (another device draws them). They and their textures live until the
// render returns.
class PrimSink {
public:
    virtual void Draw(const Prim* prims, size_t count, const Surface& s) = 0;

protected:
    ~PrimSink() = default;
};

}  // namespace rm::raster::detail
