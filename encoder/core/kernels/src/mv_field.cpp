/*
 * Coarse block matching on decimated planes with 256 bytes a line, where a macroblock is 4x4
 * samples and a position packs line and column into 16 bits. Geometry tables give visiting orders,
 * search windows and a map from positions to macroblocks; a storage block holds the frame, top and
 * bottom vectors. mb_lists_build starts them at zero displacement, the frame refinements alternate
 * local search with propagation between neighbours, and mv_field_refine smooths the frame vectors
 * and seeds the field searches from them. A vector whose match differs from its mark is unsettled,
 * which decides what is searched and what is offered to neighbours.
 */
#include "vireo/kernels/mv_field.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <smmintrin.h>
#endif

#include "vireo/kernels/cpu.h"

namespace vireo::kernels {

namespace {

inline unsigned line_of(uint16_t p) {
    return p >> 8;
}
inline unsigned col_of(uint16_t p) {
    return p & 255;
}
inline uint16_t pack(unsigned line, unsigned col) {
    return static_cast<uint16_t>(line << 8 | col);
}
// A step is 256 per line and 1 per column, and the sum wraps at 16 bits. A column step can carry
// into the line: 0x20FE + 4 gives 0x2102.
inline uint16_t add16(uint16_t p, int d) {
    return static_cast<uint16_t>(p + d);
}

#if defined(__SSE2__)
inline int32_t four_bytes(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
#endif

// The coarse search measures millions of these blocks a second: the line step is a template
// argument, so that every caller has the measure in line.
template <int LineStep>
inline uint32_t block_sad(const uint8_t* cur, uint16_t o, const uint8_t* ref, uint16_t c) {
#if defined(__SSE2__)
    // One SAD instruction per block.
    if constexpr (LineStep == 1) {
        const uint8_t* a = cur + o;
        const uint8_t* b = ref + c;
        auto gather = [](const uint8_t* p) {
            const __m128i l01 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(four_bytes(p)),
                                                   _mm_cvtsi32_si128(four_bytes(p + 256)));
            const __m128i l23 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(four_bytes(p + 512)),
                                                   _mm_cvtsi32_si128(four_bytes(p + 768)));
            return _mm_unpacklo_epi64(l01, l23);
        };
        const __m128i x = gather(a), y = gather(b);
        const __m128i s = _mm_sad_epu8(x, y);
        // The instruction leaves one sum for each eight-byte half, so the two are added. The total
        // is at most 16 * 255 = 4080, which fits the 16-bit cost field.
        return static_cast<uint32_t>(_mm_cvtsi128_si32(s) + _mm_extract_epi16(s, 4));
    }
    if constexpr (LineStep == 2) {  // one field: lines 0 and 2
        auto gather = [](const uint8_t* p) {
            return _mm_unpacklo_epi32(_mm_cvtsi32_si128(four_bytes(p)),
                                      _mm_cvtsi32_si128(four_bytes(p + 512)));
        };
        return static_cast<uint32_t>(
            _mm_cvtsi128_si32(_mm_sad_epu8(gather(cur + o), gather(ref + c))));
    }
#endif
    uint32_t s = 0;
    for (int l = 0; l < 4; l += LineStep)
        for (int k = 0; k < 4; ++k) {
            int d = cur[o + 256 * l + k] - ref[c + 256 * l + k];
            s += static_cast<uint32_t>(d < 0 ? -d : d);
        }
    return s;
}

inline uint32_t frame_sad(const uint8_t* cur, uint16_t o, const uint8_t* ref, uint16_t c) {
    return block_sad<1>(cur, o, ref, c);
}
inline uint32_t field_sad(const uint8_t* cur, uint16_t o, const uint8_t* ref, uint16_t c) {
    return block_sad<2>(cur, o, ref, c);
}

#if !defined(__SSE2__)
// | |C - R| - floor(cost / 8) | over the 8 samples of a field block.
uint32_t deviation_figure(const uint8_t* cur, const uint8_t* ref, uint16_t o, uint32_t cost) {
    // Differences of 10, 10, 10, 10, 0, 0, 0, 0 cost 40, have mean 5 and give a figure of 40;
    // eight equal differences give 0.
    const int mean = static_cast<int>(cost / 8);
    uint32_t s = 0;
    for (int l = 0; l < 4; l += 2)
        for (int k = 0; k < 4; ++k) {
            int d = cur[o + 256 * l + k] - ref[o + 256 * l + k];
            d = (d < 0 ? -d : d) - mean;
            s += static_cast<uint32_t>(d < 0 ? -d : d);
        }
    return s;
}
#endif

// Local search sets the mark to the position it searches around; the steps that replace a match
// because of its cost reset the mark to 0, which makes the vector unsettled again. The zeroed
// entries around the picture have match and mark both 0, so they count as settled and propagation
// passes over them.
inline bool settled(const coarse_vector& v) {
    return v.match == v.mark;
}

#if defined(__SSE2__)
// A position's line and column are its two bytes: byte-wise minima and maxima treat both at once.
inline __m128i pos_lanes(uint16_t p) {
    return _mm_cvtsi32_si128(p);
}
inline uint16_t lanes_pos(__m128i v) {
    return static_cast<uint16_t>(_mm_cvtsi128_si32(v));
}
// lo <= hi in both bytes, as the window of every macroblock is.
inline __m128i clamp_lanes(__m128i p, uint16_t lo, uint16_t hi) {
    return _mm_max_epu8(_mm_min_epu8(p, pos_lanes(hi)), pos_lanes(lo));
}
#endif

uint16_t clamp_pos(uint16_t p, uint16_t lo, uint16_t hi) {
#if defined(__SSE2__)
    return lanes_pos(clamp_lanes(pos_lanes(p), lo, hi));
#else
    unsigned l = std::clamp(line_of(p), line_of(lo), line_of(hi));
    unsigned c = std::clamp(col_of(p), col_of(lo), col_of(hi));
    return pack(l, c);
#endif
}

// The block size is a template argument, so that the cost is computed in line.
template <int LineStep>
void propagate(const int32_t* list, coarse_vector* v, const uint8_t* ref, const uint8_t* cur) {
    constexpr bool field = LineStep == 2;
    static const int nb_offset[4] = {-1, -64, 1, 64};  // left, up, right, down
    // Matches are absolute positions, so a neighbour's displacement is carried over by adding the
    // distance between the blocks: 4 columns from the left one, 4 lines of 256 from the upper one.
    // A left neighbour at 0x2020 with match 0x2123 proposes 0x2127 to the block at 0x2024, again
    // one line down and three columns right.
    static const int shift[4] = {4, 1024, -4, -1024};
    // With the odd or the even list, the four neighbours have the other parity, so a pass never
    // reads a neighbour that it has itself changed, and the order within the list does not affect
    // the result.
    for (; *list >= 0; ++list) {
        coarse_vector& r = v[*list];
        if (r.cost == 0) continue;  // no neighbour's vector is strictly better
        const uint16_t m0 = r.match, k = r.mark;
        uint16_t best = r.match;
        uint32_t best_cost = r.cost;
        for (int n = 0; n < 4; ++n) {
            const coarse_vector& nb = v[*list + nb_offset[n]];
            if (settled(nb)) continue;
            uint16_t c = add16(nb.match, shift[n]);
            if (c == best || c == m0) continue;
            // The marked position is skipped too, except that a field block measures it again when
            // its right neighbour proposes it. A mark of 0 rules out only position 0.
            if (c == k && !(field && n == 2)) continue;
            uint32_t cc = block_sad<LineStep>(cur, r.own, ref, c);
            // The comparison is strict: on a tie the present match stays, and among neighbours the
            // earlier in the order left, up, right, down wins.
            if (cc < best_cost) best = c, best_cost = cc;
        }
        if (best != m0) {
            r.match = best;
            r.cost = static_cast<uint16_t>(best_cost);
            r.mark = 0;
        }
    }
}

template <int LineStep>
void clamp_list(const int32_t* list, coarse_vector* v, const uint8_t* ref, const uint8_t* cur,
                const uint16_t* lo, const uint16_t* hi) {
    for (; *list >= 0; ++list) {
        coarse_vector& r = v[*list];
        uint16_t p = clamp_pos(r.match, lo[*list], hi[*list]);
        if (p != r.match) {
            r.match = p;
            // The cost must follow the moved match, even when it rises, because later steps
            // compare against it. The mark is left alone, so the vector is settled only if the
            // clamp lands on its mark.
            r.cost = static_cast<uint16_t>(block_sad<LineStep>(cur, r.own, ref, p));
        }
    }
}

void field_from_frame(const int32_t* list, coarse_vector* f, const uint8_t* ref, const uint8_t* cur,
                      const coarse_vector* frame, int line) {
    for (; *list >= 0; ++list) {
        coarse_vector& r = f[*list];
        uint16_t c = add16(frame[*list].match, line);
        if (c == r.match) continue;
        uint32_t cc = field_sad(cur, r.own, ref, c);
        // Ties go to the frame's vector, unlike in propagation. The entry must already hold a
        // valid cost, which mv_set_init_zero provides.
        if (cc <= r.cost) {
            r.match = c;
            r.cost = static_cast<uint16_t>(cc);
            r.mark = 0;
        }
    }
}

// Moves `pos` to the strictly cheapest of the candidates pos + d[i].
void field_step(const uint8_t* cur, const uint8_t* ref, uint16_t own, uint16_t* pos, uint32_t* cost,
                const int d[4]) {
    // The start is held fixed while pos moves, so the four candidates share one centre.
    uint16_t from = *pos;
    for (int i = 0; i < 4; ++i) {
        uint16_t c = add16(from, d[i]);
        uint32_t cc = field_sad(cur, own, ref, c);
        if (cc < *cost) *pos = c, *cost = cc;
    }
}

void frame_vertical(const uint8_t* cur, const uint8_t* ref, coarse_vector& r) {
    static const int d[4] = {-512, 512, -256, 256};
    uint16_t best = 0;
    uint32_t best_cost = UINT32_MAX;
    for (int i = 0; i < 4; ++i) {
        uint16_t c = add16(r.match, d[i]);
        uint32_t cc = frame_sad(cur, r.own, ref, c);
        if (cc <= best_cost) best = c, best_cost = cc;  // later candidates win ties
    }
    // The best of the four still has to beat the match strictly. With a match cost of 40 and
    // candidates 38, 45, 38, 41, the third wins the tie and the match moves up one line.
    if (best_cost < r.cost) r.match = best, r.cost = static_cast<uint16_t>(best_cost);
}

// The side candidates two and one sample left and right. On equal costs the match stays, then
// the smaller tag wins: one right, one left, two left, two right.
constexpr int kSideStep[4] = {-2, 2, -1, 1};

void frame_horizontal_pick(coarse_vector& r, const uint32_t (&cost)[4]) {
    static const uint32_t tag[4] = {3, 4, 2, 1};
    uint16_t best = r.match;
    // Multiplying the cost by 8 leaves room below it for the tag; the match has tag 0. A match
    // cost of 20 gives 160, and costs 20, 19, 19, 21 give 163, 156, 154, 169, so one left wins
    // with cost 19.
    uint32_t best_key = 8u * r.cost;
    uint32_t best_cost = r.cost;
    for (int i = 0; i < 4; ++i) {
        const uint32_t cc = cost[i];
        if (8 * cc + tag[i] < best_key)
            best = add16(r.match, kSideStep[i]), best_key = 8 * cc + tag[i], best_cost = cc;
    }
    r.match = best;
    r.cost = static_cast<uint16_t>(best_cost);
}

void frame_horizontal(const uint8_t* cur, const uint8_t* ref, coarse_vector& r) {
    uint32_t cost[4];
    for (int i = 0; i < 4; ++i) cost[i] = frame_sad(cur, r.own, ref, add16(r.match, kSideStep[i]));
    frame_horizontal_pick(r, cost);
}

#if defined(__x86_64__)
// The same from one multiple-SAD instruction a line: the four-sample block against the eight
// bytes from two samples left of the match, at offsets 0 (-2), 1 (-1), 3 (+1) and 4 (+2).
__attribute__((target("sse4.1"))) void frame_horizontal_sse41(const uint8_t* cur,
                                                              const uint8_t* ref,
                                                              coarse_vector& r) {
    const uint8_t* a = ref + add16(r.match, -2);
    const uint8_t* b = cur + r.own;
    __m128i sums = _mm_setzero_si128();
    for (int l = 0; l < 4; ++l) {
        const __m128i row = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 256 * l));
        sums = _mm_add_epi16(sums,
                             _mm_mpsadbw_epu8(row, _mm_cvtsi32_si128(four_bytes(b + 256 * l)), 0));
    }
    // Listed in the order of kSideStep, which the pick relies on: -2, +2, -1, +1. Offset 2 is the
    // match itself, whose cost is already in r.
    const uint32_t cost[4] = {
        static_cast<uint32_t>(_mm_extract_epi16(sums, 0)),
        static_cast<uint32_t>(_mm_extract_epi16(sums, 4)),
        static_cast<uint32_t>(_mm_extract_epi16(sums, 1)),
        static_cast<uint32_t>(_mm_extract_epi16(sums, 3)),
    };
    frame_horizontal_pick(r, cost);
}

