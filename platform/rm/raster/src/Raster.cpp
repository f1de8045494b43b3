// Tile rasterizer: half-space triangles with the top-left fill rule, lines
// stepped along their major axis, single-pixel points. Attributes are
// evaluated from their planes at each pixel (not accumulated across the
// tile), so a pixel comes out the same whichever tile or thread draws it.
#include <algorithm>
#include <cmath>

#include "Pipeline.h"

namespace rm::raster::detail {

namespace {

inline float Frac(float u) {
    if (!std::isfinite(u)) return 0;
    float f = u - std::floor(u);
    return f < 1.0f ? f : 0.0f;
}

inline void Unpack(uint32_t c, float out[4]) {
    out[0] = float((c >> 16) & 0xff);
    out[1] = float((c >> 8) & 0xff);
    out[2] = float(c & 0xff);
    out[3] = float(c >> 24);
}

// Texel colour (0..255 per channel) of one level at (u, v), repeating
// outside 0..1.
void SampleLevel(const Texture::Level& t, float u, float v, bool bilinear, float out[4]) {
    const int w = t.width, h = t.height;
    const uint32_t* texels = t.texels;
    float fu = Frac(u) * float(w), fv = Frac(v) * float(h);
    if (!bilinear) {
        int x = std::min(int(fu), w - 1), y = std::min(int(fv), h - 1);
        Unpack(texels[size_t(y) * w + x], out);
        return;
    }
    fu -= 0.5f;
    fv -= 0.5f;
    float flx = std::floor(fu), fly = std::floor(fv);
    float ax = fu - flx, ay = fv - fly;
    int x0 = int(flx), y0 = int(fly);
    int x1 = x0 + 1, y1 = y0 + 1;
    if (x0 < 0) x0 += w;
    if (y0 < 0) y0 += h;
    if (x1 >= w) x1 -= w;
    if (y1 >= h) y1 -= h;
    float c00[4], c10[4], c01[4], c11[4];
    Unpack(texels[size_t(y0) * w + x0], c00);
    Unpack(texels[size_t(y0) * w + x1], c10);
    Unpack(texels[size_t(y1) * w + x0], c01);
    Unpack(texels[size_t(y1) * w + x1], c11);
    for (int i = 0; i < 4; ++i) {
        float top = c00[i] + (c10[i] - c00[i]) * ax;
        float bottom = c01[i] + (c11[i] - c01[i]) * ax;
        out[i] = top + (bottom - top) * ay;
    }
}

// lod: log2 of the pixel's footprint in texels of the image (0 or less:
// magnified, the image itself).
void Sample(const Texture& t, float u, float v, float lod, const Surface& s, float out[4]) {
    const int last = t.LevelCount() - 1;
    if (s.mip == MipFilter::None || last == 0 || !(lod > 0)) {
        SampleLevel(t.GetLevel(0), u, v, s.bilinear, out);
        return;
    }
    lod = std::min(lod, float(last));
    if (s.mip == MipFilter::Nearest) {
        SampleLevel(t.GetLevel(int(lod + 0.5f)), u, v, s.bilinear, out);
        return;
    }
    const int l0 = std::min(int(lod), last), l1 = std::min(l0 + 1, last);
    const float k = lod - float(l0);
    float a[4], b[4];
    SampleLevel(t.GetLevel(l0), u, v, s.bilinear, a);
    SampleLevel(t.GetLevel(l1), u, v, s.bilinear, b);
    for (int i = 0; i < 4; ++i) out[i] = a[i] + (b[i] - a[i]) * k;
}

inline uint32_t ToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint32_t(v + 0.5f);
}

// 4x4 ordered-dither thresholds for the screen-door stipple of unblended
// translucency.
constexpr float kBayer[4][4] = {{0.5f, 8.5f, 2.5f, 10.5f},
                                {12.5f, 4.5f, 14.5f, 6.5f},
                                {3.5f, 11.5f, 1.5f, 9.5f},
                                {15.5f, 7.5f, 13.5f, 5.5f}};

// Shades and writes one pixel whose attributes are in a[]; depth is tested
// by the caller. lod as for Sample.
inline void Shade(const Prim& p, const Surface& s, int x, int y, const float* a, size_t at,
                  float lod = 0) {
    float r = a[kR], g = a[kG], b = a[kB], alpha = a[kA];
    if (p.flags & kTextured) {
        float q = a[kQ];
        float w = q != 0 ? 1.0f / q : 0.0f;
        float t[4];
        Sample(*p.texture, a[kU] * w, a[kV] * w, lod, s, t);
        constexpr float k = 1.0f / 255.0f;
        r *= t[0] * k;
        g *= t[1] * k;
        b *= t[2] * k;
        alpha *= t[3] * k;
    }
    if (p.flags & kFogged) {
        float f = a[kFog];
        if (!(f > 0)) f = 0;
        if (f > 1) f = 1;
        r = r * f + s.fogColor[0] * (1 - f);
        g = g * f + s.fogColor[1] * (1 - f);
        b = b * f + s.fogColor[2] * (1 - f);
    }
    if ((p.flags & kTranslucent) && alpha < 254.5f) {
        if (!s.blended) {
            if (!(alpha * (16.0f / 255.0f) > kBayer[y & 3][x & 3])) return;
        } else {
            float k = alpha > 0 ? alpha * (1.0f / 255.0f) : 0.0f;
            float d[4];
            Unpack(s.color[at], d);
            r = r * k + d[0] * (1 - k);
            g = g * k + d[1] * (1 - k);
            b = b * k + d[2] * (1 - k);
        }
    }
    s.color[at] = 0xff000000u | (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b);
}

inline bool DepthPass(const Prim& p, const Surface& s, size_t at, float z) {
    if (!(z >= 0)) z = 0;
    if (z > 1) z = 1;
    if ((p.flags & kZTest) && !(z <= s.depth[at])) return false;
    if (p.flags & kZWrite) s.depth[at] = z;
    return true;
}

// Narrows the rectangle to the primitive's bounds; false when nothing is left.
inline bool Narrow(const Prim& p, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max(x0, p.bx0);
    y0 = std::max(y0, p.by0);
    x1 = std::min(x1, p.bx1);
    y1 = std::min(y1, p.by1);
    return x0 <= x1 && y0 <= y1;
}

// log2 of how many texels of the image one pixel step covers, from the
// screen gradients of u/w, v/w and 1/w: d(u)/dx = (dU/dx - u dQ/dx) / Q.
float Lod(const Prim& p, const float* a) {
    const float q = a[kQ];
    if (!(q != 0)) return 0;
    const float u = a[kU] / q, v = a[kV] / q;
    const float tw = float(p.texture->Width()), th = float(p.texture->Height());
    const float dudx = (p.attr[kU][1] - u * p.attr[kQ][1]) / q * tw;
    const float dvdx = (p.attr[kV][1] - v * p.attr[kQ][1]) / q * th;
    const float dudy = (p.attr[kU][2] - u * p.attr[kQ][2]) / q * tw;
    const float dvdy = (p.attr[kV][2] - v * p.attr[kQ][2]) / q * th;
    const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
    if (!(rho2 > 1)) return 0;
    return 0.5f * std::log2(std::min(rho2, 1e30f));
}

void DrawTriangle(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1) {
    if (!Narrow(p, x0, y0, x1, y1)) return;

    // Edge a->b: E(p) = (xb - xa)(py - ya) - (yb - ya)(px - xa); the geometry
    // stage orders corners so that inside is E >= 0. Pixels on an edge belong
    // to it only when it is a top or a left edge.
    int64_t e[3], stepX[3], stepY[3];
    const int64_t px = int64_t(x0) << kSubBits, py = int64_t(y0) << kSubBits;
    for (int i = 0; i < 3; ++i) {
        int a = i, b = (i + 1) % 3;
        int64_t dx = int64_t(p.fx[b]) - p.fx[a], dy = int64_t(p.fy[b]) - p.fy[a];
        bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        e[i] = dx * (py - p.fy[a]) - dy * (px - p.fx[a]) - (topLeft ? 0 : 1);
        stepX[i] = -dy << kSubBits;
        stepY[i] = dx << kSubBits;
    }

    const int count = (p.flags & kTextured) ? kAttrCount : kQ;
    const bool mipmapped =
        (p.flags & kTextured) && s.mip != MipFilter::None && p.texture->LevelCount() > 1;
    const float ox = p.sx[0], oy = p.sy[0];
    float a[kAttrCount], row[kAttrCount];
    for (int y = y0; y <= y1; ++y) {
        int64_t e0 = e[0], e1 = e[1], e2 = e[2];
        for (int i = 0; i < count; ++i)
            row[i] = p.attr[i][0] + p.attr[i][2] * (float(y) - oy) - p.attr[i][1] * ox;
        size_t at = size_t(y) * s.stride + x0;
        for (int x = x0; x <= x1; ++x, ++at) {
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
    int m0 = RoundPixel(xMajor ? std::min(p.sx[0], p.sx[1]) : std::min(p.sy[0], p.sy[1]));
    int m1 = RoundPixel(xMajor ? std::max(p.sx[0], p.sx[1]) : std::max(p.sy[0], p.sy[1]));
    m0 = std::max(m0, xMajor ? x0 : y0);
    m1 = std::min(m1, xMajor ? x1 : y1);
    const int count = (p.flags & kTextured) ? kAttrCount : kQ;
    float a[kAttrCount];
    for (int m = m0; m <= m1; ++m) {
        float t = d != 0 ? (float(m) - start) / d : 0.0f;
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

}  // namespace

void DrawPrim(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1) {
    switch (p.kind) {
        case PrimKind::Triangle:
            DrawTriangle(p, s, x0, y0, x1, y1);
            break;
        case PrimKind::Line:
            DrawLine(p, s, x0, y0, x1, y1);
            break;
        case PrimKind::Point:
            DrawPoint(p, s, x0, y0, x1, y1);
            break;
    }
}

}  // namespace rm::raster::detail
