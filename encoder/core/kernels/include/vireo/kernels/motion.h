// Integer-sample motion search, half-sample refinement and bidirectional
// averaging on 16x16 luminance blocks.
//
// Reference blocks may have any alignment; the current block, work buffers
// and predictions are 16-byte aligned with 16-byte rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vireo/kernels/cpu.h"
#include "vireo/kernels/types.h"

namespace vireo::kernels {

// SAD value of a candidate outside the search window; no block SAD reaches it.
constexpr uint32_t sad_outside_window = 65536;

// SAD of the 16x16 block (frame) or of one field (8 lines, reference lines
// 2 x stride apart, current lines 32 bytes apart).
using mb_sad_fn = uint32_t (*)(const uint8_t* ref, int stride, const uint8_t* cur);
// One cross-search iteration from `ref` (the block at the record's vector):
// moves the vector to the strictly best of up/down, then of left/right, and
// returns the new block address (also in best_ref).
using mb_search_step_fn = const uint8_t* (*)(const uint8_t* ref, int stride, const uint8_t* cur,
                                             mb_search_record* rec);
// Half-sample refinement. Frame: tests all eight half-sample positions around
// the whole-sample vector (left, right, up, down, then the diagonals up-left,
// up-right, down-left, down-right; a position takes over only when strictly
// better, and positions outside the window are passed over), writes the
// winner's prediction (the full-sample block when nothing beats `best_sad`)
// at the start of `work` and records it. Field: tests the side, up and down
// half-sample positions, fills `work` with the tested blocks and records the
// winner.
using mb_halfpel_refine_fn = void (*)(const uint8_t* ref, int stride, const uint8_t* cur,
                                      uint8_t* work, mb_search_record* rec);
// The 16x16 frame prediction half a sample (dx, dy: -1, 0 or 1 each) off `ref`,
// with the decoder's rounding, into `out` (16-byte rows).
using mb_halfpel_predict_fn = void (*)(const uint8_t* ref, int stride, int dx, int dy,
                                       uint8_t* out);
// out = avg(fwd, bwd) over 256 bytes; returns SAD(out, cur).
using mb_sad_bidir_fn = uint32_t (*)(const uint8_t* fwd, const uint8_t* bwd, const uint8_t* cur,
                                     uint8_t* out);
// out = avg(a, b) over 128 bytes; out may be a or b. Returns out.
using mb_average_predictions_fn = uint8_t* (*)(const uint8_t* a, const uint8_t* b, uint8_t* out);

// Work-buffer layout of the half-sample refinement.
constexpr int refine_side_offset = 256;
constexpr int refine_up_offset = 512;
constexpr int refine_down_offset_frame = 528;
constexpr int refine_down_offset_field = 544;
constexpr int refine_work_bytes_frame = 784;
constexpr int refine_work_bytes_fields = 800;  // both fields, the second 16 bytes in

struct motion_dsp {
    mb_sad_fn mb_sad;
    mb_sad_fn mb_sad_field;
    mb_search_step_fn mb_sad_neighbours_1;        // frame, steps of 2 lines / 2 samples
    mb_search_step_fn mb_sad_neighbours_2;        // frame, steps of 1 line / 1 sample
    mb_search_step_fn mb_sad_field_neighbours_1;  // field line / 2 samples
    mb_search_step_fn mb_sad_field_neighbours_2;  // field line / 1 sample
    mb_halfpel_refine_fn mb_halfpel_refine;       // frame, all eight neighbours
    mb_halfpel_predict_fn mb_halfpel_predict;
    mb_halfpel_refine_fn mb_halfpel_refine_field_1;
    mb_halfpel_refine_fn mb_halfpel_refine_field_2;
    mb_sad_bidir_fn mb_sad_bidir;
    mb_average_predictions_fn mb_average_predictions;
};

void motion_dsp_init(motion_dsp* dsp, cpu_level level = cpu_selected());

}  // namespace vireo::kernels