// Chosen once, by the level the kernels take (AVX2 brings SSE4.1 with it).
const auto frame_side =
    cpu_selected() >= cpu_level::avx2 ? frame_horizontal_sse41 : frame_horizontal;
#else
const auto frame_side = frame_horizontal;
#endif

void frame_round(const mv_picture& cur, const mv_picture& ref, coarse_vector* v, mv_lists l) {
    // Local search comes first, so that the vectors it moved are unsettled and can reach their
    // neighbours in the same round. The even pass then also sees what the odd pass adopted.
    mv_frame_local_search(l.serpentine, v, ref.decimated, cur.decimated);
    mv_frame_propagate(l.odd, v, ref.decimated, cur.decimated);
    mv_frame_propagate(l.even, v, ref.decimated, cur.decimated);
}

void frame_smooth(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                  coarse_vector* v, mv_lists l) {
    mv_frame_median(g, l.odd, v, ref.decimated, cur.decimated);
    mv_frame_median(g, l.even, v, ref.decimated, cur.decimated);
    // The median clamps only its own result; this pass also brings back vectors that search or
    // propagation moved outside their window, as neither of them looks at it.
    mv_frame_clamp(g, l.serpentine, v, ref.decimated, cur.decimated);
}

void field_rounds(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                  coarse_vector* v, mv_lists l, int rounds, const int32_t* search_list) {
    const uint8_t* r = ref.decimated;
    const uint8_t* c = cur.decimated;
    for (int i = 0; i < rounds; ++i) {
        mv_field_propagate(l.odd, v, r, c);
        mv_field_propagate(l.even, v, r, c);
        mv_field_local_search(search_list, v, r, c);
    }
    // The last search in the loop has no propagation after it, so one more pair of passes spreads
    // its gains. The clamp closes the run because the steps before it can leave the window.
    mv_field_propagate(l.odd, v, r, c);
    mv_field_propagate(l.even, v, r, c);
    mv_field_clamp(g, l.serpentine, v, r, c);
}

}  // namespace

