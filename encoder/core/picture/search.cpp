/*
 * Finds, refines and codes the motion vectors of a macroblock and predicts its chrominance from
 * them. A search record carries the work along: a start function sets its window, whole-sample
 * vector and SAD, the step loops pass it to a kernel, and the refinements turn it into a final
 * vector with a pointer to its prediction. write_motion and the chrominance functions then read
 * the vectors from there. Vectors count half samples, field vectors in frame lines too.
 * Neighbours' vectors come from the coder state, so macroblocks to the left and above must have
 * stored theirs for them to be of use.
 */
#include "vireo/picture/search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vireo::coding {

namespace {

// Rounds a lower limit into the window, below zero too: -63 gives -62. evenDown does so for an
// upper limit, 63 giving 62.
int evenUp(int v) {
    return (v + 1) & ~1;
}
int evenDown(int v) {
    return v & ~1;
}

void startRecord(mb_search_record& r, int x, int y, int x_min, int x_max, int y_min, int y_max) {
    // Whole samples only: a window limit may be odd, and a full-sample position must stay one.
    r.mv_x_min = x_min;
    r.mv_x_max = x_max;
    r.mv_y_min = y_min;
    r.mv_y_max = y_max;
    // Only the limits are made even, so x and y have to come in even. The window must hold an even
    // position each way, as std::clamp needs its limits in order. With an x_max of 63, an x of 70
    // becomes 62.
    r.mv_x = std::clamp(x, evenUp(x_min), evenDown(x_max));
    r.mv_y = std::clamp(y, evenUp(y_min), evenDown(y_max));
    r.prev_ref = nullptr;
    r.left_sad = r.right_sad = kernels::sad_outside_window;
}

}  // namespace

void search_start_frame(const coder_state& st, mb_search_record& r, const mv_window& w, int x,
                        int y, const uint8_t* luma, int luma_offset, const uint8_t* cur) {
    startRecord(r, x, y, w.x_min, w.x_max, w.y_min, w.y_max);
    r.best_ref = luma + luma_offset + ((r.mv_y * kPlaneStride + r.mv_x) >> 1);
    r.best_sad = st.k.motion.mb_sad(r.best_ref, kPlaneStride, cur);
    r.zero_sad = r.mv_x == 0 && r.mv_y == 0 ? r.best_sad : kNotMeasured;
}

// Starts from the vector field, or from zero without one, then tries at most three neighbours:
// left, above and above right. Their entries in found[ref] must hold a vector or kNoVector by now.
// On equal SADs the earlier vector stays.
void search_start_best(coder_state& st, mb_search_record& r, int ref, int mb, const mv_window& w,
                       const kernels::vector_summary* field, const uint8_t* luma, int luma_offset,
                       const uint8_t* cur) {
    const int x = field != nullptr ? field[mb].frame_x : 0;
    const int y = field != nullptr ? field[mb].frame_y : 0;
    search_start_frame(st, r, w, x, y, luma, luma_offset, cur);
    // No start is strictly better than an exact match; the zero vector's SAD, left unmeasured,
    // is measured where it is wanted.
    if (r.best_sad == 0) return;
    const mb_entry& e = st.s.mb_table[mb];
    const auto& found = st.found[ref];
    std::array<int16_t, 2> tries[3];
    int n = 0;
    auto add = [&](int at) {
        if (found[size_t(at)][0] != coder_state::kNoVector) tries[n++] = found[size_t(at)];
    };
    if (e.mb_col > 0) add(mb - 1);
    if (e.mb_row > 0 && !st.warmup) {
        add(mb - st.s.mb_cols);
        if (e.mb_col + 1 < st.s.mb_cols) add(mb - st.s.mb_cols + 1);
    } else if (e.mb_row > 0 && field != nullptr) {
        // The row above a segment is searched without its own upper neighbours, which may lie
        // in another segment: their vector field entries stand in for them.
        auto addField = [&](int at) { tries[n++] = {field[at].frame_x, field[at].frame_y}; };
        addField(mb - st.s.mb_cols);
        if (e.mb_col + 1 < st.s.mb_cols) addField(mb - st.s.mb_cols + 1);
    }
    // A start differs from the field's only in its vector, block and SAD: those alone are
    // measured and kept, the record is written once.
    uint32_t zero = r.zero_sad;
    const int x_lo = evenUp(w.x_min), x_hi = evenDown(w.x_max);
    const int y_lo = evenUp(w.y_min), y_hi = evenDown(w.y_max);
    for (int i = 0; i < n; ++i) {
        // Both tests look at vectors before clamping. Two that clamp to the same position are both
        // measured, which costs a SAD but cannot change the result, as only a strictly smaller one
        // is taken.
        if (tries[i][0] == r.mv_x && tries[i][1] == r.mv_y) continue;
        if (std::find(tries, tries + i, tries[i]) != tries + i) continue;  // measured already
        const int tx = std::clamp(int{tries[i][0]}, x_lo, x_hi);
        const int ty = std::clamp(int{tries[i][1]}, y_lo, y_hi);
        const uint8_t* at = luma + luma_offset + ((ty * kPlaneStride + tx) >> 1);
        const uint32_t sad = st.k.motion.mb_sad(at, kPlaneStride, cur);
        if (tx == 0 && ty == 0) zero = sad;
        if (sad < r.best_sad) {
            r.mv_x = tx;
            r.mv_y = ty;
            r.best_ref = at;
            r.best_sad = sad;
        }
    }
    // A zero vector that was tried and lost keeps its SAD, which saves refine_frame a measurement:
    // if the start (0, 0) costs 900 and a neighbour's (4, 2) costs 700, zero_sad stays 900.
    r.zero_sad = r.mv_x == 0 && r.mv_y == 0 ? r.best_sad : zero;
}

