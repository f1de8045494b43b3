// Encoding set-up: the working tables every coding stage reads, derived from the parameters.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "vireo/kernels/types.h"
#include "vireo/vireo.h"

namespace vireo {

inline constexpr int kMaxMbCols = 48;
inline constexpr int kMaxMbRows = 40;
inline constexpr int kMaxMb = kMaxMbCols * kMaxMbRows;
inline constexpr int kPaddedCols = 64;
inline constexpr int kPaddedRows = 44;
inline constexpr int kPaddedCells = kPaddedCols * kPaddedRows;
inline constexpr int kPlaneStride = 960;
inline constexpr int kPlaneOrigin = 30752;  // sample (0,0): 32 rows and 32 columns in
inline constexpr int kCrOrigin = 31232;     // Cr shares the chrominance rows from column 512
inline constexpr int kQuarterStride = 256;
inline constexpr int kQuarterRows = 224;
inline constexpr int kQuarterOrigin = 8224;  // 0x2020
inline constexpr int kPictureRecords = 64;
inline constexpr int kMaxZones = 130;
inline constexpr int kPulldownOut = 8192;

struct mb_entry {
    int32_t source_offset;
    int32_t luma_offset;
    int32_t cb_offset;
    int32_t cr_offset;
    int32_t quarter_pos;
    int32_t dv_luma_offset;
    int32_t dv_chroma_offset;
    uint8_t mb_col;
    uint8_t mb_row;
    uint8_t row_edge;
};

// Full-picture vector range in half samples: horizontal, then frame, top and bottom field.
struct mv_window {
    int16_t x_min, x_max;
    int16_t y_min, y_max;
    int16_t yt_min, yt_max;
    int16_t yb_min, yb_max;
};

// A search window of the quarter-resolution refinement: packed positions (y << 8) + x.
struct search_window {
    uint16_t top_left;
    uint16_t bottom_right;
};

struct mb_activity {
    uint16_t luma_sum;
    int16_t activity;
    float act_factor;
};

struct vireo_vector_field {
    int32_t position_count;
    uint8_t* work;              // 16 bytes per macroblock
    uint16_t (*vectors[3])[4];  // one entry per padded cell
};

struct vireo_zone_record;

struct vireo_picture {
    int32_t frame_number;
    uint32_t frame_key;
    uint32_t gop_time_code;
    float complexity;
    uint8_t* top_line;
    uint8_t* bottom_line;
    // DV input: the first line of each field of the luminance, Cb and Cr planes (top, bottom).
    const uint8_t* dv_lines[6];
    uint8_t* quarter;  // 256 x 224 bytes
    mb_activity* activity;
    vireo_vector_field prev_field, fwd_field, next_field, bwd_field;
    uint32_t dither_phase;
    // From the fetch and the pre-analysis.
    int32_t field_position;
    int32_t coded_number;
    int32_t break_flag;
    int32_t top_field_first;
    int32_t repeat_first_field;
    int32_t progressive_frame;
    int32_t frame_pred_frame_dct;
    int32_t top_unchanged;
    int32_t bottom_unchanged;
    float luma_sum;
    int32_t luma_sum_int;
    int32_t activity_sum;
    // The pre-analysis complexity, kept when the analysis step rescales `complexity` by the
    // prediction cost of a P or B picture: the measure every picture type shares.
    float source_complexity;
    vireo_zone_record* zone;
    // From the analysis step and the jobs; -1 until known.
    int32_t presearch_cost_sum;
    int32_t vector_cost_sum;
    int32_t refined_cost_sum;
    // Set when the pre-analysis has rewritten the picture's lines; the next picture's
    // unchanged-field check waits for it.
    std::atomic<int32_t> preanalysed;
};

struct vireo_zone_record {
    uint32_t start_key;
    vireo_zone* source;
    int32_t filter_on;
    int16_t taps[128];
    int16_t* dither_intra[8];
    int16_t* dither_inter[8];
    float q_char_f;
    int32_t progressive_frame;
    int32_t alternate_scan;
    int32_t letterbox_hint;
    int32_t black_frames;
    int32_t smoothing_threshold;
    uint8_t scan[64];
    uint8_t dc_precision[128];
    alignas(128) uint8_t dither_area[12544];
};

struct vireo_fetch_state {
    int32_t fetched_frames;
    int32_t coded_frames;
    int32_t field_position;
    int32_t last_repeat_position;
    int32_t forced_cadence;
    int32_t forced_position;
    int32_t pulldown_off;
    int32_t zone_cursor;
    int32_t mark_cursor;
    uint32_t gop_time_code;
    int32_t field_phase;
};

struct vireo_setup {
    // Geometry.
    int32_t source_width, coded_width, height, coded_height;
    int32_t source_row_bytes2, source_row_bytes4, coded_row_bytes2, coded_row_bytes4;
    int32_t mb_cols, mb_rows, mb_count;
    float mb_count_recip;
    int32_t xl, yl;
    int32_t dv_luma_stride, dv_chroma_stride;

    mb_entry mb_table[kMaxMb + 16];
    mv_window mv_windows[kMaxMb];
    int32_t padded_index[kMaxMb];
    int32_t serpentine[kMaxMb + 2];
    uint8_t colour[kPaddedCells];
    int16_t quarter_map[kQuarterRows * kQuarterStride];
    search_window window1[kPaddedCells];
    search_window window2[kPaddedCells];

    const int32_t* qvalue_of_code;  // 32 entries
    const int32_t* qcode_of_value;  // 113 entries

    float type_weight[10][8];  // rows 0..4 by neighbour class, 5..9 their reciprocals
    float matrix_strength[8];

    int16_t intra_weighted[4][64];
    int16_t nonintra_weighted[4][64];
    kernels::quant_table intra_quant[4][3][32];
    kernels::quant_table inter_quant[4][32];
    alignas(16) int16_t intra_dequant[4][32][64];
    alignas(16) int16_t inter_dequant[4][32][64];

    uint32_t dither_start[256];

    uint32_t marks[VIREO_MARKS + 1];
    int32_t mark_count;

    vireo_zone_record zones[kMaxZones];
    int32_t zone_count;  // without the terminator
    int16_t width_taps[128];

    vireo_fetch_state fetch;
    vireo_pulldown_entry pulldown_out[kPulldownOut];
    int32_t pulldown_write;                     // index into pulldown_out
    const vireo_pulldown_entry* pulldown_read;  // into the core's parameter copy, or null
};

// Line `row` of a source frame of `height` lines. The coded picture may be taller (whole
// macroblock rows); its lines below the frame repeat the frame's last line.
inline const uint8_t* source_line(const uint8_t* frame, int row_bytes, int height, int row) {
    return frame + static_cast<ptrdiff_t>(row < height ? row : height - 1) * row_bytes;
}

// Fills 128 int16 with four copies of a symmetric 15-tap filter whose taps sum to 4096.
void filter_taps_build(int16_t* taps, int lowpass_on, int lowpass_index, int lowpass_strength,
                       int sharpen_on, int sharpen_index, int sharpen_strength);

// Copies params into the core, applies the rules and rebuilds every table.
void encoding_setup(const vireo_params& params);

// The 64 picture records, carved once per process.
void picture_pool_init();
vireo_picture& picture(int frame);
// Eight cleared picture buffers of 960 x 704 bytes, one after another.
uint8_t* picture_pool_work_area();
// The black picture (Y 16, Cb and Cr 128) of 960-byte lines starting 3,584 bytes in.
const uint8_t* picture_pool_black();

}  // namespace vireo
