// Block routines of the reference transforms, shared by the macroblock
// operations of every variant (the vector forms reuse the scalar
// dequantisation and placement).
#pragma once

#include <cstdint>

#include "vireo/kernels/types.h"

namespace vireo::kernels {

// Row constants K0, K1, K2, K3, K5, K6, K7 of the inverse transform, per row.
extern const int16_t idct_row_constants[8][7];

// The column pass of the forward transforms: rows 0 and 4 rounded by
// (sum + 2^(dc_shift-1)) >> dc_shift (4 intra, 3 inter), every step 16-bit.
void fdct_column_pass(const int16_t in[64], int dc_shift, int16_t t[64]);

// Forward transform of one 8x8 block of prepared 16-bit inputs (row-major)
// with the fused row pass and quantiser; `intra` selects the rounding.
void fdct_quant_block_ref(const int16_t in[64], const quant_table* table, bool intra,
                          int16_t out[64]);

// Intra dequantisation in place (element 0 kept): MPEG-2 with mismatch
// control, MPEG-1 with oddification.
void dequant_intra_mpeg2(int16_t blk[64], const int16_t weights[64]);
void dequant_intra_mpeg1(int16_t blk[64], const int16_t weights[64]);

// Inverse transform of one block into 16-bit samples (row-major);
// `inter` selects the row rounding 1024 >> 11, bias 8, final >> 4.
void idct_block_ref(const int16_t in[64], bool inter, int16_t out[64]);

// Where block j of a macroblock lives: offsets into a 16-byte-row buffer
// (work buffer or prediction) and into the destination planes.
struct block_place {
    int buf_offset;  // first byte in the 384-byte buffer
    int buf_step;    // 16 or 32
};
block_place mb_block_place(int j, bool field);

// Destination of block j: plane pointer and pitch.
inline uint8_t* mb_block_dest(int j, bool field, uint8_t* luma, int pitch, uint8_t* cb, uint8_t* cr,
                              int chroma_pitch, int* out_pitch) {
    if (j == 4) return *out_pitch = chroma_pitch, cb;
    if (j == 5) return *out_pitch = chroma_pitch, cr;
    int x = (j & 1) * 8;
    if (field) {
        *out_pitch = 2 * pitch;
        return luma + x + (j >> 1) * pitch;
    }
    *out_pitch = pitch;
    return luma + x + (j >> 1) * 8 * pitch;
}

}  // namespace vireo::kernels
