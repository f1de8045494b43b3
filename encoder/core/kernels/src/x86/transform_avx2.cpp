// AVX2 transforms. Forward: two blocks side by side, one in each 128-bit lane, every step the
// SSE2 one in its lane. Reconstruction: the exact inverse transform in four double lanes, adding
// its products in the reference's order (idct_block_ref), so the bits agree.
#include <immintrin.h>

#include "fdct_columns.h"
#include "vireo/kernels/transform_ref.h"
#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m256i set1(int v) {
    return _mm256_set1_epi16(static_cast<int16_t>(v));
}

// Per lane (a0+a1, a2+a3, b0+b1, b2+b3).
inline __m256i hadd_pairs(__m256i a, __m256i b) {
    // The casts to float change no bits. They give access to shuffle_ps, which can pick words from
    // two registers at once; no float arithmetic is done on the values.
    __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
    __m256i even = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    __m256i odd = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm256_add_epi32(even, odd);
}

// 16-bit lane operations of the column pass.
struct lanes16 {
    using reg = __m256i;
    static reg set1(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
    static reg add(reg a, reg b) { return _mm256_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm256_sub_epi16(a, b); }
    static reg mulhi(reg a, reg b) { return _mm256_mulhi_epi16(a, b); }
    template <int N>
    static reg srai(reg a) {
        return _mm256_srai_epi16(a, N);
    }
    static reg abs(reg a) { return _mm256_abs_epi16(a); }
    static reg madd(reg a, reg b) { return _mm256_madd_epi16(a, b); }
    // The qualified name is needed: a plain hadd_pairs here would find this member and call itself
    // without end.
    static reg hadd_pairs(reg a, reg b) { return vireo::kernels::hadd_pairs(a, b); }
};

// Reverses the eight words within each 128-bit lane: 0 1 2 3 4 5 6 7 becomes 3 2 1 0 7 6 5 4 after
// the two word shuffles, and swapping the 64-bit halves gives 7 6 5 4 3 2 1 0.
inline __m256i reverse16(__m256i v) {
    v = _mm256_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm256_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Bit v set where row v of either block may give a non-zero level.
inline uint32_t live_rows(const __m256i t[8], const quant_table* table) {
    __m256i sums[2];
    fdct_row_sums<lanes16>(t, sums);
    const __m128i* limit = reinterpret_cast<const __m128i*>(table->row_limit);
    auto over = [&](int h) {
        // One limit per row serves both blocks, so the four limits of this half are copied to both
        // lanes. The comparison is strict: a row whose sum equals its limit counts as dead.
        const __m256i l = _mm256_broadcastsi128_si256(_mm_load_si128(limit + h));
        const uint32_t m = static_cast<uint32_t>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(sums[h], l))));
        // Bits 0..3 of m belong to the low lane's block and bits 4..7 to the high lane's, so the
        // fold merges the two. With m = 0x21 (row 0 of one block, row 1 of the other) the result
        // is 3, and both rows are run for both blocks.
        return (m | m >> 4) & 0xf;
    };
    return over(0) | over(1) << 4;
}

// Four stores of sixteen levels cover the 64 of a block. They are unaligned stores, so the block
// needs no 32-byte alignment here.
inline void zero_block(int16_t* b) {
    for (int k = 0; k < 4; ++k)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + 16 * k), _mm256_setzero_si256());
}

