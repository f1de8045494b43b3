// DV macroblock positions and placement, shared by the frame decoder and its tests.
#pragma once

#include <cstdint>

namespace vireo::dv {

inline constexpr int kMacroblocks525 = 1350;

// (row, column) of macroblock n (stream order) in units of 8 lines and 8 luminance samples.
struct mb_position {
    uint8_t row, column;
};
mb_position dv_mb_position(int n);

// The offsets pair_table_init built: luminance offset (negated for the 16 x 16 macroblocks of
// the rightmost columns) and chroma offset of macroblock n.
int32_t dv_luma_offset(int n);
int32_t dv_chroma_offset(int n);

// Places six transformed blocks (Y0..Y3, Cr, Cb, 64 values each) clamped to 0..255: a 32 x 8
// macroblock, or a 16 x 16 one (Y0 Y1 over Y2 Y3; each chroma block's columns 0..3 the upper
// 8 lines, columns 4..7 the lower).
void dv_put_mb_411(const int16_t* blocks, uint8_t* luma, int luma_pitch, uint8_t* cr, uint8_t* cb,
                   int chroma_pitch);
void dv_put_mb_411_edge(const int16_t* blocks, uint8_t* luma, int luma_pitch, uint8_t* cr,
                        uint8_t* cb, int chroma_pitch);

}  // namespace vireo::dv
