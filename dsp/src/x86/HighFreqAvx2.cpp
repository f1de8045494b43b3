// AVX2 forms of the high-frequency enhancer's loops; this file alone is built
// for AVX2 and runs only where the processor has it.
#include "dsp/HighFreqArch.h"

#include "dsp/CpuFeatures.h"

#include <immintrin.h>

namespace dsp {

namespace {

// Sixteen outputs at a time: pairs of neighbouring samples against pairs of
// taps, so that one multiply-add covers two taps of eight outputs.
void fir16Avx2(int16_t* y, const int16_t* x, const int16_t* q, uint32_t taps, uint32_t n,
               int shift) {
    const __m128i count = _mm_cvtsi32_si128(shift);
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i lo = _mm256_setzero_si256(), hi = _mm256_setzero_si256();
        const int16_t* w = x + i;
        for (uint32_t k = 0; k < taps; k += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + k));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + k + 1));
            const int32_t pair = int32_t(uint16_t(q[k])) | (int32_t(uint16_t(q[k + 1])) << 16);
            const __m256i c = _mm256_set1_epi32(pair);
            // Per 128-bit half: outputs 0-3 (and 8-11) low, 4-7 (and 12-15) high.
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), c));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), c));
        }
        lo = _mm256_sra_epi32(lo, count);
        hi = _mm256_sra_epi32(hi, count);
        // The saturating pack per half puts the outputs back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + i), _mm256_packs_epi32(lo, hi));
    }
    Fir16Plain(y + i, x + i, q, taps, n - i, shift);
}

void mixWet16Avx2(int16_t* dst, const int16_t* wet, const int16_t* dry, float gain, int n) {
    const __m256 g = _mm256_set1_ps(gain);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i w =
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(wet + i)));
        const __m256i d =
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dry + i)));
        // The conversion rounds to nearest even, as the reference does.
        const __m256i r =
            _mm256_add_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(w), g)), d);
        const __m256i p = _mm256_permute4x64_epi64(_mm256_packs_epi32(r, r), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm256_castsi256_si128(p));
    }
    MixWet16Plain(dst + i, wet + i, dry + i, gain, n - i);
}

}  // namespace

bool Avx2Usable() {
    // The module's processor setting can forbid SIMD; AVX2 needs both.
    return SseUsable() && __builtin_cpu_supports("avx2");
}

void FillHighFreqAvx2(HighFreqDsp* t) {
    t->fir16 = fir16Avx2;
    t->mixWet16 = mixWet16Avx2;
}

}  // namespace dsp
