// Per-pixel stages shared by the plain and the SIMD span loops: texture
// sampling, shading and the depth test. Both loops must give the same bits,
// so the SIMD loop repeats these operations in this order.
#pragma once

#include <algorithm>
#include <cmath>

#include "Pipeline.h"

namespace rm::raster::detail {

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
inline void SampleLevel(const Texture::Level& t, float u, float v, bool bilinear, float out[4]) {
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
inline void Sample(const Texture& t, float u, float v, float lod, const Surface& s, float out[4]) {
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
inline constexpr float kBayer[4][4] = {{0.5f, 8.5f, 2.5f, 10.5f},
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
inline float Lod(const Prim& p, const float* a) {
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

}  // namespace rm::raster::detail
