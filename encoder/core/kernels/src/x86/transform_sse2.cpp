// SSE2 forward and inverse transforms: whole rows of eight 16-bit values per
// register; the column passes run on eight columns at once, the row passes
// use pairwise multiply-add against the same constants as the reference.
#include <emmintrin.h>

#include <cstring>

#include "fdct_columns.h"
#include "vireo/kernels/transform_ref.h"
#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i set1(int v) {
    return _mm_set1_epi16(static_cast<int16_t>(v));
}

// (p0 + p1 lanes pairwise): (a0+a1, a2+a3, b0+b1, b2+b3).
inline __m128i hadd_pairs(__m128i a, __m128i b) {
    // shuffle_ps serves as a two-source word shuffle on integer data: even gathers a0, a2, b0, b2
    // and odd gathers a1, a3, b1, b3, so one addition forms the four pair sums.
    __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    __m128i even = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    __m128i odd = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(even, odd);
}

// 16-bit lane operations of the column pass.
struct lanes16 {
    using reg = __m128i;
    static reg set1(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
    static reg add(reg a, reg b) { return _mm_add_epi16(a, b); }
    static reg sub(reg a, reg b) { return _mm_sub_epi16(a, b); }
    static reg mulhi(reg a, reg b) { return _mm_mulhi_epi16(a, b); }
    template <int N>
    static reg srai(reg a) {
        return _mm_srai_epi16(a, N);
    }
    // SSE2 has no 16-bit absolute value, so the larger of a and -a is taken. -32768 has no
    // positive counterpart and stays -32768, as it does with the AVX2 instruction.
    static reg abs(reg a) { return _mm_max_epi16(a, _mm_sub_epi16(_mm_setzero_si128(), a)); }
    static reg madd(reg a, reg b) { return _mm_madd_epi16(a, b); }
    // Qualified so that the free function is called and not this member again.
    static reg hadd_pairs(reg a, reg b) { return vireo::kernels::hadd_pairs(a, b); }
};

// Reverses all eight words: each half is reversed on its own, then the halves change places.
// fdct_rows uses it to pair sample x with sample 7 - x.
inline __m128i reverse16(__m128i v) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Bit v set where row v may give a non-zero level.
inline uint32_t live_rows(const __m128i t[8], const quant_table* table) {
    // sums[0] is compared with the limits of rows 0..3 and sums[1] with those of rows 4..7. A sum
    // equal to its limit does not make the row live.
    __m128i sums[2];
    fdct_row_sums<lanes16>(t, sums);
    const __m128i* limit = reinterpret_cast<const __m128i*>(table->row_limit);
    auto over = [&](int h) {
        return static_cast<uint32_t>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(sums[h], _mm_load_si128(limit + h)))));
    };
    return over(0) | over(1) << 4;
}

// Row pass with the quantiser; returns the OR of the levels written. Rows that can only give
// zeros are written as zeros without the pass.
template <bool Intra>
inline __m128i fdct_rows(const __m128i t[8], const quant_table* table, int16_t* out) {
    const uint32_t live = live_rows(t, table);
    __m128i any = _mm_setzero_si128();
    // The skipped rows must still be written, because the caller's block may hold old levels. At
    // this point any is still zero and doubles as the value stored; live rows are overwritten
    // below.
    if (live != 0xff)
        for (int v = 0; v < 8; ++v) _mm_store_si128(reinterpret_cast<__m128i*>(out + 8 * v), any);
    const __m128i* q = reinterpret_cast<const __m128i*>(table->m);
    // Visits the live rows from lowest to highest by clearing the lowest set bit each turn. With
    // live = 0 the body never runs, and the zero in any goes back as the result.
    for (uint32_t rows = live; rows != 0; rows &= rows - 1) {
        const int v = __builtin_ctz(rows);
        __m128i rev = reverse16(t[v]);
        // Low half: the sums of mirrored samples, x0+x7 to x3+x4. High half: their differences.
        // Each multiply-add below therefore yields, after hadd_pairs, one even-numbered level from
        // the sums and one odd-numbered level from the differences.
        __m128i y = _mm_unpacklo_epi64(_mm_adds_epi16(t[v], rev), _mm_subs_epi16(t[v], rev));
        __m128i p0 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v));
        __m128i p1 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v + 1));
        __m128i p2 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v + 2));
        __m128i p3 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v + 3));
        __m128i lo = hadd_pairs(p0, p1), hi = hadd_pairs(p2, p3);
        if (Intra) {
            // Half of 65536, so the shift by 16 rounds to nearest: 98304 + 32768 gives 2, while
            // 98303 + 32768 gives 1.
            const __m128i half = _mm_set1_epi32(32768);
            lo = _mm_add_epi32(lo, half);
            hi = _mm_add_epi32(hi, half);
        } else {
            // Makes the shift by 16 truncate toward zero. The sign mask selects the bias for
            // negative sums: -65537 + 65535 = -2 shifts to -1, where -65537 alone would shift to
            // -2.
            const __m128i bias = _mm_set1_epi32(65535);
            lo = _mm_add_epi32(lo, _mm_and_si128(_mm_srai_epi32(lo, 31), bias));
            hi = _mm_add_epi32(hi, _mm_and_si128(_mm_srai_epi32(hi, 31), bias));
        }
        __m128i levels = _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 8 * v), levels);
        any = _mm_or_si128(any, levels);
    }
    return any;
}

