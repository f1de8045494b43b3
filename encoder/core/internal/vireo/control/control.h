// The encoder control's steps of the encoding loop: intake, pre-analysis, type decision, rate
// control and commit. The loop reaches them through vireo_loop_steps.
#pragma once

#include <cstdint>

#include "vireo/core.h"
#include "vireo/steps.h"

namespace vireo {

// Brings the next source picture in (under the fetch lock with two workers), numbers it and
// runs its pre-analysis. 0, or -1 with the reason in error_text.
int vireo_intake(int worker, char* error_text);
// Fetch mode of the next intake for the pass's settings.
int vireo_intake_fetch_mode(int picture_number);

// Fills the picture record of picture `frame` from what the intake left in it: GOP time code,
// unchanged-field flags, macroblock measures and totals.
int picture_preanalyse(int worker, int frame, char* error_text);
// Advances the counted GOP time code by 1 or 2 fields.
void gop_timecode_advance(int fields);
// The macroblock weight of luminance sum A and activity B for the zone's q_char_f.
float mb_act_factor(int luma_sum, int activity, float q_char_f);

// Narrow one packed 4:2:2 source line in place from the source width to the coded width.
void line_reduce_two_thirds(uint8_t* line);
void line_reduce_half(uint8_t* line);
// The coded-width reduction and the zone's horizontal filter over both fields of a picture;
// nothing when neither is set.
bool picture_line_work_wanted(const vireo_picture& pic);
void picture_line_work(vireo_picture& pic);

// Puts the type decision, rate control, dispatch and commit of this folder into the loop's
// steps (the intake and pre-analysis are the built-in ones already).
void vireo_control_install(vireo_steps& steps);

}  // namespace vireo
