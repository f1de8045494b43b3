// The triangle loop eight pixels at a time. Coverage, depth, colour and the
// texture lookup repeat the plain loop's float operations in the same order
// (multiplies and adds kept apart: no fused multiply-add), so every pixel
// comes out with the same bits. Pixels that blend, stipple or pick a mip
// level go through the plain Shade one by one.
#include <immintrin.h>

#include <algorithm>
#include <atomic>

#include "Avx2.h"
#include "Shade.h"

namespace rm::raster::detail {

namespace {

std::atomic<bool> simdSpans{HasAvx2()};

// The plain ToByte: NaN and negatives 0, 255 and above 255, else rounded.
RM_AVX2 inline __m256i ToBytes(__m256 v) {
    v = _mm256_max_ps(v, _mm256_setzero_ps());  // NaN takes the second operand: 0
    v = _mm256_min_ps(v, _mm256_set1_ps(255.0f));
    return _mm256_cvttps_epi32(_mm256_add_ps(v, _mm256_set1_ps(0.5f)));
}

// The plain Frac times the level's size. Infinities and NaN need no test of
// their own: u - floor(u) is NaN there, which fails f < 1 and gives 0.
RM_AVX2 inline __m256 Wrapped(__m256 u, float size) {
    __m256 f = _mm256_sub_ps(u, _mm256_floor_ps(u));
    f = _mm256_and_ps(f, _mm256_cmp_ps(f, _mm256_set1_ps(1.0f), _CMP_LT_OQ));
    return _mm256_mul_ps(f, _mm256_set1_ps(size));
}

// One channel of packed texels as floats; `byte` 2 is red, 1 green, 0 blue.
RM_AVX2 inline __m256 Channel(__m256i texels, int byte) {
    const char b = char(byte), z = char(0x80);
    const __m256i pick = _mm256_setr_epi8(b, z, z, z, char(b + 4), z, z, z, char(b + 8), z, z, z,
                                          char(b + 12), z, z, z, b, z, z, z, char(b + 4), z, z, z,
                                          char(b + 8), z, z, z, char(b + 12), z, z, z);
    return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(texels, pick));
}

RM_AVX2 inline __m256 Mix(__m256 a, __m256 b, __m256 t) {
    return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t));
}

// Texels at offsets `at` of the lanes in `lanes` (others 0): only those
// are read.
RM_AVX2 inline __m256i Gather(const int* texels, __m256i at, __m256i lanes) {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels, at, lanes, 4);
}

// The texel pairs at offsets `at` (left in `left`, right in `right`) of the
// lanes in `lanes`; only those are read.
RM_AVX2 inline void Pairs(const uint32_t* texels, __m256i at, __m256i lanes, __m256i& left,
                          __m256i& right) {
    const long long* base = reinterpret_cast<const long long*>(texels);
    // Lanes 0, 1, 4, 5 in the first read and 2, 3, 6, 7 in the second come
    // back in order from the 128-bit shuffles below.
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const __m256i i = _mm256_permutevar8x32_epi32(at, order);
    const __m256i m = _mm256_permutevar8x32_epi32(lanes, order);
    const __m256i a =
        _mm256_mask_i32gather_epi64(_mm256_setzero_si256(), base, _mm256_castsi256_si128(i),
                                    _mm256_cvtepi32_epi64(_mm256_castsi256_si128(m)), 4);
    const __m256i b =
        _mm256_mask_i32gather_epi64(_mm256_setzero_si256(), base, _mm256_extracti128_si256(i, 1),
                                    _mm256_cvtepi32_epi64(_mm256_extracti128_si256(m, 1)), 4);
    const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
    left = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The plain SampleLevel's red, green and blue for the eight points in `lanes`.
RM_AVX2 void SampleLevel8(const Texture::Level& t, __m256 u, __m256 v, bool bilinear, __m256i lanes,
                          __m256 out[3]) {
    const int w = t.width, h = t.height;
    const int* texels = reinterpret_cast<const int*>(t.texels);
    __m256 fu = Wrapped(u, float(w)), fv = Wrapped(v, float(h));
    if (!bilinear) {
        const __m256i wv = _mm256_set1_epi32(w);
        const __m256i x = _mm256_min_epi32(_mm256_cvttps_epi32(fu), _mm256_set1_epi32(w - 1));
        const __m256i y = _mm256_min_epi32(_mm256_cvttps_epi32(fv), _mm256_set1_epi32(h - 1));
        const __m256i c = Gather(texels, _mm256_add_epi32(_mm256_mullo_epi32(y, wv), x), lanes);
        for (int i = 0; i < 3; ++i) out[i] = Channel(c, 2 - i);
        return;
    }
    const __m256 half = _mm256_set1_ps(0.5f);
    fu = _mm256_sub_ps(fu, half);
    fv = _mm256_sub_ps(fv, half);
    const __m256 flx = _mm256_floor_ps(fu), fly = _mm256_floor_ps(fv);
    const __m256 ax = _mm256_sub_ps(fu, flx), ay = _mm256_sub_ps(fv, fly);
    // Corners from -1 to the size lie in the framed copy without wrapping;
    // a texel's right neighbour is the next one and its lower one a row on,
    // so each 64-bit read takes a pair.
    const __m256i x0 = _mm256_cvttps_epi32(flx), y0 = _mm256_cvttps_epi32(fly);
    const __m256i stride = _mm256_set1_epi32(w + 2);
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), x0);
    const uint32_t* origin = t.wrapped + (w + 2) + 1;
    __m256i c00, c10, c01, c11;
    Pairs(origin, at, lanes, c00, c10);
    Pairs(origin, _mm256_add_epi32(at, stride), lanes, c01, c11);
    for (int i = 0; i < 3; ++i) {
        const __m256 top = Mix(Channel(c00, 2 - i), Channel(c10, 2 - i), ax);
        const __m256 bottom = Mix(Channel(c01, 2 - i), Channel(c11, 2 - i), ax);
        out[i] = Mix(top, bottom, ay);
    }
}