// Reads exactly eight bytes, with no alignment needed, and widens them to 16 bits by interleaving
// with zeros.
inline __m128i load8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
}

template <bool Field>
void fdct_intra(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                const dither_set* dither) {
    // 255 * 16, the top of the sample range after the shift by 4 below. Dither may push a sample
    // past either end, and the clamp brings it back to 0..4080.
    const __m128i max = set1(4080), zero = _mm_setzero_si128();
    for (int j = 0; j < 6; ++j) {
        // Blocks 4 and 5 are chrominance and keep frame order even when Field is set.
        block_place bp = mb_block_place(j, Field && j < 4);
        const uint8_t* p = &in->row[0][0] + bp.buf_offset;
        const __m128i* d = reinterpret_cast<const __m128i*>(dither->block[j]);
        __m128i s[8];
        for (int y = 0; y < 8; ++y) {
            __m128i v =
                _mm_add_epi16(_mm_slli_epi16(load8(p + y * bp.buf_step), 4), _mm_load_si128(d + y));
            s[y] = _mm_min_epi16(_mm_max_epi16(v, zero), max);
        }
        // The 4 equals the left shift applied to the samples above, and fdct_inter pairs 3 with 3;
        // change the two together.
        fdct_columns<lanes16, 4>(s);
        fdct_rows<true>(s, table, out->block[j]);
    }
}

template <bool Field>
uint32_t fdct_inter(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                    const quant_table* table, const dither_set* dither) {
    // 255 * 8, the top of the sample range at the inter scale. The clamped source minus the scaled
    // prediction then lies within -2040..2040.
    const __m128i max = set1(2040), zero = _mm_setzero_si128();
    uint32_t cbp = 0;
    for (int j = 0; j < 6; ++j) {
        block_place bp = mb_block_place(j, Field && j < 4);
        const uint8_t* sp = &src->row[0][0] + bp.buf_offset;
        const uint8_t* pp = &pred->row[0][0] + bp.buf_offset;
        const __m128i* d = reinterpret_cast<const __m128i*>(dither->block[j]);
        __m128i s[8];
        for (int y = 0; y < 8; ++y) {
            __m128i a = _mm_add_epi16(_mm_slli_epi16(load8(sp + y * bp.buf_step), 3),
                                      _mm_load_si128(d + y));
            a = _mm_min_epi16(_mm_max_epi16(a, zero), max);
            s[y] = _mm_sub_epi16(a, _mm_slli_epi16(load8(pp + y * bp.buf_step), 3));
        }
        fdct_columns<lanes16, 3>(s);
        __m128i any = fdct_rows<false>(s, table, out->block[j]);
        // The mask is 0xffff when all eight words of the OR are zero, that is, when no row of the
        // block has a level. Otherwise block j sets bit 5 - j: block 0 gives 32 and block 5 gives
        // 1.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) != 0xffff) cbp |= 1u << (5 - j);
    }
    return cbp;
}

