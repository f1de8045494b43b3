/*
 * Supplies quantiser matrices and the numbers derived from them: the scale for a quantiser code, a
 * matrix scaled by sixteenths, and the products of matrix and scale that dequantisation multiplies
 * levels by. Matrices are in row-major order.
 */
#include "vireo/kernels/quant_matrix.h"

#include <algorithm>

namespace vireo::kernels {

const uint16_t default_intra_matrix[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

const uint16_t default_non_intra_matrix[64] = {
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

int quantiser_scale_of_code(int code, bool non_linear) {
    static const uint8_t table[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10, 12,
                                      14, 16, 18, 20, 22, 24, 28, 32, 36,  40, 44,
                                      48, 52, 56, 64, 72, 80, 88, 96, 104, 112};
    // Code 0 is treated as 1, so no scale is ever zero; code 31 gives 62, or 112 when non-linear.
    code = std::clamp(code, 1, 31);
    return non_linear ? table[code] : 2 * code;
}

void matrix_variant(uint16_t out[64], const uint16_t matrix[64], int factor) {
    // Factor 16 keeps entries of 8 to 255. Factor 24 turns 19 into (456 + 8) >> 4 = 29.
    for (int i = 0; i < 64; ++i)
        out[i] = static_cast<uint16_t>(std::clamp((factor * matrix[i] + 8) >> 4, 8, 255));
}

void recon_weights_build(recon_weights* out, const uint16_t matrix[64], int quantiser_scale) {
    for (int i = 0; i < 64; ++i) out->w[i] = static_cast<int16_t>(matrix[i] * quantiser_scale);
}

}  // namespace vireo::kernels
