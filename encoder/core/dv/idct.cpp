// The DV inverse transforms in double precision: the weights folded into the basis, the
// result rounded to the nearest integer, so both modes give the exact value.
#include "vireo/dv/idct.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vireo::dv {

namespace {

constexpr double kPi = 3.14159265358979323846;

double q(int k) {
    return std::cos(k * kPi / 16);
}

// DV weights w(k).
double weight(int k) {
    switch (k) {
        case 0:
            return 1.0;
        case 1:
            return q(4) / (4 * q(7) * q(2));
        case 2:
            return q(4) / (2 * q(6));
        case 3:
            return 1.0 / (2 * q(5));
        case 4:
            return 7.0 / 8;
        case 5:
            return q(4) / q(3);
        case 6:
            return q(4) / q(2);
        default:
            return q(4) / q(1);
    }
}

struct bases {
    // h[u][x] = sqrt(2) / w(u) * C8(u, x): horizontal, shared by both modes.
    double h[8][8];
    // v8[v][y] = sqrt(2) / w(v) * C8(v, y).
    double v8[8][8];
    // v4[v][z] = sqrt(2) / w(2v) * C4(v, z) / sqrt(2).
    double v4[4][4];

    bases() {
        const double r2 = std::sqrt(2.0);
        for (int k = 0; k < 8; ++k)
            for (int t = 0; t < 8; ++t) {
                const double c8 =
                    (k == 0 ? std::sqrt(1.0 / 8) : 0.5) * std::cos((2 * t + 1) * k * kPi / 16);
                h[k][t] = r2 / weight(k) * c8;
                v8[k][t] = r2 / weight(k) * c8;
            }
        for (int k = 0; k < 4; ++k)
            for (int t = 0; t < 4; ++t) {
                const double c4 =
                    (k == 0 ? 0.5 : std::sqrt(0.5)) * std::cos((2 * t + 1) * k * kPi / 8);
                v4[k][t] = r2 / weight(2 * k) * c4 / r2;
            }
    }
};

const bases& basis() {
    static const bases b;
    return b;
}

// Rounds to the nearest integer, halves up. Damaged blocks can hold amplitudes whose sums
// leave 16 bits: those saturate.
int16_t round_sample(double v) {
    const double c = std::clamp(128.0 + v + 0.5, -32768.0, 32767.0);
    const int32_t t = int32_t(c);  // toward zero; one less below zero gives the floor
    return int16_t(c < t ? t - 1 : t);
}

// Horizontal pass: out[r][x] = sum over u of in[r][u] h[u][x]. Rows of zeros (most of the
// high vertical frequencies) give zeros, and are marked so that the vertical pass skips them.
uint32_t horizontal(const int16_t* in, double (*out)[8], const bases& b) {
    uint32_t nonzero = 0;
    for (int r = 0; r < 8; ++r) {
        const int16_t* row = in + r * 8;
        bool any = false;
        for (int u = 0; u < 8; ++u) any |= row[u] != 0;
        if (!any) continue;
        nonzero |= 1u << r;
        double acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int u = 0; u < 8; ++u) {
            const double f = row[u];
            for (int x = 0; x < 8; ++x) acc[x] += f * b.h[u][x];
        }
        for (int x = 0; x < 8; ++x) out[r][x] = acc[x];
    }
    return nonzero;
}

}  // namespace

void dv_idct_88(int16_t* block) {
    const bases& b = basis();
    double t[8][8];
    const uint32_t filled = horizontal(block, t, b), rows = filled | 1u;
    // The DC's factor is twice what the weights give.
    for (int x = 0; x < 8; ++x) t[0][x] = (filled & 1u ? t[0][x] : 0.0) + block[0] * b.h[0][x];
    // Only the rows that hold something, in order: each sum keeps the order of v.
    int list[8], n = 0;
    for (int v = 0; v < 8; ++v)
        if (rows >> v & 1u) list[n++] = v;
    for (int y = 0; y < 8; ++y) {
        double acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < n; ++i) {
            const int v = list[i];
            const double f = b.v8[v][y];
            for (int x = 0; x < 8; ++x) acc[x] += f * t[v][x];
        }
        for (int x = 0; x < 8; ++x) block[y * 8 + x] = round_sample(acc[x]);
    }
}

void dv_idct_248(int16_t* block) {
    const bases& b = basis();
    double t[8][8];
    const uint32_t rows = horizontal(block, t, b);
    for (int x = 0; x < 8; ++x) t[0][x] = (rows & 1u ? t[0][x] : 0.0) + block[0] * b.h[0][x];
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 8; ++x) {
            double sum = b.v4[0][z] * t[0][x], diff = 0;
            for (int v = 1; v < 4; ++v)
                if (rows >> v & 1u) sum += b.v4[v][z] * t[v][x];
            for (int v = 0; v < 4; ++v)
                if (rows >> (v + 4) & 1u) diff += b.v4[v][z] * t[v + 4][x];
            block[(2 * z) * 8 + x] = round_sample(sum + diff);
            block[(2 * z + 1) * 8 + x] = round_sample(sum - diff);
        }
}

}  // namespace vireo::dv
