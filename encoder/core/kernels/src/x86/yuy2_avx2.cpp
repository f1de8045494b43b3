// AVX2 colour conversion: the SSE2 scheme on two runs of pixels at once, one per 128-bit
// lane, so that the in-lane packs and unpacks keep each run's bytes in order. Byte
// shuffles spread 24-bit pixels and form the (B, G) and (R, G) pairs directly.
#include <immintrin.h>

#include "vireo/kernels/yuy2_ref.h"
#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m256i load2(const uint8_t* low, const uint8_t* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

inline __m256i evens(__m256i a, __m256i b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}

inline __m256i odds(__m256i a, __m256i b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Spreads four 24-bit pixels starting at byte `at` of a lane to 32-bit lanes.
inline __m128i spread_mask(int at) {
    return _mm_setr_epi8(char(at), char(at + 1), char(at + 2), -1, char(at + 3), char(at + 4),
                         char(at + 5), -1, char(at + 6), char(at + 7), char(at + 8), -1,
                         char(at + 9), char(at + 10), char(at + 11), -1);
}

// Four pixels of group j from the start of a run in each lane. A 24-bit group other than
// a run's first loads four bytes early so that no load reaches past the group's last pixel.
template <int Bytes>
inline __m256i load_groups(const uint8_t* run0, const uint8_t* run1, int j) {
    if (Bytes == 4) return load2(run0 + 16 * j, run1 + 16 * j);
    const int back = j == 0 ? 0 : 4;
    const __m256i v = load2(run0 + 12 * j - back, run1 + 12 * j - back);
    const __m128i m = spread_mask(back);
    return _mm256_shuffle_epi8(v, _mm256_inserti128_si256(_mm256_castsi128_si256(m), m, 1));
}

template <int Range>
class converter {
public:
    converter() {
        const yuy2_ref::coefficients& k = yuy2_ref::of(Range);
        set(y_, k.y, k.y_bias);
        set(u_, k.u, (128 << k.shift) + k.c_bias);  // adding 128 before the shift is exact
        set(v_, k.v, (128 << k.shift) + k.c_bias);
        bg_ = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1,
                               -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
        rg_ = _mm256_setr_epi8(2, -1, 1, -1, 6, -1, 5, -1, 10, -1, 9, -1, 14, -1, 13, -1, 2, -1, 1,
                               -1, 6, -1, 5, -1, 10, -1, 9, -1, 14, -1, 13, -1);
    }

    // Per lane, eight pixels, 0..3 in a and 4..7 in b, to 16 bytes of YUY2: 32 bytes.
    void sixteen(uint8_t* dst, __m256i a, __m256i b) const {
        const pairs pa = split(a), pb = split(b);
        const __m256i y = _mm256_packs_epi32(weigh(y_, pa), weigh(y_, pb));
        const pairs first = {evens(pa.bg, pb.bg), evens(pa.rg, pb.rg)};
        const __m256i u = weigh(u_, first), v = weigh(v_, first);
        const __m256i c =
            _mm256_packs_epi32(_mm256_unpacklo_epi32(u, v), _mm256_unpackhi_epi32(u, v));
        const __m256i bytes = _mm256_packus_epi16(y, c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                            _mm256_unpacklo_epi8(bytes, _mm256_srli_si256(bytes, 8)));
    }

private:
    struct weights {
        __m256i bg, rg, bias;
    };
    // Per pixel, B | G << 16 and R | G << 16.
    struct pairs {
        __m256i bg, rg;
    };

    static void set(weights& w, const int (&k)[3], int bias) {
        w.bg = pair(k[0], k[1] / 2);
        w.rg = pair(k[2], k[1] - k[1] / 2);
        w.bias = _mm256_set1_epi32(bias);
    }

    static __m256i pair(int low, int high) {
        return _mm256_set1_epi32(static_cast<int>((static_cast<uint32_t>(low) & 0xFFFF) |
                                                  (static_cast<uint32_t>(high) << 16)));
    }

    pairs split(__m256i px) const {
        return {_mm256_shuffle_epi8(px, bg_), _mm256_shuffle_epi8(px, rg_)};
    }

    static __m256i weigh(const weights& w, const pairs& p) {
        const __m256i sum =
            _mm256_add_epi32(_mm256_madd_epi16(p.bg, w.bg), _mm256_madd_epi16(p.rg, w.rg));
        return _mm256_srai_epi32(_mm256_add_epi32(sum, w.bias), yuy2_ref::of(Range).shift);
    }

    weights y_, u_, v_;
    __m256i bg_, rg_;
};

template <int Bytes, int Range>
void to_yuy2(uint8_t* dst, const uint8_t* src, int count) {
    const converter<Range> cv;
    const int n = count & ~1;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint8_t* s = src + Bytes * i;
        cv.sixteen(dst + 2 * i, load_groups<Bytes>(s, s + 8 * Bytes, 0),
                   load_groups<Bytes>(s, s + 8 * Bytes, 1));
    }
    yuy2_ref::to_yuy2<Bytes, false, Range>(dst + 2 * i, src + Bytes * i, n - i);
}

template <int Bytes, int Range>
void half_to_yuy2(uint8_t* dst, const uint8_t* src, int count) {
    const converter<Range> cv;
    const int n = count & ~3;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const uint8_t *s = src + Bytes * i, *s1 = s + 16 * Bytes;
        const __m256i g0 = load_groups<Bytes>(s, s1, 0), g1 = load_groups<Bytes>(s, s1, 1);
        const __m256i g2 = load_groups<Bytes>(s, s1, 2), g3 = load_groups<Bytes>(s, s1, 3);
        cv.sixteen(dst + i, _mm256_avg_epu8(evens(g0, g1), odds(g0, g1)),
                   _mm256_avg_epu8(evens(g2, g3), odds(g2, g3)));
    }
    yuy2_ref::to_yuy2<Bytes, true, Range>(dst + i, src + Bytes * i, n - i);
}

}  // namespace

void yuy2_dsp_init_avx2(yuy2_dsp* dsp) {
    dsp->bgrx[0] = to_yuy2<4, 0>;
    dsp->bgrx[1] = to_yuy2<4, 1>;
    dsp->bgrx_half[0] = half_to_yuy2<4, 0>;
    dsp->bgrx_half[1] = half_to_yuy2<4, 1>;
    dsp->bgr[0] = to_yuy2<3, 0>;
    dsp->bgr[1] = to_yuy2<3, 1>;
    dsp->bgr_half[0] = half_to_yuy2<3, 0>;
    dsp->bgr_half[1] = half_to_yuy2<3, 1>;
}

}  // namespace vireo::kernels
