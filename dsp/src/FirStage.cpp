/*
 * Block-wise FIR filtering of float or 16-bit samples, and the design of band filters for it. Each
 * block is appended to the samples carried over from the last one, filtered back into the caller's
 * buffer, and the newest length_ samples are kept. The float and 16-bit paths have separate
 * histories but share one set of coefficients, which the 16-bit path uses in quantised form.
 */
#include "dsp/FirStage.h"

#include "dsp/HighFreqKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace dsp {

FirStage::FirStage() {
    h_.reserve(8);
    q14_.reserve(8);
}

// Rounds down to a multiple of 8, with 8 as the minimum: 20 becomes 16. The coefficients are
// cleared, so a design has to follow. The history counts as full, so the next block yields as many
// samples as it brings.
void FirStage::setLength(uint32_t n) {
    length_ = std::max<uint32_t>(8, n / 8 * 8);
    carriedF_ = length_;
    carried16_ = length_;
    h_.assignZero(length_);
    q14_.assignZero(length_);
    histF_.reserve(length_);
    hist16_.reserve(length_);
}

// With an empty history the first length_ samples yield no output.
void FirStage::reset() {
    carriedF_ = 0;
    carried16_ = 0;
}

// Scales by 2^14 and rounds halves away from zero: 0.5 becomes 8192. designBand keeps magnitudes
// at or below 1, so the results fit in 16 bits.
void FirStage::quantiseCoefficients() {
    for (uint32_t i = 0; i < length_; ++i) {
        float v = h_[i] * 16384.0f;
        long q = static_cast<long>(v >= 0.0f ? v + 0.5f : v - 0.5f);
        q14_[i] = static_cast<int16_t>(static_cast<uint16_t>(q & 0xFFFF));
    }
}

int FirStage::processFloat(float* x, int n) {
    if (n <= 0) return 0;
    const uint32_t total = carriedF_ + n;
    histF_.reserve(total);  // keeps the carried samples
    float* hs = histF_.data();
    std::memcpy(hs + carriedF_, x, size_t(n) * sizeof(float));
    // With 8 taps, 8 carried samples and n = 4, total is 12: 4 samples come out and 8 are kept. At
    // most length_ samples are ever carried, so the output never exceeds n.
    const uint32_t produced = total > length_ ? total - length_ : 0;
    const float* h = h_.data();
    for (uint32_t i = 0; i < produced; ++i) {
        double s = 0.0;
        for (uint32_t k = 0; k < length_; ++k) s += double(h[k]) * hs[i + k];
        x[i] = static_cast<float>(s);
    }
    const uint32_t keep = total - produced;
    std::memmove(hs, hs + produced, keep * sizeof(float));
    carriedF_ = keep;
    return static_cast<int>(produced);
}

int FirStage::process16(int16_t* x, int n) {
    if (n <= 0) return 0;
    const uint32_t total = carried16_ + n;
    hist16_.reserve(total);
    int16_t* hs = hist16_.data();
    std::memcpy(hs + carried16_, x, size_t(n) * sizeof(int16_t));
    const uint32_t produced = total > length_ ? total - length_ : 0;
    HighFreqKernels().fir16(x, hs, q14_.data(), length_, produced, static_cast<int>(shift_));
    const uint32_t keep = total - produced;
    std::memmove(hs, hs + produced, keep * sizeof(int16_t));
    carried16_ = keep;
    return static_cast<int>(produced);
}

// The buffers may overlap. dst needs room for n samples even if fewer are returned.
int FirStage::copyAndFilterFloat(float* dst, const float* src, int n) {
    std::memmove(dst, src, size_t(std::max(n, 0)) * sizeof(float));
    return processFloat(dst, n);
}

int FirStage::copyAndFilter16(int16_t* dst, const int16_t* src, int n) {
    std::memmove(dst, src, size_t(std::max(n, 0)) * sizeof(int16_t));
    return process16(dst, n);
}

BandFilterStage::BandFilterStage() {
    setLength(8);
    designBand(0.0, 0.99);
}

// Windowed-sinc design; lo and hi are fractions of half the sample rate.
void BandFilterStage::designBand(double lo, double hi) {
    lo_ = lo;
    hi_ = hi;
    const int L = static_cast<int>(length_), M = L / 2;
    const long double pi = 3.141592653589793L;
    std::vector<long double> h(L, 0.0L), w(L);
    for (int k = 0; k < L; ++k) w[k] = 0.54L - 0.46L * std::cos(2.0L * pi * k / L);
    auto place = [&](int k, long double v) {
        // Symmetric about the centre M. For k = M only index 0 exists, as M + k would be L, one
        // past the end.
        h[M - k] = v;
        if (k < M) h[M + k] = v;
    };
    const long double l = lo, u = hi;
    if (lo == 0.0 && hi < 1.0) {
        h[M] = u;
        for (int k = 1; k <= M; ++k) place(k, std::sin(u * pi * k) / (pi * k));
        for (int k = 0; k < L; ++k) h[k] *= w[k];
    } else if (lo > 0.0 && hi == 1.0) {
        h[M] = l;
        for (int k = 1; k <= M; ++k) place(k, std::sin(l * pi * k) / (pi * k));
        // High-pass: a unit impulse minus the low-pass. The window is 1 at the centre, so lo = 0.8
        // leaves 1 - 0.8 = 0.2 there.
        for (int k = 0; k < L; ++k) h[k] = -h[k] * w[k];
        h[M] += 1.0L;
    } else if (lo > 0.0 && hi < 1.0 && lo < hi) {
        h[M] = u - l;
        for (int k = 1; k <= M; ++k)
            place(k, 2.0L * std::cos((l + u) / 2 * pi * k) * std::sin((u - l) / 2 * pi * k) /
                         (pi * k));
        for (int k = 0; k < L; ++k) h[k] *= w[k];
    } else if (lo == 0.0 && hi == 1.0) {
        h[M] = 1.0L;  // the whole band: a unit centre tap
    }
    long double sum = 0.0L;
    for (long double v : h) sum += std::fabs(v);
    // Dividing by the sum of magnitudes keeps the output within the input's peak, rounding aside.
    // Limits that match no case above leave a sum of 0 and thus a silent filter.
    for (int k = 0; k < L; ++k) h_[k] = sum > 0.0L ? static_cast<float>(h[k] / sum) : 0.0f;
    quantiseCoefficients();
}

}  // namespace dsp
