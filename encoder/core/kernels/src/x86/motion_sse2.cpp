// SSE2 motion search: 16 samples per sum-of-absolute-differences step,
// unaligned reference rows, aligned current rows and work buffers.
#include <emmintrin.h>

#include <utility>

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
inline void st(uint8_t* p, __m128i v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
}

inline uint32_t total(__m128i acc) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(acc) +
                                 _mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
}

template <int Lines, ptrdiff_t CurStep>
inline uint32_t sad_rows(const uint8_t* ref, ptrdiff_t rs, const uint8_t* cur) {
    __m128i acc = _mm_setzero_si128();
    for (int l = 0; l < Lines; ++l)
        acc = _mm_add_epi64(acc, _mm_sad_epu8(ldu(ref + l * rs), ld(cur + l * CurStep)));
    return total(acc);
}

uint32_t sad_frame(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<16, 16>(ref, stride, cur);
}
uint32_t sad_field(const uint8_t* ref, int stride, const uint8_t* cur) {
    return sad_rows<8, 32>(ref, 2 * ptrdiff_t{stride}, cur);
}

template <int Lines, int Dv, int Lh, int Dh, bool Field>
const uint8_t* step(const uint8_t* p, int stride, const uint8_t* cur, mb_search_record* rec) {
    return search_iteration(p, stride, cur, rec, {Lines, Dv, Lh, Dh},
                            sad_pair < Field ? sad_field : sad_frame >);
}

template <bool Field, bool Right>
void halfpel(const uint8_t* ref, int stride, const uint8_t* cur, uint8_t* work,
             mb_search_record* rec) {
    constexpr int n = Field ? 8 : 16;
    constexpr int step = Field ? 32 : 16;
    const ptrdiff_t rs = Field ? 2 * ptrdiff_t{stride} : stride;
    __m128i side = _mm_setzero_si128(), up = side, down = side;
    __m128i above = ldu(ref - rs);
    for (int k = 0; k <= n; ++k) {
        const uint8_t* r = ref + k * rs;
        __m128i row = ldu(r);
        __m128i v = _mm_avg_epu8(above, row);
        st(work + refine_up_offset + k * step, v);
        if (k > 0) down = _mm_add_epi64(down, _mm_sad_epu8(v, ld(cur + (k - 1) * step)));
        if (k < n) {
            __m128i c = ld(cur + k * step);
            up = _mm_add_epi64(up, _mm_sad_epu8(v, c));
            st(work + k * step, row);
            __m128i s = _mm_avg_epu8(row, ldu(Right ? r + 1 : r - 1));
            st(work + refine_side_offset + k * step, s);
            side = _mm_add_epi64(side, _mm_sad_epu8(s, c));
        }
        above = row;
    }
    halfpel_choose(rec, work, Field, Right, total(side), total(up), total(down));
}

// The eight half-sample rows of reference line y (the neighbours' order of halfpel_dx/dy):
// averages of two samples with _mm_avg_epu8, the diagonals from 16-bit sums of sample pairs.
struct halfpel_rows {
    const uint8_t* ref;
    ptrdiff_t stride;
    // Pair sums (left pair: x - 1 and x; right pair: x and x + 1) of a line, low and high halves.
    struct pairs {
        __m128i l0, l1, r0, r1;
    };
    static pairs pairsOf(const uint8_t* p) {
        const __m128i z = _mm_setzero_si128();
        const __m128i a = ldu(p - 1), b = ldu(p), c = ldu(p + 1);
        const __m128i b0 = _mm_unpacklo_epi8(b, z), b1 = _mm_unpackhi_epi8(b, z);
        return {
            _mm_add_epi16(_mm_unpacklo_epi8(a, z), b0), _mm_add_epi16(_mm_unpackhi_epi8(a, z), b1),
            _mm_add_epi16(_mm_unpacklo_epi8(c, z), b0), _mm_add_epi16(_mm_unpackhi_epi8(c, z), b1)};
    }
    static __m128i quad(__m128i a0, __m128i a1, __m128i b0, __m128i b1) {
        const __m128i two = _mm_set1_epi16(2);
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a0, b0), two), 2);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a1, b1), two), 2);
        return _mm_packus_epi16(lo, hi);
    }
    // Rows of line y for all eight positions.
    void all(int y, const pairs& above, const pairs& here, const pairs& below,
             __m128i out[8]) const {
        const uint8_t* p = ref + y * stride;
        const __m128i row = ldu(p);
        out[0] = _mm_avg_epu8(ldu(p - 1), row);
        out[1] = _mm_avg_epu8(row, ldu(p + 1));
        out[2] = _mm_avg_epu8(ldu(p - stride), row);
        out[3] = _mm_avg_epu8(row, ldu(p + stride));
        out[4] = quad(above.l0, above.l1, here.l0, here.l1);
        out[5] = quad(above.r0, above.r1, here.r0, here.r1);
        out[6] = quad(here.l0, here.l1, below.l0, below.l1);
        out[7] = quad(here.r0, here.r1, below.r0, below.r1);
    }
};

