// SSE2 forward and inverse transforms: whole rows of eight 16-bit values per
// register; the column passes run on eight columns at once, the row passes
// use pairwise multiply-add against the same constants as the reference.
#include <emmintrin.h>

#include <cstring>

#include "transform_ref.h"
#include "x86/x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i set1(int v) {
    return _mm_set1_epi16(static_cast<int16_t>(v));
}

// Forward column pass on eight columns; rows 0 and 4 rounded by dc_shift.
template <int DcShift>
inline void fdct_columns(__m128i s[8]) {
    const __m128i one = set1(1), two = set1(2);
    __m128i a07 = _mm_add_epi16(s[0], s[7]), d07 = _mm_sub_epi16(s[0], s[7]);
    __m128i a16 = _mm_add_epi16(s[1], s[6]), d16 = _mm_sub_epi16(s[1], s[6]);
    __m128i a25 = _mm_add_epi16(s[2], s[5]), d25 = _mm_sub_epi16(s[2], s[5]);
    __m128i a34 = _mm_add_epi16(s[3], s[4]), d34 = _mm_sub_epi16(s[3], s[4]);
    __m128i e0p = _mm_add_epi16(a07, a34), e0m = _mm_sub_epi16(a07, a34);
    __m128i e1p = _mm_add_epi16(a16, a25), e1m = _mm_sub_epi16(a16, a25);
    const __m128i round = set1(1 << (DcShift - 1));
    s[0] = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(e0p, e1p), round), DcShift);
    s[4] = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(e0p, e1p), round), DcShift);
    __m128i t = _mm_sub_epi16(e0m, e1m);
    __m128i z = _mm_mulhi_epi16(_mm_add_epi16(_mm_add_epi16(t, t), one), set1(23170));
    s[2] = _mm_add_epi16(z, e1m);
    s[6] = _mm_sub_epi16(z, e1m);
    __m128i g = _mm_add_epi16(d16, d34), h = _mm_sub_epi16(d34, d07), w = _mm_sub_epi16(d07, d25);
    __m128i m2 = _mm_mulhi_epi16(_mm_add_epi16(_mm_sub_epi16(w, g), one), set1(25081));
    __m128i m3 =
        _mm_add_epi16(_mm_add_epi16(_mm_mulhi_epi16(_mm_add_epi16(g, two), set1(20093)), g), m2);
    __m128i m1 =
        _mm_add_epi16(_mm_mulhi_epi16(_mm_add_epi16(_mm_add_epi16(w, w), two), set1(17734)), m2);
    __m128i m0 = _mm_mulhi_epi16(_mm_add_epi16(_mm_add_epi16(h, h), one), set1(23170));
    __m128i a = _mm_sub_epi16(d25, m0), b = _mm_add_epi16(d25, m0);
    s[1] = _mm_add_epi16(a, m3);
    s[7] = _mm_sub_epi16(a, m3);
    s[5] = _mm_add_epi16(m1, b);
    s[3] = _mm_sub_epi16(m1, b);
}

// (p0 + p1 lanes pairwise): (a0+a1, a2+a3, b0+b1, b2+b3).
inline __m128i hadd_pairs(__m128i a, __m128i b) {
    __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    __m128i even = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    __m128i odd = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(even, odd);
}

inline __m128i reverse16(__m128i v) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Row pass with the quantiser; returns the OR of the levels written.
template <bool Intra>
inline __m128i fdct_rows(const __m128i t[8], const quant_table* table, int16_t* out) {
    __m128i any = _mm_setzero_si128();
    const __m128i* q = reinterpret_cast<const __m128i*>(table->m);
    for (int v = 0; v < 8; ++v) {
        __m128i rev = reverse16(t[v]);
        __m128i y = _mm_unpacklo_epi64(_mm_adds_epi16(t[v], rev), _mm_subs_epi16(t[v], rev));
        __m128i p0 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v));
        __m128i p1 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v + 1));
        __m128i p2 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v + 2));
        __m128i p3 = _mm_madd_epi16(y, _mm_load_si128(q + 4 * v + 3));
        __m128i lo = hadd_pairs(p0, p1), hi = hadd_pairs(p2, p3);
        if (Intra) {
            const __m128i half = _mm_set1_epi32(32768);
            lo = _mm_add_epi32(lo, half);
            hi = _mm_add_epi32(hi, half);
        } else {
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

inline __m128i load8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
}