uint32_t coarse_frame_cost(const uint8_t* cur, uint16_t o, const uint8_t* ref, uint16_t c) {
    return frame_sad(cur, o, ref, c);
}
uint32_t coarse_field_cost(const uint8_t* cur, uint16_t o, const uint8_t* ref, uint16_t c) {
    return field_sad(cur, o, ref, c);
}

mv_geometry_tables::mv_geometry_tables(int columns, int rows, int range_x, int range_y) {
    const size_t cap = static_cast<size_t>(64 * (rows + 3) + 132);
    parity_.assign(cap, 0);
    frame_lo_.assign(cap, 0);
    frame_hi_.assign(cap, 0);
    field_lo_.assign(cap, 0);
    field_hi_.assign(cap, 0);
    // Positions have a margin of 32 lines and columns and 4 samples a macroblock. Both parts must
    // fit a byte, so rows and columns can be at most 56: 32 + 4 * 55 = 252, and the field limit
    // adds one line.
    const int last_line = 32 + 4 * (rows - 1), last_col = 32 + 4 * (columns - 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            int idx = mb_index(r, c);
            row_order_.push_back(idx);
            parity_[idx] = static_cast<uint8_t>((r + c) & 1);
            int l0 = 32 + 4 * r, c0 = 32 + 4 * c;
            int cl = std::max(32, c0 - range_x), ch = std::min(last_col, c0 + range_x);
            frame_lo_[idx] = pack(std::max(32, l0 - range_y), cl);
            frame_hi_[idx] = pack(std::min(last_line, l0 + range_y), ch);
            field_lo_[idx] = pack(std::max(32, l0 - range_y), cl);
            // One window serves both fields. Bottom field blocks start one line lower than top
            // ones, so this bound lies one line below the frame's.
            field_hi_[idx] = pack(std::min(last_line + 1, l0 + range_y + 1), ch);
        }
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < columns; ++i)
            serpentine_.push_back(mb_index(r, r & 1 ? columns - 1 - i : i));
    row_order_.push_back(-1);
    serpentine_.push_back(-1);
    map_.resize(65536);
    for (int p = 0; p < 65536; ++p) {
        int r = std::clamp((static_cast<int>(p >> 8) - 32) >> 2, 0, rows - 1);
        int c = std::clamp((static_cast<int>(p & 255) - 32) >> 2, 0, columns - 1);
        map_[p] = static_cast<uint16_t>(mb_index(r, c));
    }
    // Filled last: g_ holds raw pointers into the vectors, and a later push_back could move their
    // storage.
    g_ = {columns,           rows,
          row_order_.data(), serpentine_.data(),
          parity_.data(),    frame_lo_.data(),
          frame_hi_.data(),  field_lo_.data(),
          field_hi_.data(),  map_.data()};
}

