// SSE2 motion search: 16 samples per sum-of-absolute-differences step,
// unaligned reference rows, aligned current rows and work buffers.
#include <emmintrin.h>

#include "motion_ref.h"
#include "x86/x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i ld(const uint8_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i ldu(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void st(uint8_t* p, __m128i v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
}

inline uint32_t total(__m128i acc) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(acc) +
                                 _mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
}

template <int Lines, ptrdiff_t CurStep>
inline uint32_t sad_rows(const uint8_t* ref, ptrdiff_t rs, const uint8_t* cur) {
    __m128i acc = _mm_setzero_si128();
    for (int l = 0; l < Lines; ++l)
        acc = _mm_add_epi64(acc, _mm_sad_epu8(ldu(ref + l * rs), ld(cur + l * CurStep)));
    return total(acc);
}

uint32_t sad_frame(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<16, 16>(ref, stride, cur);
}
uint32_t sad_field(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<8, 32>(ref, 2 * ptrdiff_t{stride}, cur);
}

template <int Lines, int Dv, int Lh, int Dh, bool Field>
const uint8_t* step(const uint8_t* p, int stride, const uint8_t* cur, mb_search_record* rec) {
    return search_iteration(p, stride, cur, rec, {Lines, Dv, Lh, Dh},
                            sad_pair < Field ? sad_field : sad_frame >);
}

template <bool Field, bool Right>
void halfpel(const uint8_t* ref, int stride, const uint8_t* cur, uint8_t* work,
             mb_search_record* rec) {
    constexpr int n = Field ? 8 : 16;
    constexpr int step = Field ? 32 : 16;
    const ptrdiff_t rs = Field ? 2 * ptrdiff_t{stride} : stride;
    __m128i side = _mm_setzero_si128(), up = side, down = side;
    __m128i above = ldu(ref - rs);
    for (int k = 0; k <= n; ++k) {
        const uint8_t* r = ref + k * rs;
        __m128i row = ldu(r);
        __m128i v = _mm_avg_epu8(above, row);
        st(work + refine_up_offset + k * step, v);
        if (k > 0) down = _mm_add_epi64(down, _mm_sad_epu8(v, ld(cur + (k - 1) * step)));
        if (k < n) {
            __m128i c = ld(cur + k * step);
            up = _mm_add_epi64(up, _mm_sad_epu8(v, c));
            st(work + k * step, row);
            __m128i s = _mm_avg_epu8(row, ldu(Right ? r + 1 : r - 1));
            st(work + refine_side_offset + k * step, s);
            side = _mm_add_epi64(side, _mm_sad_epu8(s, c));
        }
        above = row;
    }
    halfpel_choose(rec, work, Field, Right, total(side), total(up), total(down));
}

uint32_t sad_bidir(const uint8_t* fwd, const uint8_t* bwd, const uint8_t* cur, uint8_t* out) {
    __m128i acc = _mm_setzero_si128();
    for (int i = 0; i < 256; i += 16) {
        __m128i a = _mm_avg_epu8(ld(fwd + i), ld(bwd + i));
        st(out + i, a);
        acc = _mm_add_epi64(acc, _mm_sad_epu8(a, ld(cur + i)));
    }
    return total(acc);
}

uint8_t* average_predictions(const uint8_t* a, const uint8_t* b, uint8_t* out) {
    for (int i = 0; i < 128; i += 16) st(out + i, _mm_avg_epu8(ld(a + i), ld(b + i)));
    return out;
}

}  // namespace

void motion_dsp_init_sse2(motion_dsp* dsp) {
    dsp->mb_sad = sad_frame;
    dsp->mb_sad_field = sad_field;
    dsp->mb_sad_neighbours_1 = step<2, 4, 2, 4, false>;
    dsp->mb_sad_neighbours_2 = step<1, 2, 1, 2, false>;
    dsp->mb_sad_field_neighbours_1 = step<2, 4, 2, 4, true>;
    dsp->mb_sad_field_neighbours_2 = step<2, 4, 1, 2, true>;
    dsp->mb_halfpel_refine_1 = halfpel<false, false>;
    dsp->mb_halfpel_refine_2 = halfpel<false, true>;
    dsp->mb_halfpel_refine_field_1 = halfpel<true, false>;
    dsp->mb_halfpel_refine_field_2 = halfpel<true, true>;
    dsp->mb_sad_bidir = sad_bidir;
    dsp->mb_average_predictions = average_predictions;
}

}  // namespace vireo::kernels