// Row pass with the quantiser into blocks a (low lanes) and b (high lanes); returns for each
// block whether it has a non-zero level (bit 0: a, bit 1: b). Rows that can only give zeros
// are written as zeros without the pass.
template <bool Intra>
inline uint32_t fdct_rows(const __m256i t[8], const quant_table* table, int16_t* a, int16_t* b) {
    const uint32_t live = live_rows(t, table);
    // This must come before the early return and before the loop: the loop writes live rows alone,
    // so a skipped row would otherwise keep whatever the output held before.
    if (live != 0xff) zero_block(a), zero_block(b);
    if (live == 0) return 0;
    __m256i any = _mm256_setzero_si256();
    const __m128i* q = reinterpret_cast<const __m128i*>(table->m);
    // Takes the set bits from lowest to highest, clearing one a turn: live = 0x13 visits rows 0, 1
    // and 4. The loop condition keeps __builtin_ctz from seeing zero, for which it is undefined.
    for (uint32_t rows = live; rows != 0; rows &= rows - 1) {
        const int v = __builtin_ctz(rows);
        __m256i rev = reverse16(t[v]);
        // Per lane, the low half holds the sums x0+x7, x1+x6, x2+x5, x3+x4 and the high half the
        // matching differences. Even-numbered levels are then made from the sums and odd-numbered
        // ones from the differences, four products each.
        __m256i y =
            _mm256_unpacklo_epi64(_mm256_adds_epi16(t[v], rev), _mm256_subs_epi16(t[v], rev));
        auto row = [&](int k) {
            // Row v has its own four vectors of multipliers, starting at q + 4 * v. They carry the
            // transform and the quantiser together, since the products are afterwards just summed,
            // rounded and shifted down by 16.
            return _mm256_madd_epi16(y, _mm256_broadcastsi128_si256(_mm_load_si128(q + 4 * v + k)));
        };
        __m256i lo = hadd_pairs(row(0), row(1)), hi = hadd_pairs(row(2), row(3));
        if (Intra) {
            // Adding half of 65536 before the arithmetic shift rounds to the nearest level, halves
            // upward: 98304 (1.5) gives 2 and -98304 gives -1.
            const __m256i half = _mm256_set1_epi32(32768);
            lo = _mm256_add_epi32(lo, half);
            hi = _mm256_add_epi32(hi, half);
        } else {
            // Rounds toward zero. The shift alone would floor, so 65535 is added to negative sums:
            // -1 becomes 65534 and then 0, where the bare shift would give -1. Sums of zero or
            // more get nothing added.
            const __m256i bias = _mm256_set1_epi32(65535);
            lo = _mm256_add_epi32(lo, _mm256_and_si256(_mm256_srai_epi32(lo, 31), bias));
            hi = _mm256_add_epi32(hi, _mm256_and_si256(_mm256_srai_epi32(hi, 31), bias));
        }
        // The pack works within lanes, so the low lane ends up with the eight levels of block a
        // and the high lane with those of block b, already in order. After the shift by 16 the
        // values fit 16 bits, so the saturation changes nothing.
        __m256i levels = _mm256_packs_epi32(_mm256_srai_epi32(lo, 16), _mm256_srai_epi32(hi, 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(a + 8 * v), _mm256_castsi256_si128(levels));
        _mm_store_si128(reinterpret_cast<__m128i*>(b + 8 * v), _mm256_extracti128_si256(levels, 1));
        any = _mm256_or_si256(any, levels);
    }
    const uint32_t zero = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi16(any, _mm256_setzero_si256())));
    // The byte mask has two bits per word, hence 16 per block. A half equal to 0xffff means that
    // block had zeros in all the rows computed, and the rows skipped are zeros as well.
    return ((zero & 0xffff) != 0xffff ? 1u : 0u) | (zero >> 16 != 0xffff ? 2u : 0u);
}

// Row y of blocks j and j + 1, which lie side by side in the buffer: sixteen samples widened.
inline __m256i load_pair(const uint8_t* p) {
    // The aligned load needs p on a 16-byte boundary. Widening puts bytes 0..7 in the low lane
    // (block j) and bytes 8..15 in the high lane (block j + 1).
    return _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
}
// Unlike the samples, the dither is held block by block, so row y is fetched twice and joined to
// match the lanes of load_pair.
inline __m256i dither_pair(const dither_set* dither, int j, int y) {
    const __m128i* a = reinterpret_cast<const __m128i*>(dither->block[j]);
    const __m128i* b = reinterpret_cast<const __m128i*>(dither->block[j + 1]);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(a + y)),
                                   _mm_load_si128(b + y), 1);
}

// Blocks j and j + 1.
inline void fdct_intra_pair(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                            const dither_set* dither, int j, bool field) {
    // 4080 is 255 * 16, the largest sample at the scale used below. The clamp stops the dither
    // from leaving the sample range: 255 with a dither of 7 gives 4087, cut to 4080.
    const __m256i max = set1(4080), zero = _mm256_setzero_si256();
    // Looks up block j alone; block j + 1 is taken to start eight bytes further on, so j must be
    // even. Field order applies to blocks 0..3, never to the chrominance pair.
    const block_place bp = mb_block_place(j, field && j < 4);
    const uint8_t* p = &in->row[0][0] + bp.buf_offset;
    __m256i s[8];
    for (int y = 0; y < 8; ++y) {
        __m256i v = _mm256_add_epi16(_mm256_slli_epi16(load_pair(p + y * bp.buf_step), 4),
                                     dither_pair(dither, j, y));
        s[y] = _mm256_min_epi16(_mm256_max_epi16(v, zero), max);
    }
    fdct_columns<lanes16, 4>(s);
    fdct_rows<true>(s, table, out->block[j], out->block[j + 1]);
}

