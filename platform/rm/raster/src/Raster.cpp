// Tile rasterizer: half-space triangles with the top-left fill rule, lines
// stepped along their major axis, single-pixel points. Attributes are
// evaluated from their planes at each pixel (not accumulated across the
// tile), so a pixel comes out the same whichever tile or thread draws it.
#include <algorithm>
#include <cmath>

#include "Shade.h"

namespace rm::raster::detail {

namespace {

// Works in three steps: clip the rectangle to the triangle, set up integer edge functions at its
// first pixel, then offer the triangle to the SIMD loop. The scalar loop below runs only when that
// loop is off or declines.
void DrawTriangle(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1,
                  SpanBatch& batch) {
    // Saved before Narrow shrinks the rectangle: the SIMD loop may write unchanged depths back
    // across all the caller's columns, not just the triangle's.
    const int ownX0 = x0, ownX1 = x1;
    if (!Narrow(p, x0, y0, x1, y1)) return;

    // Edge a->b: E(p) = (xb - xa)(py - ya) - (yb - ya)(px - xa); the geometry
    // stage orders corners so that inside is E >= 0. Pixels on an edge belong
    // to it only when it is a top or a left edge.
    Edges edges;
    int64_t *e = edges.e, *stepX = edges.stepX, *stepY = edges.stepY;
    const int64_t px = int64_t(x0) << kSubBits, py = int64_t(y0) << kSubBits;
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        int64_t dx = int64_t(p.fx[b]) - p.fx[a], dy = int64_t(p.fy[b]) - p.fy[a];
        // With y pointing down and the inside at E >= 0, a top edge runs right and a left edge
        // runs up.
        bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        // E is an integer, so subtracting 1 turns >= 0 into > 0. Two triangles sharing an edge
        // walk it in opposite directions, so a pixel exactly on it is drawn by one of them, not
        // both.
        e[i] = dx * (py - p.fy[a]) - dy * (px - p.fx[a]) - (topLeft ? 0 : 1);
        // A pixel is 256 subpixel units: an edge going 2 pixels down has dy = 512, so E changes by
        // -131072 per pixel to the right.
        stepX[i] = -dy << kSubBits;
        stepY[i] = dx << kSubBits;
    }
    if (SimdSpans() && DrawTriangleAvx2(p, s, x0, y0, x1, y1, edges, ownX0, ownX1, batch)) return;
    // The scalar loop writes colours at once, so colours still waiting from earlier triangles must
    // land first or they would overwrite newer ones.
    if (batch.n) FlushSpanBatch(batch, s);