// Compares two ways of pairing lines of the luminance residual: the sum of squared differences
// between adjacent lines minus that between lines two apart. A positive result means lines of the
// same field resemble each other more. A residual alternating 0, 10, 0, 10 by line adds 100 for
// adjacent lines and 0 for the others at each sample.
int32_t residual_measure(const mb_work_buffer* src, const mb_pred* pred) {
    const __m128i zero = _mm_setzero_si128();
    __m128i e[16][2];
    for (int r = 0; r < 16; ++r) {
        __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(src->row[r]));
        __m128i p = _mm_load_si128(reinterpret_cast<const __m128i*>(pred->row[r]));
        e[r][0] = _mm_sub_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(p, zero));
        e[r][1] = _mm_sub_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(p, zero));
    }
    __m128i acc = zero;
    for (int h = 0; h <= 8; h += 8)
        for (int r = h; r < h + 6; ++r)
            for (int k = 0; k < 2; ++k) {
                __m128i a = _mm_sub_epi16(e[r][k], e[r + 1][k]);
                __m128i b = _mm_sub_epi16(e[r][k], e[r + 2][k]);
                // No overflow is possible: residual differences reach at most 510 in size, a lane
                // gains at most 2 * 510 * 510 = 520200 a step, and 24 steps in four lanes stay
                // below 50 million.
                acc = _mm_add_epi32(acc, _mm_sub_epi32(_mm_madd_epi16(a, a), _mm_madd_epi16(b, b)));
            }
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(acc);
}

// The exact inverse transform in double lanes, adding its products in the order of the
// reference (idct_block_ref), so the bits agree; rows and coefficients that are zero add
// nothing there and are passed over here too. Results as 16-bit samples, eight rows.
inline void idct(const int16_t* in, __m128i out[8]) {
    const auto& c = idct_basis();
    alignas(16) double t[8][8];
    int rows[8], n = 0;
    for (int v = 0; v < 8; ++v) {
        const int16_t* r = in + 8 * v;
        const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(r));
        // Inverts the mask of words equal to zero, so the value is 0 exactly when the whole row is
        // zero. Such a row takes no slot in t.
        const int nonzero = ~_mm_movemask_epi8(_mm_cmpeq_epi16(x, _mm_setzero_si128())) & 0xFFFF;
        if (nonzero == 0) continue;
        __m128d e0 = _mm_setzero_pd(), e1 = e0, o0 = e0, o1 = e0;
        // Even coefficients first, then odd ones, in separate sums: e0 and o0 cover samples 0 and
        // 1, e1 and o1 samples 2 and 3. Samples 4..7 follow from the symmetry of the basis.
        for (int u = 0; u < 8; u += 2)
            if (r[u] != 0) {
                const __m128d k = _mm_set1_pd(r[u]);
                e0 = _mm_add_pd(e0, _mm_mul_pd(_mm_loadu_pd(&c[u][0]), k));
                e1 = _mm_add_pd(e1, _mm_mul_pd(_mm_loadu_pd(&c[u][2]), k));
            }
        for (int u = 1; u < 8; u += 2)
            if (r[u] != 0) {
                const __m128d k = _mm_set1_pd(r[u]);
                o0 = _mm_add_pd(o0, _mm_mul_pd(_mm_loadu_pd(&c[u][0]), k));
                o1 = _mm_add_pd(o1, _mm_mul_pd(_mm_loadu_pd(&c[u][2]), k));
            }
        double* line = t[n];
        _mm_store_pd(line, _mm_add_pd(e0, o0));
        _mm_store_pd(line + 2, _mm_add_pd(e1, o1));
        // Samples 7 - x: the differences in reverse order.
        const __m128d d0 = _mm_sub_pd(e0, o0), d1 = _mm_sub_pd(e1, o1);
        // d1 holds the differences for samples 2 and 3, which belong at 5 and 4, so its two values
        // are swapped before the store; d0 likewise fills 7 and 6.
        _mm_store_pd(line + 4, _mm_shuffle_pd(d1, d1, 1));
        _mm_store_pd(line + 6, _mm_shuffle_pd(d0, d0, 1));
        rows[n++] = v;
    }
    const __m128d half = _mm_set1_pd(0.5), offset = _mm_set1_pd(65536.0);
    const __m128i bias = _mm_set1_epi32(65536);
    // Halves round up: the offset keeps the sum positive, so truncation floors it.
    auto put = [&](__m128d a, __m128d b) {
        // The addition of one half gives -2.5 the result -2: -2.0 + 65536 = 65534, less the bias.
        // The conversion leaves two integers in the low half, so a and b are converted apart and
        // joined at the end.
        const __m128i ia =
            _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(a, half), offset)), bias);
        const __m128i ib =
            _mm_sub_epi32(_mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(b, half), offset)), bias);
        return _mm_unpacklo_epi64(ia, ib);
    };
    const __m128i lo = _mm_set1_epi16(-256), hi = _mm_set1_epi16(255);
    for (int y = 0; y < 4; ++y) {
        __m128d e[4], o[4];
        for (int k = 0; k < 4; ++k) e[k] = o[k] = _mm_setzero_pd();
        for (int i = 0; i < n; ++i) {
            const __m128d w = _mm_set1_pd(c[rows[i]][y]);
            // Chooses by the row's real number, since skipped rows make i and rows[i] differ. Even
            // and odd sums must stay apart for the mirrored line below.
            __m128d* acc = (rows[i] & 1) ? o : e;
            for (int k = 0; k < 4; ++k)
                acc[k] = _mm_add_pd(acc[k], _mm_mul_pd(w, _mm_load_pd(&t[i][2 * k])));
        }
        const __m128i s0 = _mm_packs_epi32(put(_mm_add_pd(e[0], o[0]), _mm_add_pd(e[1], o[1])),
                                           put(_mm_add_pd(e[2], o[2]), _mm_add_pd(e[3], o[3])));
        const __m128i s7 = _mm_packs_epi32(put(_mm_sub_pd(e[0], o[0]), _mm_sub_pd(e[1], o[1])),
                                           put(_mm_sub_pd(e[2], o[2]), _mm_sub_pd(e[3], o[3])));
        out[y] = _mm_min_epi16(_mm_max_epi16(s0, lo), hi);
        out[7 - y] = _mm_min_epi16(_mm_max_epi16(s7, lo), hi);
    }
}

