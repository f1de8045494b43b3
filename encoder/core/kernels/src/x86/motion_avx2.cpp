// AVX2 motion search: two 16-byte rows (or the same row of two candidates)
// per sum-of-absolute-differences step. Blocks are only 16-byte aligned, so
// 32-byte accesses are unaligned ones.
#include <immintrin.h>

#include "vireo/kernels/motion_ref.h"
#include "x86_kernels.h"

namespace vireo::kernels {

namespace {

inline __m128i ld(const uint8_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}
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

// Half-sample positions, widened: the sums of a line's left pairs (x - 1, x) and right pairs
// (x, x + 1), sixteen 16-bit sums each.
struct pair_sums {
    __m256i l, r;
};
inline pair_sums pairs_of(const uint8_t* p) {
    const __m256i b = _mm256_cvtepu8_epi16(ldu(p));
    return {_mm256_add_epi16(_mm256_cvtepu8_epi16(ldu(p - 1)), b),
            _mm256_add_epi16(_mm256_cvtepu8_epi16(ldu(p + 1)), b)};
}
inline __m256i quad(__m256i a, __m256i b) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), _mm256_set1_epi16(2)), 2);
}
// Four-sample averages between two lines, left pairs and right pairs packed into one register:
// 64-bit groups (left 0..7, right 0..7, left 8..15, right 8..15).
inline __m256i quads(const pair_sums& a, const pair_sums& b) {
    return _mm256_packus_epi16(quad(a.l, b.l), quad(a.r, b.r));
}
// A current row in the same groups: (0..7, 0..7, 8..15, 8..15).
inline __m256i cur_groups(const uint8_t* cur) {
    return _mm256_permute4x64_epi64(_mm256_castsi128_si256(ldu(cur)), 0x50);
}
// Totals of groups 0 + 2 and 1 + 3.
inline void group_totals(__m256i acc, uint32_t* a, uint32_t* b) {
    const __m128i s = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    *a = static_cast<uint32_t>(_mm_cvtsi128_si32(s));
    *b = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(s, 8)));
}

void halfpel_predict(const uint8_t* ref, int stride, int dx, int dy, uint8_t* out) {
    const ptrdiff_t rs = stride;
    if (dx == 0 || dy == 0) {
        const ptrdiff_t other = dx != 0 ? dx : dy * rs;
        for (int y = 0; y < 16; y += 2) {
            const uint8_t* p = ref + y * rs;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * y),
                                _mm256_avg_epu8(two(p, p + rs), two(p + other, p + rs + other)));
        }
        return;
    }
    auto side = [&](const uint8_t* p) {
        const pair_sums q = pairs_of(p);
        return dx < 0 ? q.l : q.r;
    };
    __m256i prev = side(ref + (dy < 0 ? -rs : 0));
    for (int y = 0; y < 16; y += 2) {
        const __m256i a = side(ref + (y + (dy < 0 ? 0 : 1)) * rs);
        const __m256i b = side(ref + (y + (dy < 0 ? 1 : 2)) * rs);
        // Groups (row y 0..7, row y+1 0..7, row y 8..15, row y+1 8..15) put in row order.
        const __m256i rows = _mm256_packus_epi16(quad(prev, a), quad(a, b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * y),
                            _mm256_permute4x64_epi64(rows, 0xd8));
        prev = b;
    }
}

