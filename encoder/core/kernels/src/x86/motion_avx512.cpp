// AVX-512 motion measures: four 16-byte rows per sum-of-absolute-differences step, and the
// frame half-sample refinement as two streams of eight rows. The search iterations stay with
// the AVX2 forms: the four-row registers of two candidates cost as many shuffles as the AVX2
// pairs, and an iteration took a third longer with them.
#include <immintrin.h>

// GCC 12's AVX-512 insert and extract intrinsics fill their unused operand from a vector it
// then reports as uninitialised.
#pragma GCC diagnostic ignored "-Wuninitialized"

#include "vireo/kernels/motion.h"
#include "vireo/kernels/motion_ref.h"
#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i ldu(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m256i two(const uint8_t* lo, const uint8_t* hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(ldu(lo)), ldu(hi), 1);
}
// Rows p, p + s, p + 2s and p + 3s in the four lanes.
inline __m512i four(const uint8_t* p, ptrdiff_t s) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(two(p, p + s)), two(p + 2 * s, p + 3 * s), 1);
}
// Four current rows: contiguous for a frame block, 32 bytes apart for a field.
template <ptrdiff_t CurStep>
inline __m512i cur_rows(const uint8_t* cur) {
    if constexpr (CurStep == 16)
        return _mm512_loadu_si512(cur);
    else
        return four(cur, CurStep);
}

inline uint32_t total(__m512i acc) {
    return static_cast<uint32_t>(_mm512_reduce_add_epi64(acc));
}

template <int Lines, ptrdiff_t CurStep>
inline uint32_t sad_rows(const uint8_t* ref, ptrdiff_t rs, const uint8_t* cur) {
    __m512i acc = _mm512_setzero_si512();
    for (int l = 0; l < Lines; l += 4)
        acc = _mm512_add_epi64(
            acc, _mm512_sad_epu8(four(ref + l * rs, rs), cur_rows<CurStep>(cur + l * CurStep)));
    return total(acc);
}

uint32_t sad_frame(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<16, 16>(ref, stride, cur);
}
uint32_t sad_field(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<8, 32>(ref, 2 * ptrdiff_t{stride}, cur);
}

uint32_t sad_bidir(const uint8_t* fwd, const uint8_t* bwd, const uint8_t* cur, uint8_t* out) {
    __m512i acc = _mm512_setzero_si512();
    for (int i = 0; i < 256; i += 64) {
        const __m512i a = _mm512_avg_epu8(_mm512_loadu_si512(fwd + i), _mm512_loadu_si512(bwd + i));
        _mm512_storeu_si512(out + i, a);
        acc = _mm512_add_epi64(acc, _mm512_sad_epu8(a, _mm512_loadu_si512(cur + i)));
    }
    return total(acc);
}

// The half-sample refinement as two streams of the AVX2 one, rows 0..7 in the low 256 bits and
// rows 8..15 in the high: each stream reads its own lines -1..8 and measures its first row from
// above and its last from below as the AVX2 form does the block's. The eight sums are those
// of the same rows.
inline __m512i wide_rows(const uint8_t* p, ptrdiff_t off) {
    return _mm512_cvtepu8_epi16(two(p, p + off));
}
struct pair_sums {
    __m512i l, r;
};
inline pair_sums pairs_of(const uint8_t* p, ptrdiff_t off) {
    const __m512i b = wide_rows(p, off);
    return {_mm512_add_epi16(wide_rows(p - 1, off), b), _mm512_add_epi16(wide_rows(p + 1, off), b)};
}
inline __m512i quad(__m512i a, __m512i b) {
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(a, b), _mm512_set1_epi16(2)), 2);
}
inline __m512i quads(const pair_sums& a, const pair_sums& b) {
    return _mm512_packus_epi16(quad(a.l, b.l), quad(a.r, b.r));
}
// Current rows y and y + 8 in the groups (0..7, 0..7, 8..15, 8..15) of each stream.
inline __m512i cur_groups(const uint8_t* cur) {
    const __m512i rows = _mm512_castsi256_si512(two(cur, cur + 128));
    return _mm512_permutexvar_epi64(_mm512_set_epi64(3, 3, 2, 2, 1, 1, 0, 0), rows);
}
inline __m256i fold(__m512i v) {
    return _mm256_add_epi64(_mm512_castsi512_si256(v), _mm512_extracti64x4_epi64(v, 1));
}
// Totals of groups 0 + 2 and 1 + 3 of both streams.
inline void group_totals(__m512i acc, uint32_t* a, uint32_t* b) {
    const __m256i f = fold(acc);
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(f), _mm256_extracti128_si256(f, 1));
    *a = static_cast<uint32_t>(_mm_cvtsi128_si32(s));
    *b = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(s, 8)));
}
// Sums of the low and the high 128-bit lane of each stream: (low, high).
inline void lane_totals(__m512i acc, uint32_t* lo, uint32_t* hi) {
    const __m256i f = fold(acc);
    const __m128i l = _mm256_castsi256_si128(f), h = _mm256_extracti128_si256(f, 1);
    *lo = static_cast<uint32_t>(_mm_cvtsi128_si32(l) + _mm_cvtsi128_si32(_mm_srli_si128(l, 8)));
    *hi = static_cast<uint32_t>(_mm_cvtsi128_si32(h) + _mm_cvtsi128_si32(_mm_srli_si128(h, 8)));
}