void search_start_field(const coder_state& st, mb_search_record& r, const mv_window& w, int x,
                        int y, bool bottom, const uint8_t* luma, int luma_offset,
                        const uint8_t* cur) {
    if (bottom)
        startRecord(r, x, y, w.x_min, w.x_max, w.yb_min, w.yb_max);
    else
        startRecord(r, x, y, w.x_min, w.x_max, w.yt_min, w.yt_max);
    // The bottom field starts one line lower, both in the plane and, through cur + 16, in the
    // source's rows of 16. An mv_y of 2 is one frame line and so lands on the field of the other
    // parity.
    r.best_ref =
        luma + luma_offset + ((r.mv_y * kPlaneStride + r.mv_x) >> 1) + (bottom ? kPlaneStride : 0);
    r.best_sad = st.k.motion.mb_sad_field(r.best_ref, kPlaneStride, cur + (bottom ? 16 : 0));
    r.coder_word = r.best_sad;
    r.zero_sad = kNotMeasured;
}

// The fields are searched independently, each from its own vector in c. They go through
// search_steps, not search_frame_steps, because refine_fields compares the side SADs even after an
// exact match.
void search_fields(const coder_state& st, mb_search_record& top, mb_search_record& bottom,
                   const mv_window& w, const kernels::vector_summary& c, const uint8_t* luma,
                   int luma_offset, const uint8_t* cur) {
    const auto& m = st.k.motion;
    search_start_field(st, top, w, c.top_x, c.top_y, false, luma, luma_offset, cur);
    search_steps(m.mb_sad_field_neighbours_1, top, cur, 3);
    search_steps(m.mb_sad_field_neighbours_2, top, cur, 1);
    search_start_field(st, bottom, w, c.bottom_x, c.bottom_y, true, luma, luma_offset, cur);
    search_steps(m.mb_sad_field_neighbours_1, bottom, cur + 16, 3);
    search_steps(m.mb_sad_field_neighbours_2, bottom, cur + 16, 1);
}

// Two fields that moved alike make up one frame block, which begins at the top field's block and
// costs the sum of both SADs. The vector must also fit the frame window, which is separate from
// the field windows. Call it before refine_fields, which gives mv_y a different meaning; on false,
// frame is untouched.
bool merge_fields(const mv_window& w, const mb_search_record& top, const mb_search_record& bottom,
                  mb_search_record& frame) {
    if (top.mv_x != bottom.mv_x || top.mv_y != bottom.mv_y || top.mv_x < w.x_min ||
        top.mv_x > w.x_max || top.mv_y < w.y_min || top.mv_y > w.y_max)
        return false;
    frame.mv_x = top.mv_x;
    frame.mv_y = top.mv_y;
    frame.best_ref = top.best_ref;
    frame.best_sad = top.best_sad + bottom.best_sad;
    frame.prev_ref = nullptr;
    return true;
}

namespace {

void steps(kernels::mb_search_step_fn step, mb_search_record& r, const uint8_t* cur, int count,
           bool first_always, bool sides) {
    for (int i = 0; i < count; ++i) {
        if ((i > 0 || !first_always) && !moved(r)) return;
        // Set before the exact-match return as well, so that the record ends with prev_ref equal
        // to best_ref, as after a step that found nothing better.
        r.prev_ref = r.best_ref;
        // The record as the step would leave it, but for the side SADs.
        if (!sides && r.best_sad == 0) return;
        step(r.best_ref, kPlaneStride, cur, &r);
    }
}

// A whole-sample block of the reference plane as a 16 x 16 prediction.
void copyBlock(uint8_t* work, const uint8_t* block) {
    for (int row = 0; row < 16; ++row) std::memcpy(work + 16 * row, block + row * kPlaneStride, 16);
}

}  // namespace

