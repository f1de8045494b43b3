// Search-iteration and refinement logic shared by every variant: only the
// block measures differ between them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vireo/kernels/motion.h"

namespace vireo::kernels {
// Internal linkage on purpose: each instruction-set file compiles its own copy
// with its own flags, so the linker can never hand an AVX2-compiled copy to
// the reference kernels.
namespace {

// Step geometry of a search iteration.
struct search_step {
    int lines;  // vertical step in frame lines
    int dv;     // vertical step in vector units
    int lh;     // horizontal step in samples (= bytes)
    int dh;     // horizontal step in vector units
};

// One cross-search iteration; `pair(a, b, stride, cur, &sad_a, &sad_b)`
// measures the blocks at a and b.
template <typename Pair>
const uint8_t* search_iteration(const uint8_t* p, int stride, const uint8_t* cur,
                                mb_search_record* rec, search_step st, Pair pair) {
    const ptrdiff_t lv = static_cast<ptrdiff_t>(st.lines) * stride;
    uint32_t best = rec->best_sad;
    uint32_t up, down;
    pair(p - lv, p + lv, stride, cur, &up, &down);
    if (rec->mv_y - st.dv < rec->mv_y_min) up = sad_outside_window;
    if (rec->mv_y + st.dv > rec->mv_y_max) down = sad_outside_window;
    int32_t y = rec->mv_y;
    if (up < best) best = up, y = rec->mv_y - st.dv;
    if (down < best) best = down, y = rec->mv_y + st.dv;
    if (y < rec->mv_y) p -= lv;
    if (y > rec->mv_y) p += lv;
    rec->mv_y = y;
    uint32_t left, right;
    pair(p - st.lh, p + st.lh, stride, cur, &left, &right);
    if (rec->mv_x - st.dh < rec->mv_x_min) left = sad_outside_window;
    if (rec->mv_x + st.dh > rec->mv_x_max) right = sad_outside_window;
    int32_t x = rec->mv_x;
    if (left < best) best = left, x = rec->mv_x - st.dh;
    if (right < best) best = right, x = rec->mv_x + st.dh;
    rec->left_sad = left;
    rec->right_sad = right;
    if (x < rec->mv_x) p -= st.lh;
    if (x > rec->mv_x) p += st.lh;
    rec->mv_x = x;
    rec->best_sad = best;
    rec->best_ref = p;
    return p;
}

// A pair measure made of two calls of a single-block measure.
template <mb_sad_fn Sad>
inline void sad_pair(const uint8_t* a, const uint8_t* b, int stride, const uint8_t* cur,
                     uint32_t* sa, uint32_t* sb) {
    *sa = Sad(a, stride, cur);
    *sb = Sad(b, stride, cur);
}

// The eight half-sample neighbours of a frame vector in the order they are tried.
constexpr int halfpel_dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
constexpr int halfpel_dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};

// Which of the eight (0..7) wins against the full-sample block (-1), given their SADs; the
// record takes the vector, the SAD and the work buffer as its prediction.
inline int halfpel_choose_all(mb_search_record* rec, uint8_t* work, const uint32_t sad[8]) {
    uint32_t best = rec->best_sad;
    int k = -1;
    for (int c = 0; c < 8; ++c) {
        const int x = rec->mv_x + halfpel_dx[c], y = rec->mv_y + halfpel_dy[c];
        if (x < rec->mv_x_min || x > rec->mv_x_max || y < rec->mv_y_min || y > rec->mv_y_max)
            continue;
        if (sad[c] < best) best = sad[c], k = c;
    }
    if (k >= 0) rec->mv_x += halfpel_dx[k], rec->mv_y += halfpel_dy[k];
    rec->refine_sad = best;
    rec->refine_pred = work;
    return k;
}

// The choice among the tested half-sample candidates, given their SADs.
inline void halfpel_choose(mb_search_record* rec, uint8_t* work, bool field, bool right,
                           uint32_t sad_side, uint32_t sad_up, uint32_t sad_down) {
    const int vstep = field ? 2 : 1;
    if (rec->mv_x == (right ? rec->mv_x_max : rec->mv_x_min)) sad_side = sad_outside_window;
    if (!field) {
        if (rec->mv_y == rec->mv_y_min) sad_up = sad_outside_window;
        if (rec->mv_y == rec->mv_y_max) sad_down = sad_outside_window;
    } else if (!right) {
        if (rec->mv_y - 2 <= rec->mv_y_min) sad_up = sad_outside_window;
        if (rec->mv_y + 2 >= rec->mv_y_max) sad_down = sad_outside_window;
    } else {
        if (rec->mv_y - 2 < rec->mv_y_min) sad_up = sad_outside_window;
        if (rec->mv_y + 2 > rec->mv_y_max) sad_down = sad_outside_window;
    }
    uint32_t best = rec->best_sad;
    int offset = 0, dx = 0, dy = 0;
    if (sad_side < best) best = sad_side, offset = refine_side_offset, dx = right ? 1 : -1;
    if (sad_up < best) best = sad_up, offset = refine_up_offset, dx = 0, dy = -vstep;
    if (sad_down < best)
        best = sad_down, offset = field ? refine_down_offset_field : refine_down_offset_frame,
        dx = 0, dy = vstep;
    rec->refine_sad = best;
    rec->refine_pred = work + offset;
    rec->mv_x += dx;
    rec->mv_y += dy;
}

}  // namespace
}  // namespace vireo::kernels
