// Row kernels from 32-bit (B, G, R, X) or 24-bit (B, G, R) pixels to packed 4:2:2
// (Y0 U Y1 V) at full or half width, and the halving of YUY2 rows.
#pragma once

#include <cstdint>

#include "vireo/kernels/cpu.h"

namespace vireo::kernels {

// count is the number of source pixels; a kernel converts whole pixel pairs (whole
// groups of four when it halves) and reads and writes nothing beyond them.
using yuy2_row_fn = void (*)(uint8_t* dst, const uint8_t* src, int count);

enum yuy2_range : int { yuy2_studio = 0, yuy2_full = 1 };

struct yuy2_dsp {
    // Indexed by yuy2_range.
    yuy2_row_fn bgrx[2];
    yuy2_row_fn bgrx_half[2];
    yuy2_row_fn bgr[2];
    yuy2_row_fn bgr_half[2];
    yuy2_row_fn halve;
};

void yuy2_dsp_init(yuy2_dsp* dsp, cpu_level level = cpu_selected());

}  // namespace vireo::kernels
