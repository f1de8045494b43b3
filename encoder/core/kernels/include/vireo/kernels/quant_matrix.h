// Quantiser matrices and scales from which the core builds its quant_table,
// recon_weights and matrix-variant sets.
#pragma once

#include <cstdint>

#include "vireo/kernels/types.h"

namespace vireo::kernels {

// Default matrices of ISO/IEC 13818-2, natural order.
extern const uint16_t default_intra_matrix[64];
extern const uint16_t default_non_intra_matrix[64];

// quantiser_scale of a quantiser_scale_code 1..31: linear (2 x code) or the
// non-linear table.
int quantiser_scale_of_code(int code, bool non_linear);

// Matrix variant: every weight W replaced by (factor x W + 8) >> 4, limited
// to 8..255 (factor 4, 8, 16, 32: a quarter, a half, whole, twice).
void matrix_variant(uint16_t out[64], const uint16_t matrix[64], int factor);

// weight i = matrix[i] x quantiser_scale, kept to 16 bits.
void recon_weights_build(recon_weights* out, const uint16_t matrix[64], int quantiser_scale);

}  // namespace vireo::kernels
