// The DV inverse transforms against their defining sums and the known flat and one-frequency
// blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "vireo/dv/idct.h"

namespace {

using vireo::dv::dv_idct_248;
using vireo::dv::dv_idct_88;

constexpr double kPi = 3.14159265358979323846;

// Weight of frequency index k, falling from 1 at k = 0 to about 0.72 at k = 7. The exact sums
// divide by it, so higher frequencies are scaled up.
double w(int k) {
    const auto q = [](int i) { return std::cos(i * kPi / 16); };
    const double ws[8] = {1,
                          q(4) / (4 * q(7) * q(2)),
                          q(4) / (2 * q(6)),
                          1 / (2 * q(5)),
                          7.0 / 8,
                          q(4) / q(3),
                          q(4) / q(2),
                          q(4) / q(1)};
    return ws[k];
}
// Sample t of the orthonormal 8-point cosine basis function k; the smaller factor at k = 0 gives
// the constant function unit norm too.
double c8(int k, int t) {
    return (k ? 0.5 : std::sqrt(1.0 / 8)) * std::cos((2 * t + 1) * k * kPi / 16);
}
double c4(int k, int t) {
    return (k ? std::sqrt(0.5) : 0.5) * std::cos((2 * t + 1) * k * kPi / 8);
}

// The defining sums, straight from their formulas.
double exact_88(const int16_t* f, int y, int x) {
    double s = 128;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            // DC counts 4 where other terms count at least 2: the constant basis product is 1/8,
            // so DC 256 adds 4 * 256 / 8 = 128 to the 128 bias and gives 256.
            const double m = (v == 0 && u == 0) ? 4 : 2 / (w(v) * w(u));
            s += m * f[v * 8 + u] * c8(v, y) * c8(u, x);
        }
    return s;
}
// Coefficient rows 0..3 hold the sums of line pairs and rows 4..7 their differences. Both lines of
// pair z share the sum term; the difference is added on the even line and subtracted on the odd
// one.
double exact_248(const int16_t* f, int y, int x) {
    const int z = y / 2, p = y % 2;
    double s = 128;
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 8; ++u) {
            const double m = 2 / (w(2 * v) * w(u));
            // Only the sum DC takes the factor 4. The difference term at (0,0) keeps 2, so 64
            // there moves the lines by 2 * 64 / 8 = 16, to 144 and 112.
            const double ms = (v == 0 && u == 0) ? 4 : m;
            s += c4(v, z) / std::sqrt(2.0) * c8(u, x) *
                 (ms * f[v * 8 + u] + (p ? -1 : 1) * m * f[(v + 4) * 8 + u]);
        }
    return s;
}

TEST(DvTransform, KnownBlocks) {
    struct row {
        const char* name;
        bool two48;
        int index, value;
        int line0[8];  // expected line 0
        int line1[8];  // expected line 1
    };
    // Index 32 is row 4, column 0, the first difference coefficient. Two expected lines suffice
    // because these blocks vary vertically by line parity at most.
    const row rows[] = {
        {"zero",
         false,
         0,
         0,
         {128, 128, 128, 128, 128, 128, 128, 128},
         {128, 128, 128, 128, 128, 128, 128, 128}},
        {"dc 256",
         false,
         0,
         256,
         {256, 256, 256, 256, 256, 256, 256, 256},
         {256, 256, 256, 256, 256, 256, 256, 256}},
        {"dc -256", true, 0, -256, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"F(0,1) 64",
         false,
         1,
         64,
         {151, 147, 141, 133, 124, 115, 109, 105},
         {151, 147, 141, 133, 124, 115, 109, 105}},
        {"D(0,0) 64",
         true,
         32,
         64,
         {144, 144, 144, 144, 144, 144, 144, 144},
         {112, 112, 112, 112, 112, 112, 112, 112}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        alignas(16) int16_t b[64] = {};
        b[r.index] = int16_t(r.value);
        r.two48 ? dv_idct_248(b) : dv_idct_88(b);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)  // the listed values may be one off the exact ones
                EXPECT_NEAR(b[y * 8 + x], (y % 2 ? r.line1 : r.line0)[x], 1) << y << "," << x;
    }
}

TEST(DvTransform, BothModesGiveTheRoundedExactValue) {
    std::mt19937 rng(107);
    for (int mode = 0; mode < 2; ++mode)
        for (int trial = 0; trial < 300; ++trial) {
            alignas(16) int16_t f[64], out[64];
            // Sparse and dense blocks, amplitudes up to what the reader produces.
            const int limit = trial % 3 == 0 ? 255 * 32 : trial % 3 == 1 ? 200 : 20;
            std::uniform_int_distribution<int> amp(-limit, limit), dc(-256, 255), keep(0, 3);
            // Odd trials fill every position, even ones about a quarter; with the three limits,
            // six successive trials cover each combination.
            for (int i = 0; i < 64; ++i) f[i] = int16_t(keep(rng) == 0 || trial % 2 ? amp(rng) : 0);
            f[0] = int16_t(dc(rng));
            // The transforms overwrite their input, so the exact sums need the untouched f.
            std::copy(f, f + 64, out);
            mode ? dv_idct_248(out) : dv_idct_88(out);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const double e = mode ? exact_248(f, y, x) : exact_88(f, y, x);
                    if (std::abs(e) > 30000) continue;  // beyond 16 bits: not fixed
                    // Half a unit is the most that rounding to nearest can cost; the 1e-6 absorbs
                    // floating-point error in the sums.
                    ASSERT_LE(std::abs(out[y * 8 + x] - e), 0.5 + 1e-6) << mode << " " << trial;
                }
        }
}

// At sample (0,0) every basis function is positive, so equal coefficients all add up there and
// pass the 16-bit range in either mode.
TEST(DvTransform, AmplitudesBeyondSixteenBitsSaturate) {
    for (int mode = 0; mode < 2; ++mode) {
        alignas(16) int16_t b[64];
        std::fill(b, b + 64, int16_t(255 * 32));
        b[0] = 255;
        mode ? dv_idct_248(b) : dv_idct_88(b);
        EXPECT_EQ(b[0], 32767);
        // Refilled whole, since b now holds samples from the first transform.
        std::fill(b, b + 64, int16_t(-255 * 32));
        mode ? dv_idct_248(b) : dv_idct_88(b);
        EXPECT_EQ(b[0], -32768);
    }
}

}  // namespace
