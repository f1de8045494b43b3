// DV block code reading: the coefficients of one DCT block of a compressed macroblock.
//
// Every block has a fixed area in its macroblock (14 bytes a luminance block, 10 a chroma
// block), and codes that do not fit overflow into the bits other blocks left unused. Reading
// runs in passes: the first pass reads a block from its own area; continuations finish an
// unfinished block from the leftover bits of finished ones, in the order the frame decoder
// chooses. Bits are read most significant first, byte by byte.
#pragma once

#include <cstdint>

namespace vireo::dv {

// What one lookup of the AC code table gives.
enum : uint8_t { kCodeRunAmp = 0, kCodeEob = 1, kCodeInvalid = 2 };

struct dv_code {
    uint8_t kind;
    uint8_t length;  // bits of the code, sign included (3..16)
    uint8_t run;
    int16_t amplitude;  // signed
};

// The code that begins with the 16 bits `bits` (most significant first; bits beyond the data
// read as zero).
dv_code dv_code_lookup(uint32_t bits);

// Scan position to natural index (v * 8 + u) of the two DCT modes.
extern const uint8_t dv_scan_88[64];
extern const uint8_t dv_scan_248[64];

// Left shifts of each natural coefficient index for a QNO (0..15): eight 64-byte tables per
// QNO, mode 0 classes 0..3 then mode 1 classes 0..3.
const uint8_t* dv_shift_tables(int qno);

struct dv_block_state {
    // Unread bits of the block itself (an unfinished block's partial code), left-aligned.
    uint32_t bit_buffer = 0;
    int32_t buffered_bits = 0;
    // The rest of its data: bits [bit_pos, bit_end) from `data` (a finished block's leftover).
    const uint8_t* data = nullptr;
    uint32_t bit_pos = 0;
    uint32_t bit_end = 0;
    // 0 once the end-of-block code is read; otherwise one more than the scan position of the
    // last coefficient placed (the DC is position 0).
    int32_t next_pos = 1;
    // Set when the block met an invalid code or ran past position 63 with every bit of that
    // code at hand: it can never finish and takes no further bits.
    int32_t damaged = 0;
    int16_t* coefs = nullptr;  // 64 coefficients, natural order
    const uint8_t* scan = nullptr;
    const uint8_t* shifts = nullptr;
    int32_t dct_mode = 0;  // 0 8-8, 1 2-4-8

    // Bits left for other blocks (finished blocks only).
    uint32_t leftover_bits() const { return bit_end - bit_pos; }
};

// First pass. Before the call the caller sets `data` to the block's area, bit_pos 0, bit_end to
// 8 x its size and `coefs`; `shift_tables` is dv_shift_tables(QNO). Clears the coefficients,
// reads the 12-bit header (9-bit DC, mode, 2-bit class) and the codes that fit in the area.
// Returns 0 when the block is complete, otherwise next_pos. No bit beyond the area is read.
int dv_block_first_pass(dv_block_state& block, const uint8_t* shift_tables);

// Continues the unfinished `target` with the leftover bits of the finished `source`. Returns 0
// when the target completes (it then holds the rest of the source's bits and may serve as a
// source itself; the source has none left), otherwise the target's next_pos (the source is
// used up). A damaged target takes nothing from the source.
int dv_block_continue(dv_block_state& target, dv_block_state& source);

}  // namespace vireo::dv