// Colour of eight opaque pixels without a mip level to choose from their
// attribute values `a`; `image` is the texture's first level where textured.
RM_AVX2 __m256i ShadeOpaque8(unsigned flags, const Surface& s, const Texture::Level& image,
                             const __m256* a, __m256i lanes) {
    __m256 r = a[kR], g = a[kG], b = a[kB];
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    if (flags & kTextured) {
        const __m256 q = a[kQ];
        const __m256 w = _mm256_and_ps(_mm256_div_ps(one, q), _mm256_cmp_ps(q, zero, _CMP_NEQ_UQ));
        __m256 t[3];
        SampleLevel8(image, _mm256_mul_ps(a[kU], w), _mm256_mul_ps(a[kV], w), s.bilinear, lanes, t);
        const __m256 k = _mm256_set1_ps(1.0f / 255.0f);
        r = _mm256_mul_ps(r, _mm256_mul_ps(t[0], k));
        g = _mm256_mul_ps(g, _mm256_mul_ps(t[1], k));
        b = _mm256_mul_ps(b, _mm256_mul_ps(t[2], k));
    }
    if (flags & kFogged) {
        __m256 f = a[kFog];
        f = _mm256_and_ps(f, _mm256_cmp_ps(f, zero, _CMP_GT_OQ));
        f = _mm256_min_ps(f, one);
        const __m256 rest = _mm256_sub_ps(one, f);
        r = _mm256_add_ps(_mm256_mul_ps(r, f), _mm256_mul_ps(_mm256_set1_ps(s.fogColor[0]), rest));
        g = _mm256_add_ps(_mm256_mul_ps(g, f), _mm256_mul_ps(_mm256_set1_ps(s.fogColor[1]), rest));
        b = _mm256_add_ps(_mm256_mul_ps(b, f), _mm256_mul_ps(_mm256_set1_ps(s.fogColor[2]), rest));
    }
    __m256i c =
        _mm256_or_si256(_mm256_slli_epi32(ToBytes(r), 16), _mm256_slli_epi32(ToBytes(g), 8));
    c = _mm256_or_si256(c, ToBytes(b));
    return _mm256_or_si256(c, _mm256_set1_epi32(int(0xff000000u)));
}

// For each set of drawn lanes, the lanes in order: the permutation that
// packs them to the front.
struct PackTable {
    alignas(8) uint8_t lanes[256][8];
    constexpr PackTable() : lanes() {
        for (int m = 0; m < 256; ++m) {
            int n = 0;
            for (int k = 0; k < 8; ++k)
                if (m & (1 << k)) lanes[m][n++] = uint8_t(k);
        }
    }
};
constexpr PackTable kPack;

// Pixels of one triangle that passed their depth test, waiting to be shaded.
// Packed eight to a vector whatever their rows: a thin triangle's spans
// would leave most lanes of a group idle.
constexpr int kPendingMax = 64;
struct Pending {
    alignas(32) int x[kPendingMax + 16];
    alignas(32) int y[kPendingMax + 16];
    int n = 0;
};

RM_AVX2 inline void Add(Pending& q, int x, int y, unsigned drawn) {
    const __m256i order =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.lanes[drawn])));
    const __m256i xs =
        _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q.x + q.n),
                        _mm256_permutevar8x32_epi32(xs, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q.y + q.n), _mm256_set1_epi32(y));
    q.n += __builtin_popcount(drawn);
}

