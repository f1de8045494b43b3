// Picture type decision in display order and the coding-order table it builds.
#pragma once

#include <cstdint>

#include "vireo/core.h"

namespace vireo {

struct vireo_decision {
    int32_t next;  // next display frame to decide
    int32_t created;
    int32_t field_count;
    int32_t last_i, last_scene, last_anchor;
    int32_t pending[2];
    int32_t pending_count;
    int8_t probe[4];  // by picture type
    int32_t last_gop_start, last_i_index, examined;
};

vireo_decision& decision();
// Pass start: the decision state and the plan's release marks back to their start.
void vireo_decision_reset();

// Decides the next display frame. 1, or -1 with the reason when a multipass record is missing.
int vireo_type_decide(char* error_text);
void vireo_job_push(int a, int b, int c, int d, int kind);
// Places GOP starts and regular I pictures among the first `created` entries and releases them.
int vireo_gop_place(char* error_text, int created);

// Cut test between frames d - 1, d and d + 1 (vector cost sums a, b, c, luminance sums vp, vc,
// macroblock count m, picture area in samples).
bool vireo_cut_detected(int64_t a, int64_t b, int64_t c, double vp, double vc, int64_t m,
                        int64_t area);

// The loop's step: decides one frame.
int vireo_decide_step(char* error_text);

}  // namespace vireo
