// Chroma prediction fetch: the 8x8 Cb and Cr prediction of a macroblock (or
// of one field) with half-sample interpolation, written into an mb_pred.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vireo/kernels/cpu.h"

namespace vireo::kernels {

// dst: mb_pred offset 256 (frame) or 256 / 272 (top / bottom field);
// cb, cr: the reference samples at the integer part of the vector.
// Frame routines write 8 lines with pitch 16, field routines 4 lines with
// pitch 32 from reference lines 2 x stride apart.
using chroma_pred_fn = void (*)(uint8_t* dst, int stride, const uint8_t* cb, const uint8_t* cr);

// Cases: 0 copy, 1 horizontal half, 2 vertical half, 3 both.
inline int chroma_pred_index(int cvx, int cvy) {
    return (cvx & 1) + 2 * (cvy & 1);
}

// Chroma vector of frame prediction from a luminance vector (half samples):
// each component halved toward zero.
inline void chroma_vector_frame(int mv_x, int mv_y, int* cvx, int* cvy) {
    *cvx = mv_x / 2;
    *cvy = mv_y / 2;
}
// Field prediction: mv_y is held in half frame lines; the field vector is
// mv_y >> 1 and its chroma component is halved toward zero.
inline void chroma_vector_field(int mv_x, int mv_y, int* cvx, int* cvy) {
    *cvx = mv_x / 2;
    *cvy = (mv_y >> 1) / 2;
}

struct chroma_pred_dsp {
    chroma_pred_fn frame[4];
    chroma_pred_fn field[4];
};

void chroma_pred_dsp_init(chroma_pred_dsp* dsp, cpu_level level = cpu_selected());

}  // namespace vireo::kernels