namespace {
// The set's arrays in its block, each on a 16-byte boundary.
struct set_layout {
    size_t cap, cells, vectors, lists, summary, total;
    // Each of the three lists has room for every macroblock plus a -1 in front and one behind,
    // hence cells + 2.
    explicit set_layout(const mv_geometry& g)
        : cap(static_cast<size_t>(64 * (g.rows + 3) + 132)),
          cells(static_cast<size_t>(g.rows) * g.columns),
          vectors(round16(cap * sizeof(coarse_vector))),
          lists(round16(3 * (cells + 2) * sizeof(int32_t))),
          summary(round16(cells * sizeof(vector_summary))),
          total(3 * vectors + lists + summary) {}
    static size_t round16(size_t n) { return (n + 15) & ~size_t{15}; }
};
}  // namespace

size_t mv_set_storage::bytes(const mv_geometry& g) {
    return set_layout(g).total;
}

// The trailing parentheses zero the block. The entries around the picture depend on it, since
// propagation ignores them because their match and mark are both 0.
mv_set_storage::mv_set_storage(const mv_geometry& g) : own_(new uint64_t[(bytes(g) + 7) / 8]()) {
    carve(g, reinterpret_cast<uint8_t*>(own_.get()));
}

// The block stays the caller's: it must be zeroed, hold at least bytes(g) bytes and stay alive
// while the set is in use, since set_ points into it.
mv_set_storage::mv_set_storage(const mv_geometry& g, void* zeroed_block) {
    carve(g, static_cast<uint8_t*>(zeroed_block));
}

