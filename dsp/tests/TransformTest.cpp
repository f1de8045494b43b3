/*
 * Checks the FFT, DCT and MDCT classes against slow double-precision sums of their definitions,
 * and against each other where two share a result. Signals come from seeded generators, so a
 * failing bin or sample can be reproduced. Most tests take the worst error over a whole spectrum
 * and allow for float rounding that grows with the size. The filterbank tests also carry state
 * from hop to hop, so their hops must run in order on one object.
 */
#include "dsp/Fft.h"
#include "dsp/Mdct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace dsp;

namespace {

// Unscaled transform straight from the sum: sign -1 is forward, +1 inverse. Reducing k * j modulo
// n keeps the angle within one turn, so large products cost no precision: for n = 8, k = 3, j = 5
// the index 15 becomes 7.
std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<double>>& x, int sign) {
    const size_t n = x.size();
    std::vector<std::complex<double>> X(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> s = 0;
        for (size_t j = 0; j < n; ++j)
            s += x[j] * std::polar(1.0, sign * 2 * M_PI * double(k * j % n) / n);
        X[k] = s;
    }
    return X;
}

// The same length and seed give the same samples, so tests pass different seeds when they need
// unrelated signals.
std::vector<float> randomSignal(size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (auto& x : v) x = d(g);
    return v;
}

}  // namespace

TEST(ComplexFft, MatchesNaiveDftThroughOrderTableEverySize) {
    for (int n = 8; n <= 4096; n *= 2) {
        ComplexFft f(n);
        f.prepareTables();
        // order[k] is the position at which the transform leaves bin k, since the output is not in
        // natural order.
        std::vector<int> order(n);
        f.makeOrderTable(order.data());
        AlignedBuffer<float> re(n), im(n);
        auto a = randomSignal(n, 1), b = randomSignal(n, 2);
        std::vector<std::complex<double>> x(n);
        for (int i = 0; i < n; ++i) {
            re[i] = a[i];
            im[i] = b[i];
            x[i] = {a[i], b[i]};
        }
        for (int sign : {-1, +1}) {
            // The transforms work in place, so the second direction needs the input written again.
            for (int i = 0; i < n; ++i) re[i] = a[i], im[i] = b[i];
            if (sign < 0)
                f.forward(re.data(), im.data());
            else
                f.inverse(re.data(), im.data());
            auto X = naiveDft(x, sign);
            double worst = 0;
            for (int k = 0; k < n; ++k)
                worst = std::max(worst,
                                 std::abs(X[k] - std::complex<double>(re[order[k]], im[order[k]])));
            // The allowance grows with the size: 8e-5 for 8 points, about 0.04 for 4096.
            EXPECT_LT(worst, 1e-5 * n) << "n=" << n << " sign=" << sign;
        }
    }
}

