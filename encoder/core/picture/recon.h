// Reconstruction of reference macroblocks with an inverse transform of full precision, the
// transform a decoder is measured against, so that the encoder's references stay as close to
// any decoder's as the standard allows and the mismatch does not build up over a GOP.
#pragma once

#include <cstdint>

#include "vireo/kernels/types.h"

namespace vireo::coding {

// Dequantised blocks (`coef`, natural order) to samples, written into the reference planes;
// `intra` blocks replace, the others add to `pred` (mb_pred layout). Blocks whose cbp bit is
// clear copy the prediction. Luminance blocks interleave by field when `field` is set.
void reconstruct_macroblock(const kernels::mb_coeffs& coef, uint32_t cbp, bool intra,
                            const kernels::mb_pred* pred, bool field, uint8_t* luma, uint8_t* cb,
                            uint8_t* cr, int pitch);

// The inverse transform alone: 64 coefficients to 64 values limited to -256..255.
void idct_exact(const int16_t in[64], int16_t out[64]);

}  // namespace vireo::coding
