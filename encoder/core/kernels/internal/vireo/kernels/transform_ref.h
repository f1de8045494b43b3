// Block routines of the reference transforms, shared by the macroblock
// operations of every variant (the vector forms reuse the scalar
// dequantisation and placement).
#pragma once

#include <cstdint>

#include "vireo/kernels/types.h"

namespace vireo::kernels {

// Basis of the exact inverse transform: [u][x] is the weight of coefficient u at sample x.
const double (&idct_basis())[8][8];

// The column pass of the forward transforms: rows 0 and 4 rounded by
// (sum + 2^(dc_shift-1)) >> dc_shift (4 intra, 3 inter), every step 16-bit.
void fdct_column_pass(const int16_t in[64], int dc_shift, int16_t t[64]);

// Forward transform of one 8x8 block of prepared 16-bit inputs (row-major)
// with the fused row pass and quantiser; `intra` selects the rounding.
void fdct_quant_block_ref(const int16_t in[64], const quant_table* table, bool intra,
                          int16_t out[64]);

// The exact inverse transform of one block into samples limited to -256..255 (row-major).
// Each 8-point pass splits into even and odd coefficients (sample 7 - x sees the odd ones with
// the opposite sign) and adds its products in coefficient order, so that a vector form adding
// in the same order gives the same bits; a zero coefficient or row adds nothing and is passed
// over. Halves round up.
void idct_block_ref(const int16_t in[64], int16_t out[64]);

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
