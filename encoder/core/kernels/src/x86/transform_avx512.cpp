// AVX-512 forward transforms: the four luminance blocks in one pass, one block in each 128-bit
// lane, every step the SSE2 one in its lane; the two chrominance blocks take the AVX2 pass. The
// row pass's shuffles stay within a lane, so a block costs half the shuffles it costs there.
#include <immintrin.h>

// GCC 12's AVX-512 insert and extract intrinsics fill their unused operand from a vector it
// then reports as uninitialised.
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "fdct_columns.h"
#include "vireo/kernels/transform_ref.h"
#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i ld(const void* p) {
    return _mm_load_si128(static_cast<const __m128i*>(p));
}

// Per lane (a0+a1, a2+a3, b0+b1, b2+b3).
inline __m512i hadd_pairs(__m512i a, __m512i b) {
    const __m512 fa = _mm512_castsi512_ps(a), fb = _mm512_castsi512_ps(b);
    const __m512i even = _mm512_castps_si512(_mm512_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m512i odd = _mm512_castps_si512(_mm512_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm512_add_epi32(even, odd);
}

struct lanes32 {
    using reg = __m512i;
    static reg set1(int v) { return _mm512_set1_epi16(static_cast<int16_t>(v)); }
    static reg add(reg a, reg b) { return _mm512_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm512_sub_epi16(a, b); }
    static reg mulhi(reg a, reg b) { return _mm512_mulhi_epi16(a, b); }
    template <int N>
    static reg srai(reg a) {
        return _mm512_srai_epi16(a, N);
    }
    static reg abs(reg a) { return _mm512_abs_epi16(a); }
    static reg madd(reg a, reg b) { return _mm512_madd_epi16(a, b); }
    static reg hadd_pairs(reg a, reg b) { return vireo::kernels::hadd_pairs(a, b); }
};

inline __m512i reverse16(__m512i v) {
    v = _mm512_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm512_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm512_shuffle_epi32(v, _MM_PERM_BADC);
}

// Bit v set where row v of any of the four blocks may give a non-zero level.
inline uint32_t live_rows(const __m512i t[8], const quant_table* table) {
    __m512i sums[2];
    fdct_row_sums<lanes32>(t, sums);
    const __m128i* limit = reinterpret_cast<const __m128i*>(table->row_limit);
    // Bit 4j + v: row v (4 + v in the upper half) of block j is over its limit.
    uint32_t over =
        _mm512_cmpgt_epi32_mask(sums[0], _mm512_broadcast_i32x4(ld(limit))) |
        uint32_t{_mm512_cmpgt_epi32_mask(sums[1], _mm512_broadcast_i32x4(ld(limit + 1)))} << 16;
    over |= over >> 4;
    over |= over >> 8;
    return (over & 0xf) | (over >> 12 & 0xf0);
}

// Blocks 0..3 all zero, in eight stores written out: as a loop the compiler makes it a
// string store, which costs more than the transform it saves.
inline void zero_blocks(mb_coeffs* out) {
    const __m512i z = _mm512_setzero_si512();
    int16_t* p = out->block[0];
    _mm512_storeu_si512(p, z);
    _mm512_storeu_si512(p + 32, z);
    _mm512_storeu_si512(p + 64, z);
    _mm512_storeu_si512(p + 96, z);
    _mm512_storeu_si512(p + 128, z);
    _mm512_storeu_si512(p + 160, z);
    _mm512_storeu_si512(p + 192, z);
    _mm512_storeu_si512(p + 224, z);
}

// Row pass with the quantiser into blocks 0..3 (lane order); bit j set where block j has a
// non-zero level. Rows that can only give zeros are written as zeros without the pass.
template <bool Intra>
inline uint32_t fdct_rows(const __m512i t[8], const quant_table* table, mb_coeffs* out) {
    const uint32_t live = live_rows(t, table);
    if (live == 0) {
        zero_blocks(out);
        return 0;
    }
    __m512i any = _mm512_setzero_si512();
    const __m128i* q = reinterpret_cast<const __m128i*>(table->m);
#pragma GCC unroll 8
    for (int v = 0; v < 8; ++v) {
        if ((live >> v & 1) == 0) {
            for (int j = 0; j < 4; ++j)
                _mm_store_si128(reinterpret_cast<__m128i*>(out->block[j] + 8 * v),
                                _mm_setzero_si128());
            continue;
        }
        const __m512i rev = reverse16(t[v]);
        const __m512i y =
            _mm512_unpacklo_epi64(_mm512_adds_epi16(t[v], rev), _mm512_subs_epi16(t[v], rev));
        auto row = [&](int k) {
            return _mm512_madd_epi16(y, _mm512_broadcast_i32x4(ld(q + 4 * v + k)));
        };
        __m512i lo = hadd_pairs(row(0), row(1)), hi = hadd_pairs(row(2), row(3));
        if (Intra) {
            const __m512i half = _mm512_set1_epi32(32768);
            lo = _mm512_add_epi32(lo, half);
            hi = _mm512_add_epi32(hi, half);
        } else {
            const __m512i bias = _mm512_set1_epi32(65535);
            lo = _mm512_add_epi32(lo, _mm512_and_si512(_mm512_srai_epi32(lo, 31), bias));
            hi = _mm512_add_epi32(hi, _mm512_and_si512(_mm512_srai_epi32(hi, 31), bias));
        }
        const __m512i levels =
            _mm512_packs_epi32(_mm512_srai_epi32(lo, 16), _mm512_srai_epi32(hi, 16));
        const __m256i low = _mm512_castsi512_si256(levels),
                      high = _mm512_extracti64x4_epi64(levels, 1);
        _mm_store_si128(reinterpret_cast<__m128i*>(out->block[0] + 8 * v),
                        _mm256_castsi256_si128(low));
        _mm_store_si128(reinterpret_cast<__m128i*>(out->block[1] + 8 * v),
                        _mm256_extracti128_si256(low, 1));
        _mm_store_si128(reinterpret_cast<__m128i*>(out->block[2] + 8 * v),
                        _mm256_castsi256_si128(high));
        _mm_store_si128(reinterpret_cast<__m128i*>(out->block[3] + 8 * v),
                        _mm256_extracti128_si256(high, 1));
        any = _mm512_or_si512(any, levels);
    }
    const uint32_t nonzero = _mm512_test_epi16_mask(any, any);
    uint32_t coded = 0;
    for (int j = 0; j < 4; ++j)
        if ((nonzero >> (8 * j)) & 0xff) coded |= 1u << j;
    return coded;
}

// Row y of the four luminance blocks, widened: blocks 0 and 1 side by side, then 2 and 3.
inline __m512i load_luma(const uint8_t* upper, const uint8_t* lower) {
    const __m256i rows = _mm256_inserti128_si256(_mm256_castsi128_si256(ld(upper)), ld(lower), 1);
    return _mm512_cvtepu8_epi16(rows);
}
inline __m512i dither_luma(const dither_set* dither, int y) {
    const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(ld(dither->block[0] + 8 * y)),
                                              ld(dither->block[1] + 8 * y), 1);
    const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(ld(dither->block[2] + 8 * y)),
                                              ld(dither->block[3] + 8 * y), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
}

struct luma_rows {
    const uint8_t *upper, *lower;
    int step;
};
inline luma_rows luma_of(const mb_work_buffer* buf, bool field) {
    const block_place top = mb_block_place(0, field), bottom = mb_block_place(2, field);
    return {&buf->row[0][0] + top.buf_offset, &buf->row[0][0] + bottom.buf_offset, top.buf_step};
}

template <bool Field>
void fdct_intra(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                const dither_set* dither) {
    const __m512i max = _mm512_set1_epi16(4080), zero = _mm512_setzero_si512();
    const luma_rows r = luma_of(in, Field);
    __m512i s[8];
    for (int y = 0; y < 8; ++y) {
        const __m512i v = _mm512_add_epi16(
            _mm512_slli_epi16(load_luma(r.upper + y * r.step, r.lower + y * r.step), 4),
            dither_luma(dither, y));
        s[y] = _mm512_min_epi16(_mm512_max_epi16(v, zero), max);
    }
    fdct_columns<lanes32, 4>(s);
    fdct_rows<true>(s, table, out);
    fdct_intra_chroma_avx2(out, in, table, dither);
}

template <bool Field>
uint32_t fdct_inter(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                    const quant_table* table, const dither_set* dither) {
    const __m512i max = _mm512_set1_epi16(2040), zero = _mm512_setzero_si512();
    const luma_rows rs = luma_of(src, Field), rp = luma_of(pred, Field);
    __m512i s[8];
    for (int y = 0; y < 8; ++y) {
        __m512i a = _mm512_add_epi16(
            _mm512_slli_epi16(load_luma(rs.upper + y * rs.step, rs.lower + y * rs.step), 3),
            dither_luma(dither, y));
        a = _mm512_min_epi16(_mm512_max_epi16(a, zero), max);
        s[y] = _mm512_sub_epi16(
            a, _mm512_slli_epi16(load_luma(rp.upper + y * rp.step, rp.lower + y * rp.step), 3));
    }
    fdct_columns<lanes32, 3>(s);
    const uint32_t coded = fdct_rows<false>(s, table, out);
    uint32_t cbp = fdct_inter_chroma_avx2(out, src, pred, table, dither);
    for (int j = 0; j < 4; ++j)
        if (coded & (1u << j)) cbp |= 1u << (5 - j);
    return cbp;
}

}  // namespace

void fdct_dsp_init_avx512(fdct_dsp* dsp) {
    dsp->mb_fdct_quant_intra = fdct_intra<false>;
    dsp->mb_fdct_quant_intra_field = fdct_intra<true>;
    dsp->mb_fdct_quant = fdct_inter<false>;
    dsp->mb_fdct_quant_field = fdct_inter<true>;
}

}  // namespace vireo::kernels