// Attribute i at pixels (x, oy + dy): its row's value plus the x step times
// x, both as the plain loop computes them.
RM_AVX2 inline __m256 Plane(const Prim& p, int i, __m256 dy, __m256 xf) {
    const __m256 row = _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(p.attr[i][0]),
                                                   _mm256_mul_ps(_mm256_set1_ps(p.attr[i][2]), dy)),
                                     _mm256_set1_ps(p.attr[i][1] * p.sx[0]));
    return _mm256_add_ps(row, _mm256_mul_ps(_mm256_set1_ps(p.attr[i][1]), xf));
}

// The attributes the opaque shading reads under `flags`.
inline bool Used(unsigned flags, int i) {
    return i == kR || i == kG || i == kB || (i == kFog && (flags & kFogged)) ||
           (i >= kQ && (flags & kTextured));
}

// Shades and writes the batch. Spare lanes of the last vector shade the last
// pixel again, which writes the colour it already has: no count of lanes to
// branch on.
RM_AVX2 void Flush(SpanBatch& b, const Surface& s) {
    if (b.n == 0) return;
    for (int i = kR; i < kAttrCount; ++i)
        if (Used(b.flags, i)) _mm256_storeu_ps(b.a[i] + b.n, _mm256_set1_ps(b.a[i][b.n - 1]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.at + b.n), _mm256_set1_epi32(b.at[b.n - 1]));
    const __m256i all = _mm256_set1_epi32(-1);
    for (int k = 0; k < b.n; k += 8) {
        __m256 a[kAttrCount];
        for (int i = kR; i < kAttrCount; ++i)
            if (Used(b.flags, i)) a[i] = _mm256_load_ps(b.a[i] + k);
        alignas(32) uint32_t c[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(c),
                           ShadeOpaque8(b.flags, s, b.image, a, all));
        for (int j = 0; j < 8; ++j) s.color[unsigned(b.at[k + j])] = c[j];
    }
    b.n = 0;
}

// Moves the pending pixels into the batch with their attribute values; the
// batch is shaded first where it holds other shading or is full.
RM_AVX2 void Stage(const Prim& p, const Surface& s, const Texture::Level& image, Pending& q,
                   SpanBatch& b) {
    if (q.n == 0) return;
    const unsigned flags = p.flags & (kTextured | kFogged);
    if (b.n > 0 && (flags != b.flags || image.texels != b.image.texels)) Flush(b, s);
    if (b.n + q.n > SpanBatch::kMax) Flush(b, s);
    b.flags = uint8_t(flags);
    b.image = image;
    const __m256 oy = _mm256_set1_ps(p.sy[0]);
    const __m256i stride = _mm256_set1_epi32(s.stride);
    for (int k = 0; k < q.n; k += 8) {
        const __m256i xs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.x + k));
        const __m256i ys = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.y + k));
        const __m256 xf = _mm256_cvtepi32_ps(xs);
        const __m256 dy = _mm256_sub_ps(_mm256_cvtepi32_ps(ys), oy);
        for (int i = kR; i < kAttrCount; ++i)
            if (Used(flags, i)) _mm256_storeu_ps(b.a[i] + b.n + k, Plane(p, i, dy, xf));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.at + b.n + k),
                            _mm256_add_epi32(_mm256_mullo_epi32(ys, stride), xs));
    }
    b.n += q.n;
    q.n = 0;
}

}  // namespace

void FlushSpanBatch(SpanBatch& batch, const Surface& s) {
    Flush(batch, s);
}

bool SimdSpans() {
    return simdSpans.load(std::memory_order_relaxed);
}

void SetSimdSpans(bool on) {
    simdSpans.store(on && HasAvx2(), std::memory_order_relaxed);
}