void search_steps(kernels::mb_search_step_fn step, mb_search_record& r, const uint8_t* cur,
                  int count, bool first_always) {
    steps(step, r, cur, count, first_always, true);
}

// May leave the side SADs stale on an exact match. That suits refine_frame, which then copies the
// block and does not call the half-sample kernel.
void search_frame_steps(kernels::mb_search_step_fn step, mb_search_record& r, const uint8_t* cur,
                        int count, bool first_always) {
    steps(step, r, cur, count, first_always, false);
}

uint32_t refine_frame(const coder_state& st, mb_search_record& r, const uint8_t* cur,
                      const uint8_t* luma, int luma_offset, uint8_t* work) {
    if (r.best_sad == 0) {
        // No half-sample position beats an exact match: the refinement keeps the block.
        copyBlock(work, r.best_ref);
        r.refine_sad = 0;
        r.refine_pred = work;
    } else {
        st.k.motion.mb_halfpel_refine(r.best_ref, kPlaneStride, cur, work, &r);
    }
    // Only a small vector other than zero, at most 3 half samples each way after refinement, is
    // weighed against the zero vector.
    if ((r.mv_x == 0 && r.mv_y == 0) || std::abs(r.mv_x) > 3 || std::abs(r.mv_y) > 3)
        return r.refine_sad;
    const uint8_t* zero = luma + luma_offset;
    uint32_t d = r.zero_sad;
    if (d == kNotMeasured) d = st.k.motion.mb_sad(zero, kPlaneStride, cur);
    // The zero vector may cost an eighth more than the refined one, up to 768: against 400 it wins
    // with 450 but not with 451. At 16 or less it wins outright.
    if (d <= 16 || (d <= r.refine_sad + (r.refine_sad >> 3) && d <= 768)) {
        copyBlock(work, zero);
        r.refine_pred = work;
        r.mv_x = r.mv_y = 0;
    }
    // This is the refined vector's SAD, also when the zero vector has just replaced it.
    return r.refine_sad;
}

// Takes over the left neighbour's final vector if it costs at most 64 more than this macroblock's
// own: against 500, a SAD of 560 is accepted and returned. spare is overwritten before that is
// decided, so it must not be the buffer that holds the current prediction, and it must outlive the
// record's use of it.
uint32_t prefer_neighbour(coder_state& st, mb_search_record& r, int ref, int mb, uint32_t sad,
                          const uint8_t* cur, const uint8_t* luma, int luma_offset,
                          uint8_t* spare) {
    constexpr uint32_t kMargin = 64;
    auto& refined = st.refined[ref];
    const mb_entry& e = st.s.mb_table[mb];
    if (e.mb_col > 0) {
        const auto v = refined[size_t(mb - 1)];
        const int vx = v[0], vy = v[1];
        if (vx != coder_state::kNoVector && (vx != r.mv_x || vy != r.mv_y) && vx >= r.mv_x_min &&
            vx <= r.mv_x_max && vy >= r.mv_y_min && vy <= r.mv_y_max) {
            // From the whole-sample position at or before the vector, half a sample on.
            const int bx = vx & ~1, by = vy & ~1;
            const uint8_t* at = luma + luma_offset + ((by * kPlaneStride + bx) >> 1);
            st.k.motion.mb_halfpel_predict(at, kPlaneStride, vx - bx, vy - by, spare);
            const uint32_t s = st.k.motion.mb_sad(spare, 16, cur);
            if (s <= sad + kMargin) {
                r.mv_x = vx, r.mv_y = vy;
                r.refine_sad = s;
                r.refine_pred = spare;
                sad = s;
            }
        }
    }
    // Stored whether or not the neighbour won, since the next macroblock in the row reads it; a
    // vector taken over can thus travel along the row.
    refined[size_t(mb)] = {static_cast<int16_t>(r.mv_x), static_cast<int16_t>(r.mv_y)};
    return sad;
}