void mv_set_storage::carve(const mv_geometry& g, uint8_t* block) {
    const set_layout l(g);
    set_.top = reinterpret_cast<coarse_vector*>(block);
    set_.bottom = reinterpret_cast<coarse_vector*>(block + l.vectors);
    set_.frame = reinterpret_cast<coarse_vector*>(block + 2 * l.vectors);
    auto* lists = reinterpret_cast<int32_t*>(block + 3 * l.vectors);
    set_.summary = reinterpret_cast<vector_summary*>(block + 3 * l.vectors + l.lists);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            set_.top[mb_index(r, c)].own = pack(32 + 4 * r, 32 + 4 * c);
    std::fill(lists, lists + 3 * (l.cells + 2), -1);
    set_.serpentine = lists + 1;
    set_.odd = lists + (l.cells + 2) + 1;
    set_.even = lists + 2 * (l.cells + 2) + 1;
}

void mv_set_init_zero(const int32_t* list, coarse_vector* top, coarse_vector* bottom,
                      coarse_vector* frame, const uint8_t* ref, const uint8_t* cur) {
    for (; *list >= 0; ++list) {
        const int idx = *list;
        const uint16_t o = top[idx].own, ob = add16(o, 256);
#if defined(__SSE2__)
        // Both fields at once, the top in the low eight bytes: the costs, then the figures
        // against their own means (a cost of eight samples, its mean one byte).
        auto gather = [o](const uint8_t* p) {
            return _mm_unpacklo_epi64(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(four_bytes(p + o)),
                                   _mm_cvtsi32_si128(four_bytes(p + o + 512))),
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(four_bytes(p + o + 256)),
                                   _mm_cvtsi32_si128(four_bytes(p + o + 768))));
        };
        auto absdiff = [](__m128i a, __m128i b) {
            // Saturating subtraction yields 0 in one direction and the distance in the other, so
            // the OR is the absolute difference of unsigned bytes.
            return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
        };
        auto low = [](__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(v)); };
        auto high = [](__m128i v) { return static_cast<uint32_t>(_mm_extract_epi16(v, 4)); };
        const __m128i d = absdiff(gather(cur), gather(ref));
        const __m128i costs = _mm_sad_epu8(d, _mm_setzero_si128());
        const uint32_t ct = low(costs), cb = high(costs);
        const __m128i means = _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(ct / 8)),
                                                 _mm_set1_epi8(static_cast<char>(cb / 8)));
        const __m128i figures = _mm_sad_epu8(absdiff(d, means), _mm_setzero_si128());
        const uint32_t ft = low(figures), fb = high(figures);
