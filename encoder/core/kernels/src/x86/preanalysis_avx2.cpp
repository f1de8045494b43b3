// AVX2 vertical smoothing: the SSE2 scheme on a whole macroblock line (both of its 16-byte
// halves) at once. Every decision is made per 8-byte group within a 128-bit lane, as there.
#include <immintrin.h>

#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m256i ldu(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline __m256i absdiff8(__m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
}

}  // namespace

void smooth_mb_avx2(uint8_t* first, uint8_t* second, int pitch, int o, uint8_t lt, uint8_t ct) {
    const __m256i thr = _mm256_set1_epi32(static_cast<int>(lt | ct << 8 | lt << 16 | ct << 24));
    const __m256i zero = _mm256_setzero_si256();
    __m256i l[20];
    for (int j = -2; j < 18; ++j) l[j + 2] = ldu(mb_line(first, second, pitch, o, j));
    for (int j = 0; j < 16; ++j) {
        const __m256i cur = l[j + 2];
        const __m256i same = _mm256_avg_epu8(l[j], l[j + 4]);
        const __m256i other = _mm256_avg_epu8(l[j + 1], l[j + 3]);
        // Per 8-byte group: the same-field lines when they are strictly closer.
        __m256i closer =
            _mm256_cmpgt_epi32(_mm256_sad_epu8(other, cur), _mm256_sad_epu8(same, cur));
        closer = _mm256_shuffle_epi32(closer, _MM_SHUFFLE(2, 2, 0, 0));
        const __m256i pick =
            _mm256_or_si256(_mm256_and_si256(closer, same), _mm256_andnot_si256(closer, other));
        const __m256i v = _mm256_avg_epu8(pick, cur);
        // A pixel pair keeps v only when all four bytes move less than their threshold.
        const __m256i rejected = _mm256_cmpeq_epi8(_mm256_subs_epu8(thr, absdiff8(v, cur)), zero);
        const __m256i keep_v = _mm256_cmpeq_epi32(rejected, zero);
        const __m256i out =
            _mm256_or_si256(_mm256_and_si256(keep_v, v), _mm256_andnot_si256(keep_v, cur));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mb_line(first, second, pitch, o, j)), out);
    }
}

}  // namespace vireo::kernels
