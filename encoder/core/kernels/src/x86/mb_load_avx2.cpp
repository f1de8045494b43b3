// AVX2-level macroblock load: one byte shuffle a half line separates luminance from
// chrominance, where SSE2 needs masks, shifts and three packs.
#include <immintrin.h>

#include "mb_load_lines.h"

namespace vireo::kernels {

namespace {

// A half line (Y0 Cb0 Y1 Cr0 ...) as its eight luminance, four Cb and four Cr samples.
inline __m128i sort_half(const uint8_t* p) {
    const __m128i order = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 5, 9, 13, 3, 7, 11, 15);
    return _mm_shuffle_epi8(ldu(p), order);
}

inline packed_line split(const uint8_t* p) {
    const __m128i a = sort_half(p), b = sort_half(p + 16);
    // 32-bit groups of a and b: (Y, Y, Cb, Cr); the Cb groups then the Cr groups in turn.
    return {_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi32(a, b)};
}

template <bool Field>
uint32_t load_packed(const uint8_t* a, const uint8_t* b, int pitch, mb_work_buffer* out,
                     uint32_t luma_sum, int edges) {
    return load_packed_lines<Field, split>(a, b, pitch, out, luma_sum, edges);
}

}  // namespace

void load_dsp_init_avx2(load_dsp* dsp) {
    dsp->mb_load_packed_frame = load_packed<false>;
    dsp->mb_load_packed_field = load_packed<true>;
}

}  // namespace vireo::kernels