RM_AVX2 bool DrawTriangleAvx2(const Prim& p, const Surface& s, int x0, int y0, int x1, int y1,
                              const Edges& edges, int ownX0, int ownX1, SpanBatch& batch) {
    const int count = (p.flags & kTextured) ? kAttrCount : kQ;
    const bool mipmapped =
        (p.flags & kTextured) && s.mip != MipFilter::None && p.texture->LevelCount() > 1;
    // Translucent pixels blend or stipple; mip levels differ per pixel.
    const bool perPixel = (p.flags & kTranslucent) || mipmapped;
    const bool textured = p.flags & kTextured;
    // Texel and pixel offsets must fit 32-bit lanes.
    if (textured && (int64_t(p.texture->Width()) + 2) * (p.texture->Height() + 2) > INT32_MAX)
        return false;
    if (int64_t(s.stride) * (y1 + 1) > INT32_MAX) return false;
    if (perPixel) Flush(batch, s);  // these read what the batch has yet to write
    // Fetched once: a call inside the loop would spill every vector register.
    const Texture::Level image = textured ? p.texture->GetLevel(0) : Texture::Level{};
    const float ox = p.sx[0], oy = p.sy[0];
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Groups of eight start at multiples of 8, so a group that one triangle
    // stores is the group the next one loads (the store forwards).
    const int gx0 = x0 & ~7;
    __m256i offLo[3], offHi[3];
    int64_t e[3];
    for (int i = 0; i < 3; ++i) {
        const int64_t k = edges.stepX[i];
        offLo[i] = _mm256_setr_epi64x(0, k, 2 * k, 3 * k);
        offHi[i] = _mm256_setr_epi64x(4 * k, 5 * k, 6 * k, 7 * k);
        e[i] = edges.e[i] - int64_t(x0 - gx0) * k;
    }
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 dz = _mm256_set1_ps(p.attr[kZ][1]);
    const __m256i laneBits = _mm256_sllv_epi32(_mm256_set1_epi32(1), lane);
    const bool zTest = p.flags & kZTest, zWrite = p.flags & kZWrite;
    float row[kAttrCount], a[kAttrCount];
    Pending pending;
    for (int y = y0; y <= y1; ++y) {
        // Packed pixels take their other attributes' rows as they are shaded.
        for (int i = 0; i < (perPixel ? count : kR); ++i)
            row[i] = p.attr[i][0] + p.attr[i][2] * (float(y) - oy) - p.attr[i][1] * ox;
        const __m256 rowZ = _mm256_set1_ps(row[kZ]);
        int64_t ex[3] = {e[0], e[1], e[2]};
        const size_t rowAt = size_t(y) * s.stride;
        for (int x = gx0; x <= x1; x += 8) {
            __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
            for (int i = 0; i < 3; ++i) {
                const __m256i base = _mm256_set1_epi64x(ex[i]);
                lo = _mm256_or_si256(lo, _mm256_add_epi64(base, offLo[i]));
                hi = _mm256_or_si256(hi, _mm256_add_epi64(base, offHi[i]));
                ex[i] += 8 * edges.stepX[i];
            }
            // A pixel is in when no edge function is negative.
            unsigned in = ~unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(lo)) |
                                    (_mm256_movemask_pd(_mm256_castsi256_pd(hi)) << 4)) &
                          0xffu;
            // No branches on coverage or depth: on small triangles they
            // mispredict more often than empty groups cost.
            const int skip = std::max(x0 - x, 0), last = std::min(x1 - x, 7);
            in &= (0xffu << skip) & (0xffu >> (7 - last));
            const __m256i inMask = _mm256_cmpgt_epi32(
                _mm256_and_si256(_mm256_set1_epi32(int(in)), laneBits), _mm256_setzero_si256());
            const __m256 xf = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), lane));
            __m256 z = _mm256_add_ps(rowZ, _mm256_mul_ps(dz, xf));
            z = _mm256_and_ps(z, _mm256_cmp_ps(z, zero, _CMP_GE_OQ));  // NaN and below 0: +0
            z = _mm256_min_ps(z, one);
            float* depth = s.depth + rowAt + x;
            // Whole groups in the caller's columns are read and written back
            // whole: masked stores cost far more on some processors.
            const bool whole = x >= ownX0 && x + 7 <= ownX1;
            const __m256 old = whole ? _mm256_loadu_ps(depth) : _mm256_maskload_ps(depth, inMask);
            __m256 pass = _mm256_castsi256_ps(inMask);
            if (zTest) pass = _mm256_and_ps(pass, _mm256_cmp_ps(z, old, _CMP_LE_OQ));
            const __m256i passMask = _mm256_castps_si256(pass);
            const unsigned drawn = unsigned(_mm256_movemask_ps(pass));
            if (zWrite) {
                if (whole)
                    _mm256_storeu_ps(depth, _mm256_blendv_ps(old, z, pass));
                else
                    _mm256_maskstore_ps(depth, passMask, z);
            }
            if (!perPixel) {
                Add(pending, x, y, drawn);
                if (pending.n >= kPendingMax) Stage(p, s, image, pending, batch);
                continue;
            }
            for (unsigned bits = drawn; bits; bits &= bits - 1) {
                const int k = __builtin_ctz(bits), px = x + k;
                for (int i = 1; i < count; ++i) a[i] = row[i] + p.attr[i][1] * float(px);
                Shade(p, s, px, y, a, rowAt + px, mipmapped ? Lod(p, a) : 0.0f);
            }
        }
        for (int i = 0; i < 3; ++i) e[i] += edges.stepY[i];
    }
    Stage(p, s, image, pending, batch);
    return true;
}

}  // namespace rm::raster::detail
