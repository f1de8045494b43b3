// Full-sample motion search on a macroblock's records and the half-sample refinement.
#pragma once

#include "vireo/picture/frame.h"

namespace vireo::coding {

using kernels::mb_search_record;

inline constexpr uint32_t kNotMeasured = 131072;

// Sets up a frame search at the candidate (clamped to whole samples inside the window) and
// measures it. `luma` is the reference plane, `cur` the source macroblock.
void search_start_frame(const coder_state& st, mb_search_record& r, const mv_window& w, int x,
                        int y, const uint8_t* luma, int luma_offset, const uint8_t* cur);
// Starts the frame search of macroblock `mb` against reference `ref` (0 or 1, as st.found) at
// whichever whole-sample vector measures least: the vector field's candidate or the vectors the
// search found for the left, upper and upper-right neighbours. On a uniform motion one
// macroblock that finds the true vector hands it on, where the coarse field alone settles on
// look-alike positions (the ridges of a diagonal texture, fine noise).
void search_start_best(coder_state& st, mb_search_record& r, int ref, int mb, const mv_window& w,
                       const kernels::vector_summary* field, const uint8_t* luma, int luma_offset,
                       const uint8_t* cur);
// Notes the whole-sample frame vector the search found for macroblock `mb`.
inline void note_found(coder_state& st, int ref, int mb, const mb_search_record& r) {
    st.found[ref][size_t(mb)] = {static_cast<int16_t>(r.mv_x), static_cast<int16_t>(r.mv_y)};
}
// The same for one field; the bottom field measures the odd source rows one frame line down.
void search_start_field(const coder_state& st, mb_search_record& r, const mv_window& w, int x,
                        int y, bool bottom, const uint8_t* luma, int luma_offset,
                        const uint8_t* cur);

// Both field searches from the candidate's field vectors: up to three wide steps while moving,
// then one narrow step each.
void search_fields(const coder_state& st, mb_search_record& top, mb_search_record& bottom,
                   const mv_window& w, const kernels::vector_summary& candidate,
                   const uint8_t* luma, int luma_offset, const uint8_t* cur);
// Equal field vectors inside the frame window become the frame vector, with the summed cost,
// and the next frame step runs whatever the last one did. Returns whether they merged.
bool merge_fields(const mv_window& w, const mb_search_record& top, const mb_search_record& bottom,
                  mb_search_record& frame);

// Up to `count` search iterations; each after the first only while the one before moved.
// With first_always false even the first needs the previous step to have moved.
void search_steps(kernels::mb_search_step_fn step, mb_search_record& r, const uint8_t* cur,
                  int count, bool first_always = true);
// search_steps for a frame vector. No step moves from an exact match (SAD 0), and nothing reads
// the side SADs a step records for a frame vector, so from there the steps are left out.
void search_frame_steps(kernels::mb_search_step_fn step, mb_search_record& r, const uint8_t* cur,
                        int count, bool first_always = true);
inline bool moved(const mb_search_record& r) {
    return r.prev_ref != r.best_ref;
}

// Half-sample step and small-vector test of a frame vector; work needs 256 bytes.
uint32_t refine_frame(const coder_state& st, mb_search_record& r, const uint8_t* cur,
                      const uint8_t* luma, int luma_offset, uint8_t* work);
// After refine_frame of macroblock `mb` against reference `ref`: the vector its left neighbour
// was predicted with takes over when it predicts about as well (the SAD within a small margin
// of the refined one), as it then costs next to nothing to code and, on a uniform motion,
// it is the true vector where the refinement settled on a look-alike beside it. `spare` (256
// bytes, apart from the refinement's work) receives its prediction. Notes the final vector and
// returns its SAD.
uint32_t prefer_neighbour(coder_state& st, mb_search_record& r, int ref, int mb, uint32_t sad,
                          const uint8_t* cur, const uint8_t* luma, int luma_offset, uint8_t* spare);

// Reference fields, half-sample steps and interleaving of two field vectors; afterwards
// top.refine_pred is the interleaved prediction. Work needs 800 bytes.
uint32_t refine_fields(const coder_state& st, mb_search_record& top, mb_search_record& bottom,
                       const uint8_t* cur, const uint8_t* luma, int luma_offset, uint8_t* work);

// Where the reference block of a field record lies once its field select is known.
inline const uint8_t* field_reference(const uint8_t* luma, int luma_offset, int field_select,
                                      int mv_x, int mv_y) {
    return luma + luma_offset + field_select * kPlaneStride + (mv_y >> 2) * 2 * kPlaneStride +
           (mv_x >> 1);
}

// Codes one direction's vectors (one frame vector, or two field vectors with their field
// selects) against that direction's predictors, then updates the predictors and the maxima.
void write_motion(coder_state& st, int direction, bool field, const mb_search_record& frame,
                  const mb_search_record& top, const mb_search_record& bottom);

// The luminance prediction's chroma (8 x 8 Cb and Cr after the 256 luminance bytes).
void chroma_frame(const coder_state& st, uint8_t* pred, const uint8_t* chroma, const mb_entry& e,
                  int mv_x, int mv_y);
void chroma_fields(const coder_state& st, uint8_t* pred, const uint8_t* chroma, const mb_entry& e,
                   const mb_search_record& top, const mb_search_record& bottom);

}  // namespace vireo::coding