uint32_t refine_fields(const coder_state& st, mb_search_record& top, mb_search_record& bottom,
                       const uint8_t* cur, const uint8_t* luma, int luma_offset, uint8_t* work) {
    mb_search_record* rec[2] = {&top, &bottom};
    for (int f = 0; f < 2; ++f) {
        mb_search_record& r = *rec[f];
        const int other = (r.mv_y >> 1) & 1;
        r.field_select = f == 0 ? other : 1 - other;
        r.mv_y = (r.mv_y & ~3) + (f == 1 ? 4 * other : 0);
        // Whole field lines inside the window; when the clamp moves the vector, the reference
        // block moves with it, so the coded vector is the one predicted from.
        const int lo = (r.mv_y_min + 3) & ~3, hi = r.mv_y_max & ~3;
        r.mv_y = std::clamp(r.mv_y, lo, hi);
        const uint8_t* ref = field_reference(luma, luma_offset, r.field_select, r.mv_x, r.mv_y);
        if (ref != r.best_ref) {
            r.best_ref = ref;
            r.best_sad = st.k.motion.mb_sad_field(ref, kPlaneStride, cur + 16 * f);
        }
        const auto halfpel = r.left_sad < r.right_sad ? st.k.motion.mb_halfpel_refine_field_1
                                                      : st.k.motion.mb_halfpel_refine_field_2;
        halfpel(r.best_ref, kPlaneStride, cur + 16 * f, work + 16 * f, &r);
    }
    uint8_t* t = const_cast<uint8_t*>(top.refine_pred);
    uint8_t* b = const_cast<uint8_t*>(bottom.refine_pred);
    // The two predictions have to interleave line by line as one 16 x 16 block, but the kernels
    // may leave them elsewhere. Either copy goes to a lower address, so taking rows in ascending
    // order overwrites no row still to be read.
    if (b != t + 16) {
        if (t + 16 < b) {
            for (int row = 0; row < 8; ++row) std::memcpy(t + 16 + 32 * row, b + 32 * row, 16);
            bottom.refine_pred = t + 16;
        } else {
            for (int row = 0; row < 8; ++row) std::memcpy(b - 16 + 32 * row, t + 32 * row, 16);
            top.refine_pred = b - 16;
        }
    }
    return top.refine_sad + bottom.refine_sad;
}

void write_motion(coder_state& st, int direction, bool field, const mb_search_record& frame,
                  const mb_search_record& top, const mb_search_record& bottom) {
    const int fh = st.job.f_code[2 * direction], fv = st.job.f_code[2 * direction + 1];
    auto& pmv = st.pmv[direction];
    auto track = [&](int x, int y) {
        st.max_mv[direction][0] = std::max(st.max_mv[direction][0], std::abs(x));
        st.max_mv[direction][1] = std::max(st.max_mv[direction][1], std::abs(y));
    };
    if (!field) {
        motion_component(st, frame.mv_x - pmv[0][0], fh);
        motion_component(st, frame.mv_y - pmv[0][1], fv);
        // A frame vector sets both predictors, because a following field macroblock predicts its
        // bottom vector from pmv[1].
        for (auto& p : pmv) p[0] = frame.mv_x, p[1] = frame.mv_y;
        track(frame.mv_x, frame.mv_y);
        return;
    }
    const mb_search_record* rec[2] = {&top, &bottom};
    for (int f = 0; f < 2; ++f) {
        const mb_search_record& r = *rec[f];
        // The order of the bits is fixed by the stream: field select, horizontal, vertical, first
        // for the top field and then for the bottom.
        st.put(static_cast<uint32_t>(r.field_select), 1);
        motion_component(st, r.mv_x - pmv[f][0], fh);
        // Field vectors are held in frame-line units; the stream carries field lines.
        motion_component(st, (r.mv_y >> 1) - (pmv[f][1] >> 1), fv);
        // Predictors stay in frame-line units, so a later frame vector can be predicted from them
        // without conversion; only the coded difference is halved, 8 after 4 being sent as 4 - 2 =
        // 2.
        pmv[f][0] = r.mv_x;
        pmv[f][1] = r.mv_y;
        track(r.mv_x, r.mv_y);
    }
}

void chroma_frame(const coder_state& st, uint8_t* pred, const uint8_t* chroma, const mb_entry& e,
                  int mv_x, int mv_y) {
    int cx, cy;
    kernels::chroma_vector_frame(mv_x, mv_y, &cx, &cy);
    // The shifts give the whole-sample part, rounded down; the half-sample part is left to the
    // kernel chosen by chroma_pred_index. The result goes behind the 256 luminance bytes.
    const int off = (cy >> 1) * kPlaneStride + (cx >> 1);
    st.k.chroma.frame[kernels::chroma_pred_index(cx, cy)](
        pred + 256, kPlaneStride, chroma + e.cb_offset + off, chroma + e.cr_offset + off);
}

void chroma_fields(const coder_state& st, uint8_t* pred, const uint8_t* chroma, const mb_entry& e,
                   const mb_search_record& top, const mb_search_record& bottom) {
    const mb_search_record* rec[2] = {&top, &bottom};
    for (int f = 0; f < 2; ++f) {
        int cx, cy;
        kernels::chroma_vector_field(rec[f]->mv_x, rec[f]->mv_y, &cx, &cy);
        const int off = ((cy & ~1) + rec[f]->field_select) * kPlaneStride + (cx >> 1);
        st.k.chroma.field[kernels::chroma_pred_index(cx, cy)](pred + 256 + 16 * f, kPlaneStride,
                                                              chroma + e.cb_offset + off,
                                                              chroma + e.cr_offset + off);
    }
}

}  // namespace vireo::coding