// Blocks j and j + 1; their bits of the coded block pattern.
inline uint32_t fdct_inter_pair(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                                const quant_table* table, const dither_set* dither, int j,
                                bool field) {
    // 2040 is 255 * 8. Samples are scaled by 8 here, not 16, because a difference is signed: it
    // spans -2040..2040, as wide as the 0..4080 of the intra path.
    const __m256i max = set1(2040), zero = _mm256_setzero_si256();
    const block_place bp = mb_block_place(j, field && j < 4);
    const uint8_t* sp = &src->row[0][0] + bp.buf_offset;
    const uint8_t* pp = &pred->row[0][0] + bp.buf_offset;
    __m256i s[8];
    for (int y = 0; y < 8; ++y) {
        __m256i a = _mm256_add_epi16(_mm256_slli_epi16(load_pair(sp + y * bp.buf_step), 3),
                                     dither_pair(dither, j, y));
        a = _mm256_min_epi16(_mm256_max_epi16(a, zero), max);
        // Dither and clamp act on the source alone; the prediction is subtracted afterwards at the
        // same scale. The shift of 3 must match the 3 given to fdct_columns below.
        s[y] = _mm256_sub_epi16(a, _mm256_slli_epi16(load_pair(pp + y * bp.buf_step), 3));
    }
    fdct_columns<lanes16, 3>(s);
    const uint32_t coded = fdct_rows<false>(s, table, out->block[j], out->block[j + 1]);
    // Block j owns bit 5 - j of the pattern, so the pair j = 0 yields bits 5 and 4, and the pair j
    // = 4 yields bits 1 and 0.
    return ((coded & 1) ? 1u << (5 - j) : 0u) | ((coded & 2) ? 1u << (4 - j) : 0u);
}

template <bool Field>
void fdct_intra(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                const dither_set* dither) {
    for (int j = 0; j < 6; j += 2) fdct_intra_pair(out, in, table, dither, j, Field);
}

template <bool Field>
uint32_t fdct_inter(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                    const quant_table* table, const dither_set* dither) {
    uint32_t cbp = 0;
    for (int j = 0; j < 6; j += 2) cbp |= fdct_inter_pair(out, src, pred, table, dither, j, Field);
    return cbp;
}

