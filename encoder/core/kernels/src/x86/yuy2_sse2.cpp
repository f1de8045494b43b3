// SSE2 colour conversion. Four pixels sit in a register as 32-bit lanes; each output is
// the sum of two pmaddwd products on (B, G) and (R, G) pairs, the green weight split in
// two so that the studio weight fits 16 bits, then the reference's shift and saturation.
// Tails shorter than a vector go through the reference rows.
#include <emmintrin.h>

#include "vireo/kernels/yuy2_ref.h"
#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i weight_pair(int low, int high) {
    return _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(low) & 0xFFFF) |
                                           (static_cast<uint32_t>(high) << 16)));
}

inline __m128i evens(__m128i a, __m128i b) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}

inline __m128i odds(__m128i a, __m128i b) {
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Four pixels from src + 4 * j (32-bit) or src + 3 * (4 * j) (24-bit) with B, G, R in the
// low three bytes of each lane. A 24-bit group after the first loads four bytes early so
// that no load reaches past the group's last pixel.
template <int Bytes>
inline __m128i load_group(const uint8_t* src, int j) {
    if (Bytes == 4) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * j));
    __m128i v = j == 0
                    ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src))
                    : _mm_srli_si128(
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12 * j - 4)), 4);
    return _mm_or_si128(
        _mm_or_si128(_mm_and_si128(v, _mm_set_epi32(0, 0, 0, -1)),
                     _mm_and_si128(_mm_slli_si128(v, 1), _mm_set_epi32(0, 0, -1, 0))),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), _mm_set_epi32(0, -1, 0, 0)),
                     _mm_and_si128(_mm_slli_si128(v, 3), _mm_set_epi32(-1, 0, 0, 0))));
}

template <int Range>
class converter {
public:
    converter() {
        const yuy2_ref::coefficients& k = yuy2_ref::of(Range);
        set(y_, k.y, k.y_bias);
        set(u_, k.u, (128 << k.shift) + k.c_bias);  // adding 128 before the shift is exact
        set(v_, k.v, (128 << k.shift) + k.c_bias);
    }

    // Eight pixels, 0..3 in a and 4..7 in b, to 16 bytes of YUY2.
    void eight(uint8_t* dst, __m128i a, __m128i b) const {
        const pairs pa = split(a), pb = split(b);
        const __m128i y = _mm_packs_epi32(weigh(y_, pa), weigh(y_, pb));
        const pairs first = {evens(pa.bg, pb.bg), evens(pa.rg, pb.rg)};
        const __m128i u = weigh(u_, first), v = weigh(v_, first);
        const __m128i c = _mm_packs_epi32(_mm_unpacklo_epi32(u, v), _mm_unpackhi_epi32(u, v));
        const __m128i bytes = _mm_packus_epi16(y, c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8)));
    }

private:
    struct weights {
        __m128i bg, rg, bias;
    };
    // Per pixel, B | G << 16 and R | G << 16.
    struct pairs {
        __m128i bg, rg;
    };

    static void set(weights& w, const int (&k)[3], int bias) {
        w.bg = weight_pair(k[0], k[1] / 2);
        w.rg = weight_pair(k[2], k[1] - k[1] / 2);
        w.bias = _mm_set1_epi32(bias);
    }

    static pairs split(__m128i px) {
        const __m128i low = _mm_set1_epi32(0xFF);
        const __m128i g = _mm_slli_epi32(_mm_and_si128(px, _mm_set1_epi32(0xFF00)), 8);
        return {_mm_or_si128(_mm_and_si128(px, low), g),
                _mm_or_si128(_mm_and_si128(_mm_srli_epi32(px, 16), low), g)};
    }

    static __m128i weigh(const weights& w, const pairs& p) {
        const __m128i sum = _mm_add_epi32(_mm_madd_epi16(p.bg, w.bg), _mm_madd_epi16(p.rg, w.rg));
        return _mm_srai_epi32(_mm_add_epi32(sum, w.bias), yuy2_ref::of(Range).shift);
    }

    weights y_, u_, v_;
};

template <int Bytes, int Range>
void to_yuy2(uint8_t* dst, const uint8_t* src, int count) {
    const converter<Range> cv;
    const int n = count & ~1;
    int i = 0;
    for (; i + 8 <= n; i += 8)
        cv.eight(dst + 2 * i, load_group<Bytes>(src + Bytes * i, 0),
                 load_group<Bytes>(src + Bytes * i, 1));
    yuy2_ref::to_yuy2<Bytes, false, Range>(dst + 2 * i, src + Bytes * i, n - i);
}

template <int Bytes, int Range>
void half_to_yuy2(uint8_t* dst, const uint8_t* src, int count) {
    const converter<Range> cv;
    const int n = count & ~3;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint8_t* s = src + Bytes * i;
        const __m128i g0 = load_group<Bytes>(s, 0), g1 = load_group<Bytes>(s, 1);
        const __m128i g2 = load_group<Bytes>(s, 2), g3 = load_group<Bytes>(s, 3);
        cv.eight(dst + i, _mm_avg_epu8(evens(g0, g1), odds(g0, g1)),
                 _mm_avg_epu8(evens(g2, g3), odds(g2, g3)));
    }
    yuy2_ref::to_yuy2<Bytes, true, Range>(dst + i, src + Bytes * i, n - i);
}

// Eight YUY2 pixels to four: every output byte averages two source bytes of the same
// 8-byte group, found in the register shifted by 2 or 4 bytes; the four results of a
// group land in its low 32 bits.
inline __m128i halve_groups(__m128i v) {
    const __m128i v2 = _mm_srli_si128(v, 2), v4 = _mm_srli_si128(v, 4);
    const __m128i p = _mm_avg_epu8(v, v2);   // byte 0: a0 + a2
    const __m128i q = _mm_avg_epu8(v, v4);   // bytes 1, 3: a1 + a5, a3 + a7
    const __m128i r = _mm_avg_epu8(v2, v4);  // byte 2: a4 + a6
    const __m128i x = _mm_or_si128(_mm_or_si128(_mm_and_si128(p, _mm_set1_epi64x(0xFF)),
                                                _mm_and_si128(q, _mm_set1_epi64x(0xFF00FF00))),
                                   _mm_and_si128(r, _mm_set1_epi64x(0xFF0000)));
    return _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 1, 2, 0));
}

void halve(uint8_t* dst, const uint8_t* src, int count) {
    const int n = count & ~3;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_unpacklo_epi64(halve_groups(a), halve_groups(b)));
    }
    yuy2_ref::halve(dst + i, src + 2 * i, n - i);
}

}  // namespace

void yuy2_dsp_init_sse2(yuy2_dsp* dsp) {
    dsp->bgrx[0] = to_yuy2<4, 0>;
    dsp->bgrx[1] = to_yuy2<4, 1>;
    dsp->bgrx_half[0] = half_to_yuy2<4, 0>;
    dsp->bgrx_half[1] = half_to_yuy2<4, 1>;
    dsp->bgr[0] = to_yuy2<3, 0>;
    dsp->bgr[1] = to_yuy2<3, 1>;
    dsp->bgr_half[0] = half_to_yuy2<3, 0>;
    dsp->bgr_half[1] = half_to_yuy2<3, 1>;
    dsp->halve = halve;
}

}  // namespace vireo::kernels
