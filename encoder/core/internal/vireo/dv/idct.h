// DV inverse transform: the inverse of the weighted DCT of DV video, in place on a block's 64
// coefficients (natural order, element v * 8 + u; the DC as read, the others dequantised).
// Leaves sample values offset by 128, not clamped, element y * 8 + x.
#pragma once

#include <cstdint>

namespace vireo::dv {

// 8-8 blocks (DCT mode 0).
void dv_idct_88(int16_t* block);
// 2-4-8 blocks (DCT mode 1): rows 0..3 hold the sum of the two fields, rows 4..7 their
// difference; even output lines are the first field.
void dv_idct_248(int16_t* block);

}  // namespace vireo::dv