#else
        uint32_t ct = field_sad(cur, o, ref, o);
        uint32_t cb = field_sad(cur, ob, ref, ob);
        uint32_t ft = deviation_figure(cur, ref, o, ct);
        uint32_t fb = deviation_figure(cur, ref, ob, cb);
#endif
        top[idx] = {o, static_cast<uint16_t>(ct), o, static_cast<uint16_t>(ft)};
        bottom[idx] = {ob, static_cast<uint16_t>(cb), ob, static_cast<uint16_t>(fb)};
        // The frame cost is exactly the sum of the two field costs. Its figure is a sum too, so
        // each field is measured against its own mean and not against that of the sixteen samples.
        frame[idx] = {o, static_cast<uint16_t>(ct + cb), o, static_cast<uint16_t>(ft + fb)};
    }
}

int32_t mb_lists_build(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                       mv_set* set) {
    mv_set_init_zero(g.row_order, set->top, set->bottom, set->frame, ref.decimated, cur.decimated);
    int32_t sum = 0;
    for (const int32_t* l = g.row_order; *l >= 0; ++l) {
        set->frame[*l].mark = 0;
        sum += set->frame[*l].cost;
    }
    int32_t *s = set->serpentine, *odd = set->odd, *even = set->even;
    s[-1] = odd[-1] = even[-1] = -1;
    int n = 0;
    for (const int32_t* l = g.serpentine; *l >= 0; ++l, ++n) {
        *s++ = *l;
        if (g.parity[*l])
            *odd++ = *l;
        else
            *even++ = *l;
    }
    *s = *odd = *even = -1;
    set->count = n;
    return sum;
}

void mv_set_copy(const mv_geometry& g, mv_set* dst, const mv_set* src) {
    dst->skip = src->skip;
    // Runs from the first macroblock's entry to the last one's, with the gaps between rows
    // included: 36 rows of 45 columns make 35 * 64 + 45 = 2285 entries. Lists, count and summary
    // are not copied, and both sets need the same geometry.
    const size_t n = static_cast<size_t>((g.rows - 1) * 64 + g.columns);
    std::memcpy(dst->top + 132, src->top + 132, n * sizeof(coarse_vector));
    std::memcpy(dst->bottom + 132, src->bottom + 132, n * sizeof(coarse_vector));
    std::memcpy(dst->frame + 132, src->frame + 132, n * sizeof(coarse_vector));
}

void mv_frame_local_search(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                           const uint8_t* cur) {
    for (; *list >= 0; ++list) {
        coarse_vector& r = v[*list];
        if (settled(r)) continue;
        // The mark is set before searching, so that a vector which does not move ends settled and
        // is passed over next time.
        r.mark = r.match;
        // An exact match stays: every step takes only a strictly better vector.
        if (r.cost == 0) continue;
        frame_vertical(cur, ref, r);
        // Leaving here keeps the mark at the old position, so the vector is unsettled and
        // propagation still offers the exact match to its neighbours.
        if (r.cost == 0) continue;
        frame_side(cur, ref, r);
        // The second pass starts from the new position; if it finds nothing better, match and mark
        // agree and the vector is settled.
        r.mark = r.match;
        frame_vertical(cur, ref, r);
        frame_side(cur, ref, r);
    }
}

void mv_frame_propagate(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                        const uint8_t* cur) {
    propagate<1>(list, v, ref, cur);
}

void mv_field_propagate(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                        const uint8_t* cur) {
    propagate<2>(list, v, ref, cur);
}