// All eight positions from one pass over the rows: the side averages from the pair sums, the
// vertical average between lines j - 1 and j against current rows j - 1 (from below) and j
// (from above) in one register, and the four-sample ones from the quads between lines j - 1
// and j, which serve row j (from above) and row j - 1 (from below).
void halfpel_all(const uint8_t* ref, int stride, const uint8_t* cur, uint8_t* work,
                 mb_search_record* rec) {
    const ptrdiff_t rs = stride;
    const __m256i one = _mm256_set1_epi16(1);
    __m256i side = _mm256_setzero_si256(), vert = side, above = side, below = side;
    pair_sums prev = pairs_of(ref - rs);
    __m128i line_prev = ldu(ref - rs);
    __m256i g_prev = _mm256_setzero_si256();
    // Line y: its quads with line y - 1 and its vertical average with it.
    auto step = [&](int y, __m256i& q, __m128i& v, pair_sums& here) {
        const uint8_t* p = ref + y * rs;
        const __m128i line = ldu(p);
        here = pairs_of(p);
        q = quads(prev, here);
        v = _mm_avg_epu8(line_prev, line);
        prev = here;
        line_prev = line;
    };
    // Current row y against line y's side averages and quads.
    auto from_above = [&](int y, __m256i q, const pair_sums& here) {
        const __m256i g = cur_groups(cur + 16 * y);
        const __m256i halves =
            _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(here.l, one), 1),
                                _mm256_srli_epi16(_mm256_add_epi16(here.r, one), 1));
        side = _mm256_add_epi64(side, _mm256_sad_epu8(halves, g));
        above = _mm256_add_epi64(above, _mm256_sad_epu8(q, g));
        g_prev = g;
    };
    __m256i q;
    __m128i v;
    pair_sums here;
    step(0, q, v, here);
    __m128i edges = _mm_sad_epu8(v, ld(cur));  // row 0 from above
    from_above(0, q, here);
    for (int y = 1; y < 16; ++y) {
        step(y, q, v, here);
        below = _mm256_add_epi64(below, _mm256_sad_epu8(q, g_prev));
        vert = _mm256_add_epi64(
            vert, _mm256_sad_epu8(
                      _mm256_broadcastsi128_si256(v),
                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + 16 * (y - 1)))));
        from_above(y, q, here);
    }
    step(16, q, v, here);
    below = _mm256_add_epi64(below, _mm256_sad_epu8(q, g_prev));
    edges = _mm_add_epi64(edges, _mm_slli_si128(_mm_sad_epu8(v, ld(cur + 240)), 4));
    uint32_t sad[8];
    group_totals(side, &sad[0], &sad[1]);
    // Lanes of the vertical sums: low from below, high from above; the edge rows' sums in the
    // low (above, row 0) and the high (below, row 15) 32 bits of each 64-bit half.
    lane_totals(vert, &sad[3], &sad[2]);
    sad[2] += static_cast<uint32_t>(_mm_cvtsi128_si32(edges) +
                                    _mm_cvtsi128_si32(_mm_srli_si128(edges, 8)));
    sad[3] += static_cast<uint32_t>(_mm_extract_epi32(edges, 1) + _mm_extract_epi32(edges, 3));
    group_totals(above, &sad[4], &sad[5]);
    group_totals(below, &sad[6], &sad[7]);
    const int k = halfpel_choose_all(rec, work, sad);
    if (k < 0) {
        for (int y = 0; y < 16; y += 2)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(work + 16 * y),
                                two(ref + y * rs, ref + (y + 1) * rs));
        return;
    }
    halfpel_predict(ref, stride, halfpel_dx[k], halfpel_dy[k], work);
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

void halfpel_predict_avx2(const uint8_t* ref, int stride, int dx, int dy, uint8_t* out) {
    halfpel_predict(ref, stride, dx, dy, out);
}

void motion_dsp_init_avx2(motion_dsp* dsp) {
    dsp->mb_sad = sad_frame;
    dsp->mb_sad_field = sad_field;
    dsp->mb_sad_neighbours_1 = step<2, 4, 2, 4, false>;
    dsp->mb_sad_neighbours_2 = step<1, 2, 1, 2, false>;
    dsp->mb_sad_field_neighbours_1 = step<2, 4, 2, 4, true>;
    dsp->mb_sad_field_neighbours_2 = step<2, 4, 1, 2, true>;
    dsp->mb_halfpel_refine = halfpel_all;
    dsp->mb_halfpel_predict = halfpel_predict;
    dsp->mb_sad_bidir = sad_bidir;
}

}  // namespace vireo::kernels
