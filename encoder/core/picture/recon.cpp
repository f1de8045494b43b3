/*
 * Turns the dequantised coefficients of a macroblock into samples in the reference planes.
 * reconstruct_macroblock works out for each block where its samples go and where its prediction
 * lies, then either copies the prediction or runs idct_exact and adds the result to it. The cosine
 * weights are computed once at static initialisation and only read after that.
 */
#include "picture/recon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vireo::coding {

namespace {

// The scale is split evenly over the two passes, so no further factor is needed: a DC of 8 alone
// gives 8 x 0.125 = 1 at each sample.
struct Basis {
    double c[8][8];  // c[u][x]: weight of coefficient u at sample x
    Basis() {
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                c[u][x] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
    }
};
const Basis kBasis;

}  // namespace

void idct_exact(const int16_t in[64], int16_t out[64]) {
    // Separable, each 8-point pass split into even and odd coefficients (sample 7 - x sees the
    // odd ones with the opposite sign). Rows without coefficients add nothing, and most coded
    // blocks are sparse.
    double t[8][8];
    int rows[8], n = 0;
    for (int v = 0; v < 8; ++v) {
        const int16_t* r = in + 8 * v;
        int last = 7;
        while (last >= 0 && r[last] == 0) --last;
        if (last < 0) continue;
        double even[4] = {}, odd[4] = {};
        for (int u = 0; u <= last; u += 2)
            for (int x = 0; x < 4; ++x) even[x] += kBasis.c[u][x] * r[u];
        for (int u = 1; u <= last; u += 2)
            for (int x = 0; x < 4; ++x) odd[x] += kBasis.c[u][x] * r[u];
        double* line = t[n];
        for (int x = 0; x < 4; ++x) line[x] = even[x] + odd[x], line[7 - x] = even[x] - odd[x];
        // t is packed: its line n belongs to vertical frequency rows[n], from which the column
        // pass takes weight and parity. An all-zero block leaves n at 0 and comes out as zeros.
        rows[n++] = v;
    }
    for (int y = 0; y < 4; ++y) {
        double even[8] = {}, odd[8] = {};
        for (int i = 0; i < n; ++i) {
            const double w = kBasis.c[rows[i]][y];
            double* acc = (rows[i] & 1) ? odd : even;
            for (int x = 0; x < 8; ++x) acc[x] += w * t[i][x];
        }
        // Halves round up. |v| stays below 2048 x 64 / 4, so the offset keeps the sum positive
        // and truncation floors it.
        auto put = [](double v) {
            const int r = static_cast<int>(v + 0.5 + 65536.0) - 65536;
            return static_cast<int16_t>(std::clamp(r, -256, 255));
        };
        for (int x = 0; x < 8; ++x) {
            out[8 * y + x] = put(even[x] + odd[x]);
            out[8 * (7 - y) + x] = put(even[x] - odd[x]);
        }
    }
}

void reconstruct_macroblock(const kernels::mb_coeffs& coef, uint32_t cbp, bool intra,
                            const kernels::mb_pred* pred, bool field, uint8_t* luma, uint8_t* cb,
                            uint8_t* cr, int pitch) {
    for (int j = 0; j < 6; ++j) {
        uint8_t* dst;
        int step;
        const uint8_t* p = nullptr;
        int pstep = 16;
        if (j < 4) {
            const int x = 8 * (j & 1);
            if (field) {
                // Blocks 0 and 1 take the even lines, 2 and 3 the odd ones. The prediction has
                // rows of 16 bytes in frame order, so a field's lines lie 32 apart there.
                dst = luma + x + (j >> 1) * pitch;
                step = 2 * pitch;
                if (pred) p = pred->row[j >> 1] + x, pstep = 32;
            } else {
                dst = luma + x + 8 * (j >> 1) * pitch;
                step = pitch;
                if (pred) p = pred->row[8 * (j >> 1)] + x;
            }
        } else {
            dst = j == 4 ? cb : cr;
            step = pitch;
            if (pred) p = pred->row[16] + (j == 4 ? 0 : 8);
        }
        // Bit 5 of cbp stands for block 0, bit 0 for block 5. Intra blocks are transformed
        // whatever cbp says; the others read p on both paths, so pred may be null only for intra.
        if (!intra && (cbp & (1u << (5 - j))) == 0) {
            for (int y = 0; y < 8; ++y) std::memcpy(dst + y * step, p + y * pstep, 8);
            continue;
        }
        int16_t s[64];
        idct_exact(coef.block[j], s);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int v = s[8 * y + x] + (intra ? 0 : p[y * pstep + x]);
                dst[y * step + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
    }
}

}  // namespace vireo::coding
