// AVX2 reconstruction: the exact inverse transform in four double lanes, adding its products in
// the reference's order (idct_block_ref), so the bits agree.
#include <immintrin.h>

#include "transform_ref.h"
#include "x86/x86_kernels.h"

namespace vireo::kernels {

namespace {

// One block into eight rows of 16-bit samples limited to -256..255.
inline void idct(const int16_t* in, __m128i out[8]) {
    const auto& c = idct_basis();
    alignas(32) double t[8][8];
    int rows[8], n = 0;
    for (int v = 0; v < 8; ++v) {
        const int16_t* r = in + 8 * v;
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
        if (_mm_testz_si128(x, x)) continue;
        __m256d e = _mm256_setzero_pd(), o = e;
        for (int u = 0; u < 8; u += 2)
            if (r[u] != 0)
                e = _mm256_add_pd(e,
                                  _mm256_mul_pd(_mm256_loadu_pd(&c[u][0]), _mm256_set1_pd(r[u])));
        for (int u = 1; u < 8; u += 2)
            if (r[u] != 0)
                o = _mm256_add_pd(o,
                                  _mm256_mul_pd(_mm256_loadu_pd(&c[u][0]), _mm256_set1_pd(r[u])));
        double* line = t[n];
        _mm256_store_pd(line, _mm256_add_pd(e, o));
        // Samples 7 - x: the differences in reverse order.
        _mm256_store_pd(line + 4, _mm256_permute4x64_pd(_mm256_sub_pd(e, o), 0x1B));
        rows[n++] = v;
    }
    const __m256d half = _mm256_set1_pd(0.5), offset = _mm256_set1_pd(65536.0);
    const __m128i bias = _mm_set1_epi32(65536);
    // Halves round up: the offset keeps the sum positive, so truncation floors it.
    auto put = [&](__m256d a) {
        return _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(a, half), offset)),
                             bias);
    };
    const __m128i lo = _mm_set1_epi16(-256), hi = _mm_set1_epi16(255);
    for (int y = 0; y < 4; ++y) {
        __m256d e0 = _mm256_setzero_pd(), e1 = e0, o0 = e0, o1 = e0;
        for (int i = 0; i < n; ++i) {
            const __m256d w = _mm256_set1_pd(c[rows[i]][y]);
            const __m256d p0 = _mm256_mul_pd(w, _mm256_load_pd(&t[i][0]));
            const __m256d p1 = _mm256_mul_pd(w, _mm256_load_pd(&t[i][4]));
            if (rows[i] & 1)
                o0 = _mm256_add_pd(o0, p0), o1 = _mm256_add_pd(o1, p1);
            else
                e0 = _mm256_add_pd(e0, p0), e1 = _mm256_add_pd(e1, p1);
        }
        const __m128i s0 = _mm_packs_epi32(put(_mm256_add_pd(e0, o0)), put(_mm256_add_pd(e1, o1)));
        const __m128i s7 = _mm_packs_epi32(put(_mm256_sub_pd(e0, o0)), put(_mm256_sub_pd(e1, o1)));
        out[y] = _mm_min_epi16(_mm_max_epi16(s0, lo), hi);
        out[7 - y] = _mm_min_epi16(_mm_max_epi16(s7, lo), hi);
    }
}

inline void store8(uint8_t* p, __m128i v16) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v16, v16));
}

template <bool Field>
void reconstruct_intra(const mb_coeffs* c, uint8_t* luma, int pitch, uint8_t* cb, uint8_t* cr,
                       int cpitch) {
    for (int j = 0; j < 6; ++j) {
        __m128i r[8];
        idct(c->block[j], r);
        int dp;
        uint8_t* d = mb_block_dest(j, Field && j < 4, luma, pitch, cb, cr, cpitch, &dp);
        for (int y = 0; y < 8; ++y) store8(d + y * dp, r[y]);
    }
}

template <bool Field>
void reconstruct_inter(const mb_coeffs* c, uint32_t cbp, const mb_pred* pred, uint8_t* luma,
                       int pitch, uint8_t* cb, uint8_t* cr, int cpitch) {
    const __m128i zero = _mm_setzero_si128();
    for (int j = 0; j < 6; ++j) {
        const bool fld = Field && j < 4;
        const block_place bp = mb_block_place(j, fld);
        const uint8_t* p = &pred->row[0][0] + bp.buf_offset;
        int dp;
        uint8_t* d = mb_block_dest(j, fld, luma, pitch, cb, cr, cpitch, &dp);
        if (cbp & (1u << (5 - j))) {
            __m128i r[8];
            idct(c->block[j], r);
            for (int y = 0; y < 8; ++y) {
                const __m128i pv = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + y * bp.buf_step)), zero);
                store8(d + y * dp, _mm_add_epi16(pv, r[y]));
            }
        } else {
            for (int y = 0; y < 8; ++y)
                _mm_storel_epi64(
                    reinterpret_cast<__m128i*>(d + y * dp),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + y * bp.buf_step)));
        }
    }
}

}  // namespace

void recon_dsp_init_avx2(recon_dsp* dsp) {
    dsp->mb_reconstruct_intra = reconstruct_intra<false>;
    dsp->mb_reconstruct_intra_field = reconstruct_intra<true>;
    dsp->mb_reconstruct_inter = reconstruct_inter<false>;
    dsp->mb_reconstruct_inter_field = reconstruct_inter<true>;
}

}  // namespace vireo::kernels