// Saturates the eight words to 0..255 and stores eight bytes; callers rely on it for the final
// clamp.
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
        // Also sets dp, the distance between output lines of this block, which the store loop
        // needs.
        uint8_t* d = mb_block_dest(j, Field && j < 4, luma, pitch, cb, cr, cpitch, &dp);
        for (int y = 0; y < 8; ++y) store8(d + y * dp, r[y]);
    }
}

template <bool Field>
void reconstruct_inter(const mb_coeffs* c, uint32_t cbp, const mb_pred* pred, uint8_t* luma,
                       int pitch, uint8_t* cb, uint8_t* cr, int cpitch) {
    const __m128i zero = _mm_setzero_si128();
    for (int j = 0; j < 6; ++j) {
        bool fld = Field && j < 4;
        block_place bp = mb_block_place(j, fld);
        const uint8_t* p = &pred->row[0][0] + bp.buf_offset;
        int dp;
        uint8_t* d = mb_block_dest(j, fld, luma, pitch, cb, cr, cpitch, &dp);
        // The same bit order as fdct_inter writes: block j is bit 5 - j. When it is clear, the
        // prediction is copied and the coefficients are ignored.
        if (cbp & (1u << (5 - j))) {
            __m128i r[8];
            idct(c->block[j], r);
            for (int y = 0; y < 8; ++y) {
                __m128i pv = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + y * bp.buf_step)), zero);
                // The sum lies in -256..510, well inside 16 bits, so clamping can wait until
                // store8.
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

// Writes the prediction out as the finished macroblock, with no residual added. The prediction
// rows must be 16-byte aligned; the destination planes need not be.
void store_mb(const mb_pred* pred, uint8_t* luma, int pitch, uint8_t* cb, uint8_t* cr, int cpitch) {
    for (int y = 0; y < 16; ++y)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + y * pitch),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(pred->row[y])));
    // Rows 16..23 of the prediction hold both chrominance blocks side by side: bytes 0..7 go to
    // cb, and bytes 8..15 are moved down for cr.
    for (int k = 0; k < 8; ++k) {
        __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(pred->row[16 + k]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + k * cpitch), v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + k * cpitch), _mm_unpackhi_epi64(v, v));
    }
}