// One half-sample position: two-sample averages, or the four-sample ones from pair sums.
void halfpel_predict(const uint8_t* ref, int stride, int dx, int dy, uint8_t* out) {
    const ptrdiff_t rs = stride;
    if (dx == 0 || dy == 0) {
        const ptrdiff_t other = dx != 0 ? dx : dy * rs;
        for (int y = 0; y < 16; ++y) {
            const uint8_t* p = ref + y * rs;
            st(out + 16 * y, _mm_avg_epu8(ldu(p), ldu(p + other)));
        }
        return;
    }
    auto pair = [&](const uint8_t* p) {
        const halfpel_rows::pairs q = halfpel_rows::pairsOf(p);
        return dx < 0 ? std::pair{q.l0, q.l1} : std::pair{q.r0, q.r1};
    };
    auto prev = pair(ref + (dy < 0 ? -rs : 0));
    for (int y = 0; y < 16; ++y) {
        const auto next = pair(ref + (y + (dy < 0 ? 0 : 1)) * rs);
        st(out + 16 * y, halfpel_rows::quad(prev.first, prev.second, next.first, next.second));
        prev = next;
    }
}

void halfpel_all(const uint8_t* ref, int stride, const uint8_t* cur, uint8_t* work,
                 mb_search_record* rec) {
    const halfpel_rows h{ref, stride};
    __m128i acc[8];
    for (auto& a : acc) a = _mm_setzero_si128();
    halfpel_rows::pairs above = halfpel_rows::pairsOf(ref - stride);
    halfpel_rows::pairs here = halfpel_rows::pairsOf(ref);
    for (int y = 0; y < 16; ++y) {
        const halfpel_rows::pairs below = halfpel_rows::pairsOf(ref + (y + 1) * ptrdiff_t{stride});
        __m128i rows[8];
        h.all(y, above, here, below, rows);
        const __m128i c = ld(cur + 16 * y);
        for (int k = 0; k < 8; ++k) acc[k] = _mm_add_epi64(acc[k], _mm_sad_epu8(rows[k], c));
        above = here, here = below;
    }
    uint32_t sad[8];
    for (int k = 0; k < 8; ++k) sad[k] = total(acc[k]);
    const int k = halfpel_choose_all(rec, work, sad);
    if (k < 0) {
        for (int y = 0; y < 16; ++y) st(work + 16 * y, ldu(ref + y * ptrdiff_t{stride}));
        return;
    }
    halfpel_predict(ref, stride, halfpel_dx[k], halfpel_dy[k], work);
}

uint32_t sad_bidir(const uint8_t* fwd, const uint8_t* bwd, const uint8_t* cur, uint8_t* out) {
    __m128i acc = _mm_setzero_si128();
    for (int i = 0; i < 256; i += 16) {
        __m128i a = _mm_avg_epu8(ld(fwd + i), ld(bwd + i));
        st(out + i, a);
        acc = _mm_add_epi64(acc, _mm_sad_epu8(a, ld(cur + i)));
    }
    return total(acc);
}

uint8_t* average_predictions(const uint8_t* a, const uint8_t* b, uint8_t* out) {
    for (int i = 0; i < 128; i += 16) st(out + i, _mm_avg_epu8(ld(a + i), ld(b + i)));
    return out;
}

}  // namespace

void motion_dsp_init_sse2(motion_dsp* dsp) {
    dsp->mb_sad = sad_frame;
    dsp->mb_sad_field = sad_field;
    dsp->mb_sad_neighbours_1 = step<2, 4, 2, 4, false>;
    dsp->mb_sad_neighbours_2 = step<1, 2, 1, 2, false>;
    dsp->mb_sad_field_neighbours_1 = step<2, 4, 2, 4, true>;
    dsp->mb_sad_field_neighbours_2 = step<2, 4, 1, 2, true>;
    dsp->mb_halfpel_refine = halfpel_all;
    dsp->mb_halfpel_predict = halfpel_predict;
    dsp->mb_halfpel_refine_field_1 = halfpel<true, false>;
    dsp->mb_halfpel_refine_field_2 = halfpel<true, true>;
    dsp->mb_sad_bidir = sad_bidir;
    dsp->mb_average_predictions = average_predictions;
}

}  // namespace vireo::kernels