void mv_frame_chain(const mv_geometry& g, const int32_t* list, coarse_vector* v, const uint8_t* ref,
                    const uint8_t* cur, const coarse_vector* a, const coarse_vector* b) {
    for (; *list >= 0; ++list) {
        coarse_vector& r = v[*list];
        if (r.cost == 0) continue;  // the chained vector is not strictly better
        uint16_t c = b[g.position_map[a[*list].match]].match;
        if (c == r.own) continue;
        uint32_t cc = frame_sad(cur, r.own, ref, c);
        if (cc < r.cost) {
            r.match = c;
            r.cost = static_cast<uint16_t>(cc);
            r.mark = 0;
        }
    }
}

namespace {

// The middle of five values without sorting them (a selection network of min and max); in
// line, so that the values stay in registers.
// Min and max are template arguments: the same network serves scalars and byte lanes.
template <typename T, typename Min, typename Max>
[[gnu::always_inline]] inline T median5(const T (&v)[5], Min min, Max max) {
    const T a = min(v[0], v[1]), b = max(v[0], v[1]);
    const T c = min(v[2], v[3]), d = max(v[2], v[3]);
    // The smaller of the two pairs' minima and the larger of their maxima are not the median.
    const T lo = max(a, c), hi = min(b, d);
    const T e = v[4];
    // Median of lo, hi and e.
    return max(min(lo, hi), min(max(lo, hi), e));
}

}  // namespace

void mv_frame_median(const mv_geometry& g, const int32_t* list, coarse_vector* v,
                     const uint8_t* ref, const uint8_t* cur) {
    for (; *list >= 0; ++list) {
        const int idx = *list;
        coarse_vector& r = v[idx];
        uint16_t p[5] = {r.match, add16(v[idx - 1].match, 4), add16(v[idx + 1].match, -4),
                         add16(v[idx - 64].match, 1024), add16(v[idx + 64].match, -1024)};
#if defined(__SSE2__)
        // The medians of the lines and of the columns in one pass over the bytes.
        const __m128i v5[5] = {pos_lanes(p[0]), pos_lanes(p[1]), pos_lanes(p[2]), pos_lanes(p[3]),
                               pos_lanes(p[4])};
        const __m128i med = median5(
            v5, [](__m128i a, __m128i b) { return _mm_min_epu8(a, b); },
            [](__m128i a, __m128i b) { return _mm_max_epu8(a, b); });
        const uint16_t m = lanes_pos(clamp_lanes(med, g.frame_lo[idx], g.frame_hi[idx]));
#else
        unsigned ls[5], cs[5];
        for (int i = 0; i < 5; ++i) ls[i] = line_of(p[i]), cs[i] = col_of(p[i]);
        auto lesser = [](unsigned a, unsigned b) { return std::min(a, b); };
        auto greater = [](unsigned a, unsigned b) { return std::max(a, b); };
        uint16_t m = clamp_pos(pack(median5(ls, lesser, greater), median5(cs, lesser, greater)),
                               g.frame_lo[idx], g.frame_hi[idx]);
#endif
        if (m == r.match) continue;
        uint32_t cc = frame_sad(cur, r.own, ref, m);
        // The median is taken on a tie as well, but only up to a cost of 48, an average difference
        // of 3 a sample; above that, smoothing leaves the vector alone.
        if (cc <= 48 && cc <= r.cost) {
            r.match = m;
            r.cost = static_cast<uint16_t>(cc);
            r.mark = 0;
        }
    }
}

void mv_frame_clamp(const mv_geometry& g, const int32_t* list, coarse_vector* v, const uint8_t* ref,
                    const uint8_t* cur) {
    clamp_list<1>(list, v, ref, cur, g.frame_lo, g.frame_hi);
}

void mv_field_clamp(const mv_geometry& g, const int32_t* list, coarse_vector* v, const uint8_t* ref,
                    const uint8_t* cur) {
    clamp_list<2>(list, v, ref, cur, g.field_lo, g.field_hi);
}

void mv_top_from_frame(const int32_t* list, coarse_vector* top, const uint8_t* ref,
                       const uint8_t* cur, const coarse_vector* frame) {
    field_from_frame(list, top, ref, cur, frame, 0);
}

void mv_bottom_from_frame(const int32_t* list, coarse_vector* bottom, const uint8_t* ref,
                          const uint8_t* cur, const coarse_vector* frame) {
    field_from_frame(list, bottom, ref, cur, frame, 256);
}

