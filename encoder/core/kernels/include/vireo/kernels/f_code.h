// f_code selection and motion cost of a picture from its coarse vector sets.
#pragma once

#include <cstdint>

#include "vireo/kernels/mv_field.h"
#include "vireo/kernels/types.h"

namespace vireo::kernels {

// Smallest f_code whose range 16 x 2^(f_code - 1) half samples exceeds m, up to 8; 9 beyond.
int f_code_for_range(int m);

// Receives the range warnings ("(P) f_code X: 8 1037\n"); the core's error log
// adds its prefix.
using f_code_log_fn = void (*)(void* context, const char* message);

struct f_code_setup {
    const int32_t* row_order;      // macroblock indices in row order
    int count;                     // number of macroblocks
    const vector_window* windows;  // per macroblock, row order
    bool mpeg1;                    // one f_code per direction
    f_code_log_fn log;             // may be null
    void* log_context;
};

// Writes the set's vector_summary and f_codes, multiplies every macroblock's
// weight (mb_luma_stats bytes 4..7) by ln(max(min(c, deviation), 48) + 4) and
// stores the picture's complexity; returns the sum of the macroblock costs.
int32_t select_f_code_p(const f_code_setup& setup, mb_luma_stats* stats, float* complexity,
                        mv_set* fwd);
int32_t select_f_code_b(const f_code_setup& setup, mb_luma_stats* stats, float* complexity,
                        mv_set* fwd, mv_set* bwd);

}  // namespace vireo::kernels
