#include "Yuy2Pack.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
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

void pack_line(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int pairs, uint8_t* out) {
    int x = 0;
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