void halfpel_all(const uint8_t* ref, int stride, const uint8_t* cur, uint8_t* work,
                 mb_search_record* rec) {
    const ptrdiff_t rs = stride, half = 8 * rs;
    const __m512i one = _mm512_set1_epi16(1);
    __m512i side = _mm512_setzero_si512(), vert = side, above = side, below = side;
    pair_sums prev = pairs_of(ref - rs, half);
    __m256i line_prev = two(ref - rs, ref - rs + half);
    __m512i g_prev = _mm512_setzero_si512();
    auto step = [&](int y, __m512i& q, __m256i& v, pair_sums& here) {
        const uint8_t* p = ref + y * rs;
        const __m256i line = two(p, p + half);
        here = pairs_of(p, half);
        q = quads(prev, here);
        v = _mm256_avg_epu8(line_prev, line);
        prev = here;
        line_prev = line;
    };
    auto from_above = [&](int y, __m512i q, const pair_sums& here) {
        const __m512i g = cur_groups(cur + 16 * y);
        const __m512i halves =
            _mm512_packus_epi16(_mm512_srli_epi16(_mm512_add_epi16(here.l, one), 1),
                                _mm512_srli_epi16(_mm512_add_epi16(here.r, one), 1));
        side = _mm512_add_epi64(side, _mm512_sad_epu8(halves, g));
        above = _mm512_add_epi64(above, _mm512_sad_epu8(q, g));
        g_prev = g;
    };
    __m512i q;
    __m256i v;
    pair_sums here;
    step(0, q, v, here);
    __m256i edges = _mm256_sad_epu8(v, two(cur, cur + 128));  // rows 0 and 8 from above
    from_above(0, q, here);
    for (int y = 1; y < 8; ++y) {
        step(y, q, v, here);
        below = _mm512_add_epi64(below, _mm512_sad_epu8(q, g_prev));
        const __m512i both = _mm512_shuffle_i64x2(
            _mm512_castsi256_si512(v), _mm512_castsi256_si512(v), _MM_SHUFFLE(1, 1, 0, 0));
        const __m512i rows = _mm512_inserti64x4(
            _mm512_castsi256_si512(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + 16 * (y - 1)))),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + 16 * (y + 7))), 1);
        vert = _mm512_add_epi64(vert, _mm512_sad_epu8(both, rows));
        from_above(y, q, here);
    }
    step(8, q, v, here);
    below = _mm512_add_epi64(below, _mm512_sad_epu8(q, g_prev));
    // Rows 7 and 15 from below, in the high 32 bits of each 64-bit sum.
    edges = _mm256_add_epi64(edges,
                             _mm256_slli_epi64(_mm256_sad_epu8(v, two(cur + 112, cur + 240)), 32));
    const __m128i e =
        _mm_add_epi64(_mm256_castsi256_si128(edges), _mm256_extracti128_si256(edges, 1));
    uint32_t sad[8];
    group_totals(side, &sad[0], &sad[1]);
    lane_totals(vert, &sad[3], &sad[2]);
    sad[2] += static_cast<uint32_t>(_mm_cvtsi128_si32(e) + _mm_cvtsi128_si32(_mm_srli_si128(e, 8)));
    sad[3] += static_cast<uint32_t>(_mm_extract_epi32(e, 1) + _mm_extract_epi32(e, 3));
    group_totals(above, &sad[4], &sad[5]);
    group_totals(below, &sad[6], &sad[7]);
    const int k = halfpel_choose_all(rec, work, sad);
    if (k < 0) {
        for (int y = 0; y < 16; y += 2)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(work + 16 * y),
                                two(ref + y * rs, ref + (y + 1) * rs));
        return;
    }
    halfpel_predict_avx2(ref, stride, halfpel_dx[k], halfpel_dy[k], work);
}

}  // namespace

void motion_dsp_init_avx512(motion_dsp* dsp) {
    dsp->mb_sad = sad_frame;
    dsp->mb_sad_field = sad_field;
    dsp->mb_sad_bidir = sad_bidir;
    dsp->mb_halfpel_refine = halfpel_all;
}

}  // namespace vireo::kernels