template <bool Field>
void fdct_intra(mb_coeffs* out, const mb_work_buffer* in, const quant_table* table,
                const dither_set* dither) {
    const __m128i max = set1(4080), zero = _mm_setzero_si128();
    for (int j = 0; j < 6; ++j) {
        block_place bp = mb_block_place(j, Field && j < 4);
        const uint8_t* p = &in->row[0][0] + bp.buf_offset;
        const __m128i* d = reinterpret_cast<const __m128i*>(dither->block[j]);
        __m128i s[8];
        for (int y = 0; y < 8; ++y) {
            __m128i v =
                _mm_add_epi16(_mm_slli_epi16(load8(p + y * bp.buf_step), 4), _mm_load_si128(d + y));
            s[y] = _mm_min_epi16(_mm_max_epi16(v, zero), max);
        }
        fdct_columns<4>(s);
        fdct_rows<true>(s, table, out->block[j]);
    }
}

template <bool Field>
uint32_t fdct_inter(mb_coeffs* out, const mb_work_buffer* src, const mb_pred* pred,
                    const quant_table* table, const dither_set* dither) {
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
        fdct_columns<3>(s);
        __m128i any = fdct_rows<false>(s, table, out->block[j]);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) != 0xffff) cbp |= 1u << (5 - j);
    }
    return cbp;
}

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
                acc = _mm_add_epi32(acc, _mm_sub_epi32(_mm_madd_epi16(a, a), _mm_madd_epi16(b, b)));
            }
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
    acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(acc);
}

// Row constants of the inverse transform laid out for multiply-add:
// (x0, x4) and (x2, x6) pairs give a0..a3, (x1, x3) and (x5, x7) give b0..b3.
struct alignas(16) idct_row_table {
    int16_t c[8][4][8];
    idct_row_table() {
        for (int v = 0; v < 8; ++v) {
            const int16_t* k = idct_row_constants[v];
            const int16_t K0 = k[0], K1 = k[1], K2 = k[2], K3 = k[3], K5 = k[4], K6 = k[5],
                          K7 = k[6];
            const int16_t rows[4][8] = {
                {K0, K0, K0, static_cast<int16_t>(-K0), K0, static_cast<int16_t>(-K0), K0, K0},
                {K2, K6, K6, static_cast<int16_t>(-K2), static_cast<int16_t>(-K6), K2,
                 static_cast<int16_t>(-K2), static_cast<int16_t>(-K6)},
                {K1, K3, K3, static_cast<int16_t>(-K7), K5, static_cast<int16_t>(-K1), K7,
                 static_cast<int16_t>(-K5)},
                {K5, K7, static_cast<int16_t>(-K1), static_cast<int16_t>(-K5), K7, K3, K3,
                 static_cast<int16_t>(-K1)}};
            std::memcpy(c[v], rows, sizeof rows);
        }
    }
};

const idct_row_table& row_table() {
    static const idct_row_table t;
    return t;
}

