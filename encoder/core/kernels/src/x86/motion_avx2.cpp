// AVX2 motion search: two 16-byte rows (or the same row of two candidates)
// per sum-of-absolute-differences step. Blocks are only 16-byte aligned, so
// 32-byte accesses are unaligned ones.
#include <immintrin.h>

#include "motion_ref.h"
#include "x86/x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i ldu(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m256i two(const uint8_t* lo, const uint8_t* hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(ldu(lo)), ldu(hi), 1);
}
inline __m256i both(const uint8_t* p) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
}

// Sums of the low and the high lane: (low, high).
inline void lane_totals(__m256i acc, uint32_t* lo, uint32_t* hi) {
    __m128i l = _mm256_castsi256_si128(acc), h = _mm256_extracti128_si256(acc, 1);
    *lo = static_cast<uint32_t>(_mm_cvtsi128_si32(l) + _mm_cvtsi128_si32(_mm_srli_si128(l, 8)));
    *hi = static_cast<uint32_t>(_mm_cvtsi128_si32(h) + _mm_cvtsi128_si32(_mm_srli_si128(h, 8)));
}

template <int Lines, ptrdiff_t CurStep>
inline uint32_t sad_rows(const uint8_t* ref, ptrdiff_t rs, const uint8_t* cur) {
    __m256i acc = _mm256_setzero_si256();
    for (int l = 0; l < Lines; l += 2) {
        __m256i c = CurStep == 16
                        ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + l * 16))
                        : two(cur + l * CurStep, cur + (l + 1) * CurStep);
        acc = _mm256_add_epi64(acc, _mm256_sad_epu8(two(ref + l * rs, ref + (l + 1) * rs), c));
    }
    uint32_t lo, hi;
    lane_totals(acc, &lo, &hi);
    return lo + hi;
}

// Two candidates at once: the row of each in one register against the same current row.
template <int Lines, ptrdiff_t CurStep>
inline void sad_two(const uint8_t* a, const uint8_t* b, ptrdiff_t rs, const uint8_t* cur,
                    uint32_t* sa, uint32_t* sb) {
    __m256i acc = _mm256_setzero_si256();
    for (int l = 0; l < Lines; ++l)
        acc = _mm256_add_epi64(
            acc, _mm256_sad_epu8(two(a + l * rs, b + l * rs), both(cur + l * CurStep)));
    lane_totals(acc, sa, sb);
}

uint32_t sad_frame(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<16, 16>(ref, stride, cur);
}
uint32_t sad_field(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<8, 32>(ref, 2 * ptrdiff_t{stride}, cur);
}

void pair_frame(const uint8_t* a, const uint8_t* b, int stride, const uint8_t* cur, uint32_t* sa,
                uint32_t* sb) {
    sad_two<16, 16>(a, b, stride, cur, sa, sb);
}
void pair_field(const uint8_t* a, const uint8_t* b, int stride, const uint8_t* cur, uint32_t* sa,
                uint32_t* sb) {
    sad_two<8, 32>(a, b, 2 * ptrdiff_t{stride}, cur, sa, sb);
}

template <int Lines, int Dv, int Lh, int Dh, bool Field>
const uint8_t* step(const uint8_t* p, int stride, const uint8_t* cur, mb_search_record* rec) {
    return search_iteration(p, stride, cur, rec, {Lines, Dv, Lh, Dh},
                            Field ? pair_field : pair_frame);
}

uint32_t sad_bidir(const uint8_t* fwd, const uint8_t* bwd, const uint8_t* cur, uint8_t* out) {
    __m256i acc = _mm256_setzero_si256();
    for (int i = 0; i < 256; i += 32) {
        __m256i a = _mm256_avg_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(fwd + i)),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bwd + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), a);
        acc = _mm256_add_epi64(
            acc, _mm256_sad_epu8(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + i))));
    }
    uint32_t lo, hi;
    lane_totals(acc, &lo, &hi);
    return lo + hi;
}

}  // namespace

void motion_dsp_init_avx2(motion_dsp* dsp) {
    dsp->mb_sad = sad_frame;
    dsp->mb_sad_field = sad_field;
    dsp->mb_sad_neighbours_1 = step<2, 4, 2, 4, false>;
    dsp->mb_sad_neighbours_2 = step<1, 2, 1, 2, false>;
    dsp->mb_sad_field_neighbours_1 = step<2, 4, 2, 4, true>;
    dsp->mb_sad_field_neighbours_2 = step<2, 4, 1, 2, true>;
    dsp->mb_sad_bidir = sad_bidir;
}

}  // namespace vireo::kernels
