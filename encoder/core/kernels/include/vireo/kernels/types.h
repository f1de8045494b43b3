// Records shared between the encoder core and its kernels.
#pragma once

#include <cstdint>

namespace vireo::kernels {

// Six blocks of 64 coefficients (Y0, Y1, Y2, Y3, Cb, Cr), element 8v + u.
struct alignas(16) mb_coeffs {
    int16_t block[6][64];
};

// The current macroblock: rows 0..15 luminance, rows 16..23 Cb (bytes 0..7)
// and Cr (bytes 8..15).
struct alignas(16) mb_work_buffer {
    uint8_t row[24][16];
};

// A macroblock prediction; same layout as mb_work_buffer.
using mb_pred = mb_work_buffer;

// 64 entries of four multipliers, entry 8r + c.
struct alignas(16) quant_table {
    int16_t m[64][4];
    // A row v of the first pass whose absolute values sum to at most row_limit[v] quantises to
    // eight zeros, so the second pass can leave it out. Zero (a table filled by hand) leaves
    // out only rows that are zero already.
    int32_t row_limit[8];
};

// Six blocks of 64 offsets added to the scaled samples before the transform.
struct alignas(16) dither_set {
    int16_t block[6][64];
};

// 64 dequantiser weights (matrix entry x quantiser_scale), natural order.
struct alignas(16) recon_weights {
    int16_t w[64];
};

// Motion search state of one macroblock for one search.
struct mb_search_record {
    int32_t mv_y;  // half frame lines, also for field searches
    int32_t mv_y_min;
    int32_t mv_y_max;
    int32_t mv_x;  // half samples
    int32_t mv_x_min;
    int32_t mv_x_max;
    uint32_t coder_word;  // the picture coders' own word (start SAD of a field search)
    uint32_t best_sad;
    const uint8_t* best_ref;
    uint32_t left_sad;
    uint32_t right_sad;
    uint32_t refine_sad;
    const uint8_t* refine_pred;
    int32_t field_select;
    const uint8_t* prev_ref;
    uint32_t zero_sad;
};

// Pre-analysis record of a macroblock. After the pre-analysis the core reuses
// bytes 4..7 for a float weight (mb_weight / mb_set_weight).
struct mb_luma_stats {
    uint16_t luma_sum;
    uint16_t luma_deviation;
    int16_t field_contrast;
    uint16_t reserved;
};
static_assert(sizeof(mb_luma_stats) == 8);

float mb_weight(const mb_luma_stats& s);
void mb_set_weight(mb_luma_stats& s, float w);

// The core's per-macroblock offsets (32 bytes).
struct mb_layout_record {
    int32_t packed_offset;     // first pixel pair in the packed 4:2:2 frame
    int32_t ref_offset[3];     // luminance, Cb, Cr in the reference planes
    int32_t decimated_offset;  // the 4x4 block in the decimated plane
    int32_t planar_offset;     // first luminance sample in the planar picture
    int32_t column;
    int32_t row;
};
static_assert(sizeof(mb_layout_record) == 32);

// Bits of a picture: 32-bit words filled most significant bit first; every
// bit after the position is zero.
struct bit_writer {
    uint32_t* words;
    uint32_t pos;
};

}  // namespace vireo::kernels
