// Loading a macroblock into the work buffer (4:2:0 chroma), its luminance
// deviation and the field/frame DCT measure.
#pragma once

#include <cstdint>

#include "vireo/kernels/cpu.h"
#include "vireo/kernels/types.h"

namespace vireo::kernels {

// What the field loads may read around the macroblock: its chroma filter
// reaches one line of each field above and below it, except across these
// picture edges, where the macroblock's own first or last line repeats.
constexpr int kNoLineAbove = 1, kNoLineBelow = 2;

// Packed 4:2:2 (Y Cb Y Cr) source: work-buffer row 2i from a + 2i x pitch,
// row 2i + 1 from b + 2i x pitch. Returns the sum of |Y - m| over the 256
// luminance samples, m = (luma_sum + 128) >> 8. The frame loads average chroma
// line pairs; the field loads filter each field's chroma at its own phase
// (3 7 5 1 / 16 for the A side, 1 5 7 3 / 16 for the B side) and read the
// lines a - 2 x pitch and a + 16 x pitch (and of b) unless `edges` says not.
using mb_load_packed_fn = uint32_t (*)(const uint8_t* a, const uint8_t* b, int pitch,
                                       mb_work_buffer* out, uint32_t luma_sum, int edges);
// Planar 4:1:1 source: luminance as above, four chroma samples per line, line
// j of a side at c?a + 2j x chroma_pitch.
using mb_load_planar_fn = uint32_t (*)(const uint8_t* ya, const uint8_t* yb, int pitch,
                                       const uint8_t* cba, const uint8_t* cbb, const uint8_t* cra,
                                       const uint8_t* crb, int chroma_pitch, mb_work_buffer* out,
                                       uint32_t luma_sum, int edges);
// Sum over rows i = 0..5 and 8..13 of SAD(i, i+1) - SAD(i, i+2); > 0 selects field DCT.
using mb_field_frame_measure_fn = int32_t (*)(const mb_work_buffer* mb);

struct load_dsp {
    mb_load_packed_fn mb_load_packed_frame;
    mb_load_packed_fn mb_load_packed_field;
    mb_load_planar_fn mb_load_planar_frame;
    mb_load_planar_fn mb_load_planar_field;
    mb_field_frame_measure_fn mb_field_frame_measure;
};

void load_dsp_init(load_dsp* dsp, cpu_level level = cpu_selected());

}  // namespace vireo::kernels