// Eight levels a step: exact 32-bit products from the low and high halves, divided toward
// zero, saturated to 16 bits (which keeps every value outside -2048..2047 outside it), made
// odd (MPEG-1) and clamped; the block's parity is the low bit of a wrapping 16-bit sum.
template <bool Mpeg1>
void dequant_intra(mb_coeffs* coeffs, const recon_weights* weights, int dc_shift) {
    const __m128i lo = set1(-2048), hi = set1(2047), one = set1(1), zero = _mm_setzero_si128();
    const __m128i fifteen = _mm_set1_epi32(15);
    auto quarter = [&](__m128i p) {  // p / 16, toward zero
        // The shift alone rounds down, so 15 is added to negative products: -17 + 15 = -2 shifts
        // to -1, where -17 alone would give -2.
        return _mm_srai_epi32(_mm_add_epi32(p, _mm_and_si128(_mm_srai_epi32(p, 31), fifteen)), 4);
    };
    for (auto& blk : coeffs->block) {
        // Must be read before the loop, which overwrites blk[0] with a weighted value. The DC
        // level is scaled by the shift alone, and written as a product because it may be negative.
        const auto dc = static_cast<int16_t>(blk[0] * (1 << dc_shift));
        __m128i sum = zero;
        for (int i = 0; i < 64; i += 8) {
            auto* at = reinterpret_cast<__m128i*>(blk + i);
            const __m128i l = _mm_load_si128(at);
            const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(weights->w + i));
            // The low and high halves of the signed products are interleaved below into full
            // 32-bit values, so nothing is lost before the division.
            const __m128i pl = _mm_mullo_epi16(l, w), ph = _mm_mulhi_epi16(l, w);
            __m128i v = _mm_packs_epi32(quarter(_mm_unpacklo_epi16(pl, ph)),
                                        quarter(_mm_unpackhi_epi16(pl, ph)));
            if (Mpeg1) {
                // Even and non-zero: one step toward zero (v - 1 above zero, v + 1 below).
                const __m128i even = _mm_cmpeq_epi16(_mm_and_si128(v, one), zero);
                const __m128i nonzero = _mm_xor_si128(_mm_cmpeq_epi16(v, zero), set1(-1));
                const __m128i step = _mm_or_si128(_mm_srai_epi16(v, 15), one);  // -1 or 1
                // 6 becomes 5 and -6 becomes -5, while 0 and odd values pass unchanged, because
                // the step is masked to even non-zero words.
                v = _mm_sub_epi16(v, _mm_and_si128(_mm_and_si128(even, nonzero), step));
            }
            v = _mm_min_epi16(_mm_max_epi16(v, lo), hi);
            _mm_store_si128(at, v);
            sum = _mm_add_epi16(sum, v);
        }
        // Folds the eight word sums into word 0. Wrapping does no harm, as the lowest bit is all
        // that is used.
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 4));
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 2));
        // The sum still includes the weighted value the loop stored in blk[0], so that is taken
        // out and the real DC value put in. This has to happen before blk[0] is replaced.
        const int parity = (_mm_cvtsi128_si32(sum) - blk[0] + dc) & 1;
        blk[0] = dc;
        // MPEG-2 mismatch control: when the coefficients add up to an even number, the lowest bit
        // of the last one is flipped to make the total odd. A 0 becomes 1 and a 2047 becomes 2046,
        // so the value stays within -2048..2047.
        if (!Mpeg1 && parity == 0) blk[63] = static_cast<int16_t>(blk[63] ^ 1);
    }
}

}  // namespace

void fdct_dsp_init_sse2(fdct_dsp* dsp) {
    dsp->mb_fdct_quant_intra = fdct_intra<false>;
    dsp->mb_fdct_quant_intra_field = fdct_intra<true>;
    dsp->mb_fdct_quant = fdct_inter<false>;
    dsp->mb_fdct_quant_field = fdct_inter<true>;
    // Of the three forward init functions here, this one alone sets the measure. Run it before the
    // AVX2 or AVX-512 one: called later, it would put the SSE2 transforms back.
    dsp->mb_residual_field_frame_measure = residual_measure;
}

// Fills three more entries than recon_dsp_init_avx2, namely the plain store and the two
// dequantisers, so it has to run first if both are used.
void recon_dsp_init_sse2(recon_dsp* dsp) {
    dsp->mb_reconstruct_intra = reconstruct_intra<false>;
    dsp->mb_reconstruct_intra_field = reconstruct_intra<true>;
    dsp->mb_reconstruct_inter = reconstruct_inter<false>;
    dsp->mb_reconstruct_inter_field = reconstruct_inter<true>;
    dsp->mb_store = store_mb;
    dsp->mb_dequant_intra = dequant_intra<false>;
    dsp->mb_dequant_intra_mpeg1 = dequant_intra<true>;
}

}  // namespace vireo::kernels
