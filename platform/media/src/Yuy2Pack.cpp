#include "Yuy2Pack.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MEDIA_PACK_AVX2 1
#endif

namespace media {

chroma_taps chroma_taps_420(int y, int height) {
    // Catmull-Rom weights in 128ths for rows k - 1 .. k + 2 a quarter of a row past row k; a
    // line's chroma lies a quarter of a row before its row (even lines) or after it (odd lines).
    static constexpr int kQuarter[4] = {-9, 111, 29, -3};
    const int rows = (height + 1) / 2, k = (y >> 1) - (y & 1 ? 0 : 1);
    chroma_taps t{};
    for (int i = 0; i < 4; ++i) {
        t.row[i] = std::clamp(k - 1 + i, 0, rows - 1);
        t.weight[i] = y & 1 ? kQuarter[i] : kQuarter[3 - i];
    }
    return t;
}

namespace {

#if defined(MEDIA_PACK_AVX2)
// Twice the width of the SSE2 loops below, where the processor has AVX2: the packing takes as
// long as a third of the decoding. Each returns how far it got; the narrower loops finish.
bool have_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2") != 0;
    return yes;
}

__attribute__((target("avx2"))) int pack_line_avx2(const uint8_t* y, const uint8_t* cb,
                                                   const uint8_t* cr, int pairs, uint8_t* out) {
    int x = 0;
    for (; x + 16 <= pairs; x += 16) {
        const __m256i luma = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + 2 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x));
        const __m256i chroma = _mm256_set_m128i(_mm_unpackhi_epi8(b, r), _mm_unpacklo_epi8(b, r));
        // In-lane interleaves: pairs 0-3 and 8-11 low, 4-7 and 12-15 high.
        const __m256i lo = _mm256_unpacklo_epi8(luma, chroma);
        const __m256i hi = _mm256_unpackhi_epi8(luma, chroma);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x),
                            _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 32),
                            _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return x;
}

// Sixteen 16-bit samples of the four rows weighed, the outer rows' weights negated: the
// positive and the negative products apart, unsigned, as the SSE2 loop below.
struct taps_avx2 {
    __m256i w[4], round;
};
__attribute__((target("avx2"))) inline __m256i weigh_avx2(const taps_avx2& t, __m256i a, __m256i b,
                                                          __m256i c, __m256i d) {
    const __m256i pos = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(b, t.w[1]), _mm256_mullo_epi16(c, t.w[2])), t.round);
    const __m256i neg =
        _mm256_add_epi16(_mm256_mullo_epi16(a, t.w[0]), _mm256_mullo_epi16(d, t.w[3]));
    return _mm256_srli_epi16(_mm256_subs_epu16(pos, neg), 7);
}

__attribute__((target("avx2"))) int interpolate_avx2(const uint8_t* const src[4],
                                                     const int weight[4], int n, uint8_t* out) {
    if (n < 32) return 0;
    taps_avx2 t;
    for (int i = 0; i < 4; ++i)
        t.w[i] = _mm256_set1_epi16(int16_t(i == 0 || i == 3 ? -weight[i] : weight[i]));
    t.round = _mm256_set1_epi16(64);
    const __m256i zero = _mm256_setzero_si256();
    for (int x = 0;; x += 32) {
        // The last samples go again with the ones before them, rather than one at a time.
        if (x + 32 > n) x = n - 32;
        __m256i row[4];
        for (int i = 0; i < 4; ++i)
            row[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src[i] + x));
        const __m256i lo =
            weigh_avx2(t, _mm256_unpacklo_epi8(row[0], zero), _mm256_unpacklo_epi8(row[1], zero),
                       _mm256_unpacklo_epi8(row[2], zero), _mm256_unpacklo_epi8(row[3], zero));
        const __m256i hi =
            weigh_avx2(t, _mm256_unpackhi_epi8(row[0], zero), _mm256_unpackhi_epi8(row[1], zero),
                       _mm256_unpackhi_epi8(row[2], zero), _mm256_unpackhi_epi8(row[3], zero));
        // The in-lane unpacking and packing undo each other: the samples stay in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
        if (x + 32 == n) return n;
    }
}
#endif

void pack_line(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int pairs, uint8_t* out) {
    int x = 0;
#if defined(MEDIA_PACK_AVX2)
    if (have_avx2()) x = pack_line_avx2(y, cb, cr, pairs, out);
#endif
#if defined(__SSE2__)
    for (; x + 8 <= pairs; x += 8) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * x));
        const __m128i chroma =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16),
                         _mm_unpackhi_epi8(luma, chroma));
    }
#endif
    for (; x < pairs; ++x) {
        out[4 * x] = y[2 * x];
        out[4 * x + 1] = cb[x];
        out[4 * x + 2] = y[2 * x + 1];
        out[4 * x + 3] = cr[x];
    }
}

// The outer rows' weights are never positive, the inner rows' never negative.
void interpolate(const uint8_t* const src[4], const int weight[4], int n, uint8_t* out) {
    int x = 0;
#if defined(MEDIA_PACK_AVX2)
    if (have_avx2()) x = interpolate_avx2(src, weight, n, out);
#endif
#if defined(__SSE2__)
    // The positive and the negative products apart, unsigned: at most 143 x 255 + 64.
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(64);
    const __m128i w0 = _mm_set1_epi16(int16_t(-weight[0])), w1 = _mm_set1_epi16(int16_t(weight[1]));
    const __m128i w2 = _mm_set1_epi16(int16_t(weight[2])), w3 = _mm_set1_epi16(int16_t(-weight[3]));
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[0] + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[1] + x));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[2] + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[3] + x));
        const __m128i pos_lo =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), w2)),
                          round);
        const __m128i neg_lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), w3));
        const __m128i pos_hi =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), w2)),
                          round);
        const __m128i neg_hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), w3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(_mm_srli_epi16(_mm_subs_epu16(pos_lo, neg_lo), 7),
                                          _mm_srli_epi16(_mm_subs_epu16(pos_hi, neg_hi), 7)));
    }
#endif
    for (; x < n; ++x) {
        int sum = 64;
        for (int i = 0; i < 4; ++i) sum += weight[i] * src[i][x];
        out[x] = uint8_t(std::clamp(sum >> 7, 0, 255));
    }
}

}  // namespace

void pack_420_to_yuy2(const uint8_t* const planes[3], const int strides[3], int width, int height,
                      uint8_t* dst, size_t line) {
    const int pairs = width / 2;
    std::vector<uint8_t> chroma(size_t(pairs) * 2);
    uint8_t* cb = chroma.data();
    uint8_t* cr = cb + pairs;
    for (int y = 0; y < height; ++y) {
        const chroma_taps t = chroma_taps_420(y, height);
        const uint8_t *b[4], *r[4];
        for (int i = 0; i < 4; ++i) {
            b[i] = planes[1] + ptrdiff_t(t.row[i]) * strides[1];
            r[i] = planes[2] + ptrdiff_t(t.row[i]) * strides[2];
        }
        interpolate(b, t.weight, pairs, cb);
        interpolate(r, t.weight, pairs, cr);
        pack_line(planes[0] + ptrdiff_t(y) * strides[0], cb, cr, pairs, dst + size_t(y) * line);
    }
}

}  // namespace media
