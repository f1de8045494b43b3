// Variable-length coding of macroblock coefficients and its code tables.
//
// A vlc word holds a code in bits 5..31 and its length (1..27) in bits 0..4.
// Bit buffers are arrays of 32-bit words filled most significant bit first;
// every bit after the position is zero, and the word holding the new position
// is written when a code reaches it.
#pragma once

#include <cstdint>

#include "vireo/kernels/types.h"

namespace vireo::kernels {

constexpr uint32_t vlc_pack(uint32_t code, uint32_t length) {
    return code << 5 | length;
}
constexpr uint32_t vlc_code(uint32_t word) {
    return word >> 5;
}
constexpr uint32_t vlc_length(uint32_t word) {
    return word & 31;
}

// Appends the low `length` bits of `code` (length 1..32) at `pos`; returns the new position.
inline uint32_t bits_put(uint32_t* words, uint32_t pos, uint32_t code, uint32_t length) {
    uint32_t i = pos >> 5, off = pos & 31;
    uint64_t acc = static_cast<uint64_t>(words[i]) << 32;
    acc |= static_cast<uint64_t>(code) << (64 - off - length);
    words[i] = static_cast<uint32_t>(acc >> 32);
    if (off + length >= 32) words[i + 1] = static_cast<uint32_t>(acc);
    return pos + length;
}

// Scan orders: natural element index of each scan position.
extern const uint8_t scan_zigzag[64];
extern const uint8_t scan_alternate[64];

// Run/level tables of 81 x 32 vlc words, index (level + 40) x 32 + run: the
// table's code with its sign bit, or the escape for pairs the table lacks.
// MPEG-2 intra (intra_vlc_format 1), MPEG-2 non-intra (not-first form), and
// MPEG-1 (non-intra table, 20-bit escape).
const uint32_t* vlc_run_level_intra_mpeg2();
const uint32_t* vlc_run_level_inter_mpeg2();
const uint32_t* vlc_run_level_mpeg1();
inline int vlc_run_level_index(int level, int run) {
    return (level + 40) * 32 + run;
}

// Intra DC code words: dct_dc_size code then the differential bits, 4096
// entries indexed by the difference + 2048 (-2048 is coded as -2047).
const uint32_t* vlc_dc_luma();
const uint32_t* vlc_dc_chroma();

// Intra macroblock: for each block its DC code word, the AC run/level codes
// and end of block. Returns the new bit position.
uint32_t mb_vlc_intra_alt_mpeg2(uint32_t* words, uint32_t pos, const uint32_t dc[6],
                                mb_coeffs* coeffs);
uint32_t mb_vlc_intra_mpeg2(uint32_t* words, uint32_t pos, const uint32_t dc[6], mb_coeffs* coeffs);
uint32_t mb_vlc_intra_mpeg1(uint32_t* words, uint32_t pos, const uint32_t dc[6], mb_coeffs* coeffs);

// Non-intra macroblock, B pictures: the blocks whose bit 5 - j of cbp is set.
uint32_t mb_vlc_inter_alt_mpeg2(uint32_t* words, uint32_t pos, mb_coeffs* coeffs, uint32_t cbp);
uint32_t mb_vlc_inter_mpeg2(uint32_t* words, uint32_t pos, mb_coeffs* coeffs, uint32_t cbp);
uint32_t mb_vlc_inter_mpeg1(uint32_t* words, uint32_t pos, mb_coeffs* coeffs, uint32_t cbp);

// Non-intra macroblock, P pictures: also dequantises the coded levels in
// place (MPEG-2 with mismatch control, MPEG-1 with oddification).
uint32_t mb_vlc_dequant_inter_alt_mpeg2(uint32_t* words, uint32_t pos, mb_coeffs* coeffs,
                                        uint32_t cbp, const recon_weights* weights);
uint32_t mb_vlc_dequant_inter_mpeg2(uint32_t* words, uint32_t pos, mb_coeffs* coeffs, uint32_t cbp,
                                    const recon_weights* weights);
uint32_t mb_vlc_dequant_inter_mpeg1(uint32_t* words, uint32_t pos, mb_coeffs* coeffs, uint32_t cbp,
                                    const recon_weights* weights);

}  // namespace vireo::kernels