void mv_field_local_search(const int32_t* list, coarse_vector* v, const uint8_t* ref,
                           const uint8_t* cur) {
    static const int vertical[4] = {-256, 256, -512, 512};
    static const int horizontal[4] = {-1, 1, -2, 2};
    for (; *list >= 0; ++list) {
        coarse_vector& r = v[*list];
        if (settled(r)) continue;
        r.mark = r.match;
        uint16_t pos = r.match;
        uint32_t cost = r.cost;
        field_step(cur, ref, r.own, &pos, &cost, vertical);
        field_step(cur, ref, r.own, &pos, &cost, horizontal);
        // Nothing better lies around the mark, so the vector stays settled and the second pass is
        // saved.
        if (pos == r.mark) continue;
        r.match = pos;
        r.cost = static_cast<uint16_t>(cost);
        r.mark = pos;
        field_step(cur, ref, r.own, &pos, &cost, vertical);
        field_step(cur, ref, r.own, &pos, &cost, horizontal);
        r.match = pos;
        r.cost = static_cast<uint16_t>(cost);
    }
}

void mv_frame_refine(const mv_picture& cur, const mv_picture& ref, mv_set* set, mv_lists l) {
    if (set->skip) return;
    for (int i = 0; i < 3; ++i) frame_round(cur, ref, set->frame, l);
}

void mv_frame_refine_chained(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                             mv_set* set, const mv_set* a, const mv_set* b, mv_lists l) {
    if (set->skip) return;
    coarse_vector* v = set->frame;
    frame_round(cur, ref, v, l);
    // The frame vectors of a and b must be in place before this step. The propagation after it
    // spreads the chained vectors that were accepted.
    mv_frame_chain(g, l.serpentine, v, ref.decimated, cur.decimated, a->frame, b->frame);
    mv_frame_propagate(l.odd, v, ref.decimated, cur.decimated);
    mv_frame_propagate(l.even, v, ref.decimated, cur.decimated);
    frame_smooth(g, cur, ref, v, l);
    // These rounds can carry vectors outside their window again, and no clamp follows here; the
    // frame_smooth in mv_field_refine does that.
    for (int i = 0; i < 3; ++i) frame_round(cur, ref, v, l);
}

void mv_field_refine(const mv_geometry& g, const mv_picture& cur, const mv_picture& ref,
                     mv_set* set, mv_lists l, bool frame_only, const mv_side_by_side& together) {
    if (set->skip) return;
    const int d = cur.number > ref.number ? cur.number - ref.number : ref.number - cur.number;
    const bool f1 = cur.first_field != 0, f2 = cur.second_field != 0;
    const uint8_t* r = ref.decimated;
    const uint8_t* c = cur.decimated;
    if (frame_only || (d == 1 && f1 && f2)) {
        frame_smooth(g, cur, ref, set->frame, l);
        return;
    }
    // At distance 1, a picture with just first_field set searches the bottom field, and one with
    // just second_field set the top field. The two cases exclude each other, so at least one field
    // is left.
    const bool top = !(d == 1 && f1 && !f2);
    const bool bottom = !(d == 1 && !f1 && f2);
    auto seed = [&] {
        if (top) mv_top_from_frame(l.serpentine, set->top, r, c, set->frame);
        if (bottom) mv_bottom_from_frame(l.serpentine, set->bottom, r, c, set->frame);
    };
    // Seeding twice lets the fields choose between the searched and the smoothed frame vectors:
    // the second call replaces a vector only when the smoothed one costs no more.
    seed();
    frame_smooth(g, cur, ref, set->frame, l);
    seed();
    if (top && bottom) {
        // Each field's rounds read only the planes and write only their own vectors.
        auto topRounds = [&] { field_rounds(g, cur, ref, set->top, l, 3, l.serpentine); };
        auto bottomRounds = [&] { field_rounds(g, cur, ref, set->bottom, l, 3, l.serpentine); };
        if (together) {
            // Both callables must have finished when together returns, since they capture this
            // function's locals by reference.
            together(topRounds, bottomRounds);
        } else {
            topRounds();
            bottomRounds();
        }
    } else {
        // A single field gets four rounds instead of three, but local search visits just the odd
        // list; propagation still covers both parities.
        field_rounds(g, cur, ref, top ? set->top : set->bottom, l, 4, l.odd);
    }
}

}  // namespace vireo::kernels
