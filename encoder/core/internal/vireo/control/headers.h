// Sequence, GOP and picture headers of the video elementary stream, written into 32-bit word
// buffers from the most significant bit. Each takes a bit position on a word boundary and
// returns the next word boundary after its output.
#pragma once

#include <cstdint>

namespace vireo {

// MPEG-1 pel_aspect_ratio code for a display aspect code (1 square samples, 2 4:3, 3 16:9,
// 4 2.21:1) at a picture size.
int mpeg1_pel_aspect(int display_aspect, int width, int height);
// profile_and_level_indication of the lowest Main Profile level that holds the stream (Main,
// High-1440, High), or -1 when none does. bit_rate and vbv_bits in bits.
int mpeg2_profile_level(int width, int height, int frame_rate_idx, int64_t bit_rate,
                        int64_t vbv_bits);

uint32_t write_sequence_header(uint32_t* words, uint32_t pos, const uint16_t* intra,
                               const uint16_t* nonintra);
uint32_t write_gop_header(uint32_t* words, uint32_t pos, int closed_gop, int hours, int minutes,
                          int seconds, int pictures, int drop_frame);

struct picture_header_args {
    int32_t display_index;
    int32_t gop_first;
    int32_t field_pos;
    int32_t type;
    int32_t top_field_first;
    int32_t repeat_first_field;
    int32_t progressive;
    int32_t frame_pred_frame_dct;
    int32_t intra_dc_precision;
    int32_t alternate_scan;
    int32_t f_code[4];
    int64_t bytes_written;
};
uint32_t write_picture_header(uint32_t* words, uint32_t pos, const picture_header_args& a);

// vbv_delay of a picture (0xFFFF outside CBR and multipass CBR or with a fixed delay).
int vbv_delay(int64_t bytes_written, int32_t field_pos);

}  // namespace vireo