// One block into eight rows of 16-bit samples limited to -256..255.
inline void idct(const int16_t* in, __m128i out[8]) {
    const auto& c = idct_basis();
    // Rows of zeros are left out, so t is packed: t[i] belongs to coefficient row rows[i], and n
    // counts the rows kept. An empty block leaves n at 0 and comes out as all zeros.
    alignas(32) double t[8][8];
    int rows[8], n = 0;
    for (int v = 0; v < 8; ++v) {
        const int16_t* r = in + 8 * v;
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
        if (_mm_testz_si128(x, x)) continue;
        // Every coefficient of a coded row, zero or not: a zero product changes a sum at most
        // in the sign of a zero, which no sample sees, and the row costs no branch per
        // coefficient.
        const __m256d a = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(x));
        const __m256d b = _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_srli_si128(x, 8)));
        // Four basis values are enough. For samples 7 - x the even terms repeat and the odd ones
        // change sign, which the sum and the difference of e and o supply.
        auto term = [&](int u, __m256d coef) {
            return _mm256_mul_pd(_mm256_loadu_pd(&c[u][0]), coef);
        };
        // The permutes copy one coefficient to all four lanes: 0x00, 0x55, 0xAA and 0xFF pick
        // elements 0 to 3 of a (coefficients 0..3) or b (4..7). Keep the additions in this
        // sequence and apart from the multiplications: regrouping or fusing them rounds
        // differently and can change the last bit.
        __m256d e = term(0, _mm256_permute4x64_pd(a, 0x00));
        e = _mm256_add_pd(e, term(2, _mm256_permute4x64_pd(a, 0xAA)));
        e = _mm256_add_pd(e, term(4, _mm256_permute4x64_pd(b, 0x00)));
        e = _mm256_add_pd(e, term(6, _mm256_permute4x64_pd(b, 0xAA)));
        __m256d o = term(1, _mm256_permute4x64_pd(a, 0x55));
        o = _mm256_add_pd(o, term(3, _mm256_permute4x64_pd(a, 0xFF)));
        o = _mm256_add_pd(o, term(5, _mm256_permute4x64_pd(b, 0x55)));
        o = _mm256_add_pd(o, term(7, _mm256_permute4x64_pd(b, 0xFF)));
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
        // With a = -2.7 the sum is 65533.8, truncated to 65533, giving -3; truncating -2.2
        // directly would give -2. This holds while a + 0.5 stays above -65536.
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
            // The parity is that of the coefficient row, not of the index i: if rows 0 and 3 were
            // kept, i = 1 stands for row 3 and goes to the odd sums.
            if (rows[i] & 1)
                o0 = _mm256_add_pd(o0, p0), o1 = _mm256_add_pd(o1, p1);
            else
                e0 = _mm256_add_pd(e0, p0), e1 = _mm256_add_pd(e1, p1);
        }
        const __m128i s0 = _mm_packs_epi32(put(_mm256_add_pd(e0, o0)), put(_mm256_add_pd(e1, o1)));
        // Even rows contribute equally to lines y and 7 - y and odd rows with opposite sign, so
        // one set of sums gives both lines and y stops at 3.
        const __m128i s7 = _mm_packs_epi32(put(_mm256_sub_pd(e0, o0)), put(_mm256_sub_pd(e1, o1)));
        out[y] = _mm_min_epi16(_mm_max_epi16(s0, lo), hi);
        out[7 - y] = _mm_min_epi16(_mm_max_epi16(s7, lo), hi);
    }
}

// The pack clamps to 0..255, the final limit on the output samples; its low eight bytes are
// stored.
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
                // A prediction of 0..255 plus a residual of -256..255 lies in -256..510, so the
                // 16-bit sum cannot wrap and store8 does the clamping.
                store8(d + y * dp, _mm_add_epi16(pv, r[y]));
            }
        } else {
            // With its pattern bit clear a block is the prediction unchanged, and its coefficients
            // are not read.
            for (int y = 0; y < 8; ++y)
                _mm_storel_epi64(
                    reinterpret_cast<__m128i*>(d + y * dp),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + y * bp.buf_step)));
        }
    }
}

}  // namespace

// Blocks 4 and 5 on their own, for the AVX-512 transforms, which handle the luminance blocks
// themselves.
void fdct_intra_chroma_avx2(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                            const dither_set* dither) {
    fdct_intra_pair(out, in, table, dither, 4, false);
}

// Returns bits 1 and 0 of the pattern; the AVX-512 caller adds bits 5..2.
uint32_t fdct_inter_chroma_avx2(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                                const quant_table* table, const dither_set* dither) {
    return fdct_inter_pair(out, src, pred, table, dither, 4, false);
}

// Sets four entries and leaves the rest of the table alone, so the mb_residual_field_frame_measure
// set by fdct_dsp_init_sse2 survives if that ran first.
void fdct_dsp_init_avx2(fdct_dsp* dsp) {
    dsp->mb_fdct_quant_intra = fdct_intra<false>;
    dsp->mb_fdct_quant_intra_field = fdct_intra<true>;
    dsp->mb_fdct_quant = fdct_inter<false>;
    dsp->mb_fdct_quant_field = fdct_inter<true>;
}

// mb_store and the two dequantisers are not touched here; they keep what recon_dsp_init_sse2 or
// another earlier call put there.
void recon_dsp_init_avx2(recon_dsp* dsp) {
    dsp->mb_reconstruct_intra = reconstruct_intra<false>;
    dsp->mb_reconstruct_intra_field = reconstruct_intra<true>;
    dsp->mb_reconstruct_inter = reconstruct_inter<false>;
    dsp->mb_reconstruct_inter_field = reconstruct_inter<true>;
}

}  // namespace vireo::kernels