// Inverse transform of one block (row-major int16) into eight rows of samples.
template <bool Inter>
inline void idct(const int16_t* in, __m128i r[8]) {
    const __m128i* c = reinterpret_cast<const __m128i*>(row_table().c);
    const __m128i round = _mm_set1_epi32(Inter ? 1024 : 512);
    constexpr int shift = Inter ? 11 : 10;
    for (int v = 0; v < 8; ++v) {
        __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(in + 8 * v));
        // x0 x4 | x2 x6 | x1 x3 | x5 x7 as 32-bit pairs.
        __m128i lo = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));    // x0 x2 x1 x3
        __m128i hi = _mm_shufflehi_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));    // x4 x6 x5 x7
        __m128i p = _mm_unpacklo_epi16(lo, _mm_unpackhi_epi64(hi, hi));  // x0 x4 x2 x6 x1 x5 x3 x7
        p = _mm_shufflehi_epi16(p, _MM_SHUFFLE(3, 1, 2, 0));             // x0 x4 x2 x6 x1 x3 x5 x7
        __m128i x04 = _mm_shuffle_epi32(p, _MM_SHUFFLE(0, 0, 0, 0));
        __m128i x26 = _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 1, 1, 1));
        __m128i x13 = _mm_shuffle_epi32(p, _MM_SHUFFLE(2, 2, 2, 2));
        __m128i x57 = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i* k = c + 4 * v;
        __m128i a = _mm_add_epi32(
            _mm_add_epi32(_mm_madd_epi16(x04, k[0]), _mm_madd_epi16(x26, k[1])), round);
        __m128i b = _mm_add_epi32(_mm_madd_epi16(x13, k[2]), _mm_madd_epi16(x57, k[3]));
        __m128i sum = _mm_srai_epi32(_mm_add_epi32(a, b), shift);
        __m128i dif =
            _mm_srai_epi32(_mm_shuffle_epi32(_mm_sub_epi32(a, b), _MM_SHUFFLE(0, 1, 2, 3)), shift);
        r[v] = _mm_packs_epi32(sum, dif);
    }
    r[0] = _mm_add_epi16(r[0], set1(Inter ? 8 : 16));
    const __m128i one = set1(1), two = set1(2);
    __m128i E0 = _mm_add_epi16(r[0], r[4]), E4 = _mm_sub_epi16(r[0], r[4]);
    __m128i t = _mm_add_epi16(r[2], r[6]);
    t = _mm_add_epi16(_mm_add_epi16(t, t), one);
    __m128i E2 = _mm_mulhi_epi16(t, set1(23170));
    __m128i E6 = _mm_sub_epi16(_mm_sub_epi16(r[2], r[6]), E2);
    __m128i O1 = _mm_add_epi16(r[1], r[7]), O7 = _mm_sub_epi16(r[1], r[7]);
    __m128i O3 = _mm_add_epi16(r[3], r[5]), O5 = _mm_sub_epi16(r[3], r[5]);
    __m128i A = _mm_mulhi_epi16(_mm_adds_epi16(_mm_adds_epi16(O3, O7), one), set1(25081));
    __m128i B = _mm_mulhi_epi16(_mm_adds_epi16(_mm_adds_epi16(O3, O3), two), set1(17734));
    B = _mm_adds_epi16(B, A);
    __m128i cc = _mm_adds_epi16(O5, O1);
    cc = _mm_adds_epi16(_mm_adds_epi16(cc, cc), one);
    __m128i C = _mm_mulhi_epi16(cc, set1(23170));
    __m128i D = _mm_adds_epi16(_mm_subs_epi16(O5, O1), B);
    __m128i H = _mm_adds_epi16(O7, _mm_mulhi_epi16(_mm_adds_epi16(O7, two), set1(20093)));
    H = _mm_subs_epi16(H, A);
    __m128i B2 = _mm_adds_epi16(B, C), C2 = _mm_subs_epi16(C, H);
    __m128i P = _mm_adds_epi16(E0, E2), Q = _mm_subs_epi16(E0, E2);
    __m128i R = _mm_adds_epi16(E4, E6), S = _mm_subs_epi16(E4, E6);
    constexpr int cs = Inter ? 4 : 5;
    r[0] = _mm_srai_epi16(_mm_adds_epi16(P, B2), cs);
    r[1] = _mm_srai_epi16(_mm_adds_epi16(R, H), cs);
    r[2] = _mm_srai_epi16(_mm_subs_epi16(S, D), cs);
    r[3] = _mm_srai_epi16(_mm_subs_epi16(Q, C2), cs);
    r[4] = _mm_srai_epi16(_mm_adds_epi16(Q, C2), cs);
    r[5] = _mm_srai_epi16(_mm_adds_epi16(S, D), cs);
    r[6] = _mm_srai_epi16(_mm_subs_epi16(R, H), cs);
    r[7] = _mm_srai_epi16(_mm_subs_epi16(P, B2), cs);
}

inline void store8(uint8_t* p, __m128i v16) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v16, v16));
}