TEST(ComplexFft, OrderTableFollowsTheDocumentedPermutation) {
    ComplexFft f16(16), f8(8), f64(64);
    int o16[16], o8[8], o64[64];
    f16.makeOrderTable(o16);
    f8.makeOrderTable(o8);
    f64.makeOrderTable(o64);
    // For 16 points the even bins fill the first half and the odd bins the second: bin 2 sits at
    // 1, bin 3 at 8 + 1 = 9.
    const int want16[16] = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(o16[i], want16[i]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(o8[i], i);
    EXPECT_EQ(o64[3], 48);
}

// 24 is no power of two and 8192 is twice the largest size tested above. A real transform of
// constant input would gather everything in bin 0 and leave zeros elsewhere, so one sample from
// each array is enough to show it did not run.
TEST(ComplexFft, UnsupportedSizesLeaveDataAlone) {
    for (int n : {24, 8192}) {
        ComplexFft f(n);
        std::vector<float> re(n, 1.0f), im(n, 2.0f);
        f.forward(re.data(), im.data());
        EXPECT_EQ(re[1], 1.0f);
        EXPECT_EQ(im[n - 1], 2.0f);
    }
}

TEST(RealFft, ForwardMatchesNaiveAndInverseScalesByN) {
    for (int n : {16, 64, 1024, 8192}) {
        RealFft f(n);
        auto x = randomSignal(n, 3);
        AlignedBuffer<float> re(n), im(n), back(n);
        f.forward(x.data(), re.data(), im.data());
        std::vector<std::complex<double>> xc(x.begin(), x.end());
        auto X = naiveDft(xc, -1);
        double worst = 0;
        // All n bins are compared, so forward must fill the mirrored upper half too.
        for (int k = 0; k < n; ++k)
            worst = std::max(worst, std::abs(X[k] - std::complex<double>(re[k], im[k])));
        EXPECT_LT(worst, 2e-5 * n) << n;
        f.inverse(re.data(), im.data(), back.data());
        double err = 0;
        // The round trip returns n times the signal, hence the division before comparing.
        for (int i = 0; i < n; ++i) err = std::max(err, double(std::abs(back[i] / n - x[i])));
        EXPECT_LT(err, 1e-5) << n;
    }
}

TEST(FastDct, GivesDctIvOfNeighbourSums) {
    FastDct dct;
    auto x = randomSignal(256, 4);
    float u[256], out[256];
    u[0] = x[0];
    // The kernel expects each sample added to its predecessor, the first one alone: x = 1, 2, 3
    // goes in as 1, 3, 5. The result is then the DCT-IV of x itself.
    for (int n = 1; n < 256; ++n) u[n] = x[n] + x[n - 1];
    dct.transform(out, u);
    for (int k = 0; k < 256; ++k) {
        double s = 0;
        for (int n = 0; n < 256; ++n)
            s += x[n] * std::cos(M_PI * (2 * n + 1) * (2 * k + 1) / 1024.0);
        EXPECT_NEAR(out[k], s, 2e-4) << k;
    }
    // In place equals out of place.
    float v[256];
    std::copy(u, u + 256, v);
    dct.transform(v, v);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(v[k], out[k]);
}

TEST(MdctFilterbank, AnalysisMatchesDefinitionAndReconstructsOneHopLate) {
    MdctFilterbank fb;
    fb.setChannels(2);
    const int hops = 6;
    auto sig = randomSignal(256 * hops * 2, 5);
    // Rounding to whole numbers here makes the conversion to int16_t lossless, so the reference
    // sums see exactly what the filterbank sees.
    for (auto& v : sig) v = std::nearbyint(v * 20000.0f);
    std::vector<int16_t> in(sig.begin(), sig.end()), out(in.size());
    std::vector<float> spectrum(256 * 6);
    std::vector<float> prev(256, 0.0f);
    for (int h = 0; h < hops; ++h) {
        const int16_t* hop = in.data() + h * 512;
        fb.analyse16(hop, spectrum.data());
        // Channel 0 against the definition.
        for (int k = 0; k < 256; k += 37) {
            double s = 0;
            for (int n = 0; n < 512; ++n) {
                // The 512-sample window spans the previous hop and this one. Channel 0 has every
                // second value of the interleaved hop, so n = 300 reads hop[88].
                double b = n < 256 ? prev[n] : hop[(n - 256) * 2];
                // The squares of this window at n and n + 256 add up to 1/128, which lets
                // overlapping hops cancel their aliasing.
                double w = std::sin(M_PI * (n + 0.5) / 512) / std::sqrt(128.0);
                s += w * b * std::cos(M_PI / 256 * (n + 0.5 + 128) * (k + 0.5));
            }
            EXPECT_NEAR(spectrum[k], s, 0.05 + 1e-4 * std::abs(s)) << "hop " << h << " bin " << k;
        }
        // Must follow the check, which still needs the older hop.
        for (int n = 0; n < 256; ++n) prev[n] = hop[n * 2];
        EXPECT_EQ(fb.synthesise16(out.data() + h * 512, spectrum.data()), 0);
    }
    // Hop 0 of the output has no predecessor to overlap with, so comparison starts at hop 1. The
    // tolerance of 1 covers rounding to integers.
    for (int h = 1; h < hops; ++h)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR(out[h * 512 + i], in[(h - 1) * 512 + i], 1) << h << " " << i;
}

TEST(MdctFilterbank, MaskedChannelsAreLeftUntouched) {
    MdctFilterbank fb;
    fb.setChannels(6);
    fb.setChannelMask(0x3);
    std::vector<int16_t> frames(256 * 6, 7);
    std::vector<float> spectrum(256 * 6, 0.0f);
    fb.analyse16(frames.data(), spectrum.data());
    // 99 is a marker: finding it in channels 2 to 5 proves that synthesis skipped them under mask
    // 0x3.
    std::vector<int16_t> out(256 * 6, 99);
    fb.synthesise16(out.data(), spectrum.data());
    for (int n = 0; n < 256; ++n)
        for (int c = 2; c < 6; ++c) ASSERT_EQ(out[n * 6 + c], 99);
}

TEST(MdctFilterbank, SynthesisClipsAndCounts) {
    MdctFilterbank fb;
    fb.setChannels(2);
    // A spectrum whose synthesis exceeds full scale both ways.
    std::vector<float> spectrum(256 * 6, 0.0f);
    for (int k = 0; k < 256; ++k) spectrum[k] = spectrum[256 + k] = (k % 2 ? -1.0f : 1.0f) * 2.0e6f;
    // Channel 1 is NaN throughout: every sample clips low.
    spectrum[256 + 3] = std::nanf("");
    MdctFilterbank twin;
    twin.setChannels(2);
    // A second, equally fresh filterbank gives the unclipped floats. It works on its own copy of
    // the spectrum, so it cannot disturb the one under test.
    std::vector<float> exact(512), twinSpectrum = spectrum;
    twin.synthesiseFloat(exact.data(), twinSpectrum.data());
    std::vector<int16_t> out(512);
    int clips = fb.synthesise16(out.data(), spectrum.data());
    // Channel 1 accounts for 256 clips, so more than that means channel 0 clipped as well.
    EXPECT_GT(clips, 256);
    for (int16_t v : out) EXPECT_GE(v, -32767);
    // Each sample is its float form rounded, ties to even, or clipped to +-32767.
    int expectedClips = 0;
    for (int i = 0; i < 512; ++i) {
        const float o = exact[i];
        int16_t want;
        // NaN fails both comparisons, and the negated second one therefore sends it to -32767.
        if (o > 32767.0f)
            want = 32767;
        else if (!(o >= -32767.0f))
            want = -32767;
        else
            want = static_cast<int16_t>(std::nearbyint(o));
        expectedClips += o > 32767.0f || !(o >= -32767.0f);
        ASSERT_EQ(out[i], want) << i << " from " << o;
    }
    EXPECT_EQ(clips, expectedClips);
    EXPECT_LT(clips, 512);  // channel 0 keeps samples within range
}

TEST(Dct4, MatchesTheDefinitionAndTheLeeKernel) {
    Dct4 fast;
    FastDct lee;
    auto x = randomSignal(256, 9);
    float out[256], u[256], viaLee[256];
    fast.transform(out, x.data());
    u[0] = x[0];
    for (int n = 1; n < 256; ++n) u[n] = x[n] + x[n - 1];
    lee.transform(viaLee, u);
    for (int k = 0; k < 256; ++k) {
        double s = 0;
        for (int n = 0; n < 256; ++n)
            s += x[n] * std::cos(M_PI * (2 * n + 1) * (2 * k + 1) / 1024.0);
        EXPECT_NEAR(out[k], s, 2e-4) << k;
        // Each result may be 2e-4 from the exact sum, so the two may differ by twice that.
        EXPECT_NEAR(out[k], viaLee[k], 4e-4) << k;
    }
}

TEST(RealFft, HalfSpectrumFormsAgreeWithFullOnes) {
    RealFft f(1024);
    auto x = randomSignal(1024, 21);
    AlignedBuffer<float> re(1024), im(1024), reH(1024), imH(1024), a(1024), b(1024);
    f.forward(x.data(), re.data(), im.data());
    f.forwardHalf(x.data(), reH.data(), imH.data());
    // Bins 0 to 512 describe a real signal of 1024 samples completely; bin 1023, for one, is the
    // conjugate of bin 1.
    for (int k = 0; k <= 512; ++k) {
        ASSERT_EQ(re[k], reH[k]);
        ASSERT_EQ(im[k], imH[k]);
    }
    f.inverse(re.data(), im.data(), a.data());
    f.inverseHalf(reH.data(), imH.data(), b.data());
    for (int i = 0; i < 1024; ++i) ASSERT_NEAR(a[i], b[i], 1e-3) << i;
}
