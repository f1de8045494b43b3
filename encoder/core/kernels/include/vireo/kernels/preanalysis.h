// Pre-analysis of source pictures: per-macroblock smoothing and statistics
// with the decimated plane, the horizontal luminance pre-filter and the line
// difference measures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vireo/kernels/cpu.h"
#include "vireo/kernels/types.h"

namespace vireo::kernels {

// Line pitch of a decimated plane.
constexpr int decimated_pitch = 256;

// Per macroblock of `layout[0..count)`: optional in-place smoothing (smooth
// variants), then its mb_luma_stats record (written consecutively from
// `stats`) and its 4x4 block of the decimated plane. Frame line 2k of a
// macroblock at offset o is first_field + o + 2k x pitch, line 2k + 1 is
// second_field + o + 2k x pitch.
using mb_stats_fn = void (*)(mb_luma_stats* stats, const mb_layout_record* layout, int count,
                             uint8_t* first_field, uint8_t* second_field, int pitch,
                             uint8_t* decimated, uint8_t luma_threshold, uint8_t chroma_threshold);

// Filters the luminance (even bytes) of a packed line in place with a
// prefilter_table (4 rows of 20 Q12 coefficients); `length` bytes rounded up
// to 32. Samples beyond either end are mirrored about the end sample.
using luma_prefilter_fn = void (*)(uint8_t* line, int length, const int16_t* taps);

// energy_b = sum (b - a)^2, energy_c = sum (c - a)^2 over 64 x units bytes.
using frame_diff_energy_fn = void (*)(const uint8_t* a, const uint8_t* b, const uint8_t* c,
                                      int units, uint32_t* energy_b, uint32_t* energy_c);
// Over the even bytes from a to end (rounded up to 32 bytes): returns
// sum (a - b)^2 and writes sum (a - b).
using line_luma_diff_fn = uint32_t (*)(const uint8_t* a, const uint8_t* b, const uint8_t* end,
                                       int prefetch_distance, int32_t* luma_sum_diff);
// Over the odd bytes: sum (a - b)^2.
using line_chroma_diff_fn = uint32_t (*)(const uint8_t* a, const uint8_t* b, const uint8_t* end);
using diff_energy_fn = uint32_t (*)(const uint8_t* a, const uint8_t* b, int units);

struct preanalysis_dsp {
    mb_stats_fn mb_smooth_stats_field;
    mb_stats_fn mb_smooth_stats_frame;
    mb_stats_fn mb_stats_packed_field;
    mb_stats_fn mb_stats_packed_frame;
    mb_stats_fn mb_stats_planar_field;
    mb_stats_fn mb_stats_planar_frame;
    luma_prefilter_fn luma_prefilter;
    frame_diff_energy_fn frame_diff_energy;
    line_luma_diff_fn line_luma_diff;
    line_chroma_diff_fn line_chroma_diff;
    diff_energy_fn diff_energy;
};

void preanalysis_dsp_init(preanalysis_dsp* dsp, cpu_level level = cpu_selected());

// A prefilter_table (4 x 20 coefficients) holding the 15-tap kernel h centred
// on each of the four phases.
void prefilter_table_build(int16_t table[80], const int16_t h[15]);

}  // namespace vireo::kernels