    const int count = (p.flags & kTextured) ? kAttrCount : kQ;
    const bool mipmapped =
        (p.flags & kTextured) && s.mip != MipFilter::None && p.texture->LevelCount() > 1;
    const float ox = p.sx[0], oy = p.sy[0];
    float a[kAttrCount], row[kAttrCount];
    for (int y = y0; y <= y1; ++y) {
        int64_t e0 = e[0], e1 = e[1], e2 = e[2];
        // The plane's value at column 0 of this row. With 10 at corner (4, 2) and gradients 1 and
        // 2, row 5 gives 10 + 6 - 4 = 12, and x = 6 then gives 18.
        for (int i = 0; i < count; ++i)
            row[i] = p.attr[i][0] + p.attr[i][2] * (float(y) - oy) - p.attr[i][1] * ox;
        size_t at = size_t(y) * s.stride + x0;
        for (int x = x0; x <= x1; ++x, ++at) {
            // The OR is negative as soon as one of the three has its sign bit set.
            if ((e0 | e1 | e2) >= 0) {
                float z = row[kZ] + p.attr[kZ][1] * float(x);
                if (DepthPass(p, s, at, z)) {
                    for (int i = 1; i < count; ++i) a[i] = row[i] + p.attr[i][1] * float(x);
                    Shade(p, s, x, y, a, at, mipmapped ? Lod(p, a) : 0.0f);
                }
            }
            e0 += stepX[0];
            e1 += stepX[1];
            e2 += stepX[2];
        }
        e[0] += stepY[0];
        e[1] += stepY[1];
        e[2] += stepY[2];
    }
}

inline int RoundPixel(float v) {
    return int(std::floor(v + 0.5f));
}

void DrawLine(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1) {
    if (!Narrow(p, x0, y0, x1, y1)) return;
    const float dx = p.sx[1] - p.sx[0], dy = p.sy[1] - p.sy[0];
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const float d = xMajor ? dx : dy;
    const float start = xMajor ? p.sx[0] : p.sy[0];
    // The range comes from the whole line and is cut to the rectangle afterwards, so t at a given
    // m is the same in every tile.
    int m0 = RoundPixel(xMajor ? std::min(p.sx[0], p.sx[1]) : std::min(p.sy[0], p.sy[1]));
    int m1 = RoundPixel(xMajor ? std::max(p.sx[0], p.sx[1]) : std::max(p.sy[0], p.sy[1]));
    m0 = std::max(m0, xMajor ? x0 : y0);
    m1 = std::min(m1, xMajor ? x1 : y1);
    const int count = (p.flags & kTextured) ? kAttrCount : kQ;
    float a[kAttrCount];
    for (int m = m0; m <= m1; ++m) {
        float t = d != 0 ? (float(m) - start) / d : 0.0f;
        // Rounded ends can lie up to half a pixel outside the line: from 2.4 to 7.6, m starts at 2
        // and t would be negative.
        t = std::clamp(t, 0.0f, 1.0f);
        int n = RoundPixel(xMajor ? p.sy[0] + t * dy : p.sx[0] + t * dx);
        int x = xMajor ? m : n, y = xMajor ? n : m;
        if (x < x0 || x > x1 || y < y0 || y > y1) continue;
        for (int i = 0; i < count; ++i) a[i] = p.attr[i][0] + (p.attr[i][1] - p.attr[i][0]) * t;
        size_t at = size_t(y) * s.stride + x;
        if (DepthPass(p, s, at, a[kZ])) Shade(p, s, x, y, a, at);
    }
}

void DrawPoint(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1) {
    int x = p.bx0, y = p.by0;
    if (x < x0 || x > x1 || y < y0 || y > y1) return;
    float a[kAttrCount];
    for (int i = 0; i < kAttrCount; ++i) a[i] = p.attr[i][0];
    size_t at = size_t(y) * s.stride + x;
    if (DepthPass(p, s, at, a[kZ])) Shade(p, s, x, y, a, at);
}

void DrawInto(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1, SpanBatch& batch) {
    if (p.kind == PrimKind::Triangle) {
        DrawTriangle(p, s, x0, y0, x1, y1, batch);
        return;
    }
    // Lines and points shade directly, so pending triangle colours go out first to keep drawing
    // order.
    if (batch.n) FlushSpanBatch(batch, s);
    if (p.kind == PrimKind::Line)
        DrawLine(p, s, x0, y0, x1, y1);
    else
        DrawPoint(p, s, x0, y0, x1, y1);
}

}  // namespace

void DrawPrim(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1) {
    DrawPrims(&p, 1, s, x0, y0, x1, y1);
}

void DrawPrims(const Prim* prims, size_t count, const Surface& s, int x0, int y0, int x1, int y1) {
    SpanBatch batch;
    for (size_t i = 0; i < count; ++i) DrawInto(prims[i], s, x0, y0, x1, y1, batch);
    // Without this last flush, the final triangles would leave depths but no colours.
    if (batch.n) FlushSpanBatch(batch, s);
}

void DrawPrims(const Prim* prims, const uint32_t* order, size_t count, const Surface& s, int x0,
               int y0, int x1, int y1) {
    SpanBatch batch;
    for (size_t i = 0; i < count; ++i) DrawInto(prims[order[i]], s, x0, y0, x1, y1, batch);
    if (batch.n) FlushSpanBatch(batch, s);
}

}  // namespace rm::raster::detail