// Intra dequantisation of one block in place (element 0 kept).
template <bool Mpeg1>
inline void dequant(int16_t* blk, const int16_t* w) {
    const __m128i fifteen = set1(15), one = set1(1), zero = _mm_setzero_si128();
    const int16_t dc = blk[0];
    int16_t deq0 = 0;  // what the vector made of the DC, to take out of the sum
    __m128i sum = zero;
    for (int i = 0; i < 8; ++i) {
        __m128i* p = reinterpret_cast<__m128i*>(blk + 8 * i);
        __m128i v = _mm_mullo_epi16(_mm_load_si128(p),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(w + 8 * i)));
        v = _mm_srai_epi16(_mm_add_epi16(v, _mm_and_si128(_mm_srai_epi16(v, 15), fifteen)), 4);
        if (Mpeg1) {
            __m128i even = _mm_cmpeq_epi16(_mm_and_si128(v, one), zero);
            __m128i nonzero = _mm_andnot_si128(_mm_cmpeq_epi16(v, zero), even);
            __m128i step = _mm_add_epi16(_mm_slli_epi16(_mm_srai_epi16(v, 15), 1), one);
            v = _mm_sub_epi16(v, _mm_and_si128(nonzero, step));
        }
        if (i == 0) deq0 = static_cast<int16_t>(_mm_extract_epi16(v, 0));
        _mm_store_si128(p, v);
        sum = _mm_add_epi16(sum, v);
    }
    blk[0] = dc;
    if (!Mpeg1) {
        alignas(16) int16_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
        // Parity of the sum with the true DC in place of its dequantised value.
        unsigned parity = 0;
        for (int16_t l : lanes) parity ^= static_cast<unsigned>(l);
        parity ^= static_cast<unsigned>(deq0) ^ static_cast<unsigned>(dc);
        if ((parity & 1) == 0) blk[63] = static_cast<int16_t>(blk[63] ^ 1);
    }
}

template <bool Field, bool Mpeg1>
void reconstruct_intra(mb_coeffs* c, const recon_weights* w, uint8_t* luma, int pitch, uint8_t* cb,
                       uint8_t* cr, int cpitch) {
    for (int j = 0; j < 6; ++j) {
        dequant<Mpeg1>(c->block[j], w->w);
        __m128i r[8];
        idct<false>(c->block[j], r);
        int dp;
        uint8_t* d = mb_block_dest(j, Field, luma, pitch, cb, cr, cpitch, &dp);
        for (int y = 0; y < 8; ++y) store8(d + y * dp, r[y]);
    }
}

template <bool Field>
void reconstruct_inter(mb_coeffs* c, uint32_t cbp, const mb_pred* pred, uint8_t* luma, int pitch,
                       uint8_t* cb, uint8_t* cr, int cpitch) {
    const __m128i zero = _mm_setzero_si128();
    for (int j = 0; j < 6; ++j) {
        bool fld = Field && j < 4;
        block_place bp = mb_block_place(j, fld);
        const uint8_t* p = &pred->row[0][0] + bp.buf_offset;
        int dp;
        uint8_t* d = mb_block_dest(j, fld, luma, pitch, cb, cr, cpitch, &dp);
        if (cbp & (1u << (5 - j))) {
            __m128i r[8];
            idct<true>(c->block[j], r);
            for (int y = 0; y < 8; ++y) {
                __m128i pv = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + y * bp.buf_step)), zero);
                store8(d + y * dp, _mm_adds_epi16(pv, r[y]));
            }
        } else {
            for (int y = 0; y < 8; ++y)
                _mm_storel_epi64(
                    reinterpret_cast<__m128i*>(d + y * dp),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + y * bp.buf_step)));
        }
    }
}

void store_mb(const mb_pred* pred, uint8_t* luma, int pitch, uint8_t* cb, uint8_t* cr, int cpitch) {
    for (int y = 0; y < 16; ++y)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + y * pitch),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(pred->row[y])));
    for (int k = 0; k < 8; ++k) {
        __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(pred->row[16 + k]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + k * cpitch), v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + k * cpitch), _mm_unpackhi_epi64(v, v));
    }
}

}  // namespace

void fdct_dsp_init_sse2(fdct_dsp* dsp) {
    dsp->mb_fdct_quant_intra = fdct_intra<false>;
    dsp->mb_fdct_quant_intra_field = fdct_intra<true>;
    dsp->mb_fdct_quant = fdct_inter<false>;
    dsp->mb_fdct_quant_field = fdct_inter<true>;
    dsp->mb_residual_field_frame_measure = residual_measure;
}

void recon_dsp_init_sse2(recon_dsp* dsp) {
    dsp->mb_reconstruct_mpeg2 = reconstruct_intra<false, false>;
    dsp->mb_reconstruct_field_mpeg2 = reconstruct_intra<true, false>;
    dsp->mb_reconstruct_mpeg1 = reconstruct_intra<false, true>;
    dsp->mb_reconstruct_inter = reconstruct_inter<false>;
    dsp->mb_reconstruct_inter_field = reconstruct_inter<true>;
    dsp->mb_store = store_mb;
}

}  // namespace vireo::kernels
