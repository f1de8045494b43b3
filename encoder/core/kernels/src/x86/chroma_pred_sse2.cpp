// SSE2 chroma fetch: a line of Cb and the same line of Cr in one register,
// 8-byte loads (no read past the samples used), one aligned store per line.
#include <emmintrin.h>

#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i line(const uint8_t* cb, const uint8_t* cr, ptrdiff_t off) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + off)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + off)));
}

// (a + b + c + d + 2) >> 2 from two rounding-up averages and a low-bit correction.
inline __m128i avg4(__m128i a, __m128i b, __m128i c, __m128i d) {
    __m128i ab = _mm_avg_epu8(a, b), cd = _mm_avg_epu8(c, d);
    __m128i err = _mm_and_si128(_mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)),
                                _mm_xor_si128(ab, cd));
    return _mm_sub_epi8(_mm_avg_epu8(ab, cd), _mm_and_si128(err, _mm_set1_epi8(1)));
}

template <bool Field, bool X, bool Y>
void chroma(uint8_t* dst, int stride, const uint8_t* cb, const uint8_t* cr) {
    constexpr int lines = Field ? 4 : 8;
    constexpr int ds = Field ? 32 : 16;
    const ptrdiff_t rs = Field ? 2 * ptrdiff_t{stride} : stride;
    __m128i a = line(cb, cr, 0);
    __m128i b = X ? line(cb, cr, 1) : a;
    for (int l = 0; l < lines; ++l) {
        __m128i v;
        __m128i c = a, d = b;
        if (Y) {
            c = line(cb, cr, (l + 1) * rs);
            if (X) d = line(cb, cr, (l + 1) * rs + 1);
        }
        if (X && Y)
            v = avg4(a, b, c, d);
        else if (X)
            v = _mm_avg_epu8(a, b);
        else if (Y)
            v = _mm_avg_epu8(a, c);
        else
            v = a;
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + l * ds), v);
        if (l + 1 < lines) {
            if (Y) {
                a = c, b = d;
            } else {
                a = line(cb, cr, (l + 1) * rs);
                if (X) b = line(cb, cr, (l + 1) * rs + 1);
            }
        }
    }
}

}  // namespace

void chroma_pred_dsp_init_sse2(chroma_pred_dsp* dsp) {
    dsp->frame[0] = chroma<false, false, false>;
    dsp->frame[1] = chroma<false, true, false>;
    dsp->frame[2] = chroma<false, false, true>;
    dsp->frame[3] = chroma<false, true, true>;
    dsp->field[0] = chroma<true, false, false>;
    dsp->field[1] = chroma<true, true, false>;
    dsp->field[2] = chroma<true, false, true>;
    dsp->field[3] = chroma<true, true, true>;
}

}  // namespace vireo::kernels
