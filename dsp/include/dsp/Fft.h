// Complex FFT of 8..4096 points in split arrays with a fixed output order,
// and the real-input FFT of 16..8192 points built on it.
#pragma once

#include "dsp/AlignedBuffer.h"

#include <cstdint>
#include <vector>

namespace dsp {

class ComplexFft {
public:
    explicit ComplexFft(int n) : n_(n) {}
    int size() const { return n_; }
    // Builds the process-wide twiddle tables this size needs.
    void prepareTables();
    // cos(pi i / N) and sin(pi i / N) for i < N.
    void makeRealTwiddles(float* cosOut, float* sinOut) const;
    // order[k] = position that holds index k after a transform.
    void makeOrderTable(int* order) const;
    // In place, unscaled; sizes other than 8..4096 (powers of two) do nothing.
    void forward(float* re, float* im) const;
    void inverse(float* re, float* im) const;

    static bool validSize(int n) { return n >= 8 && n <= 4096 && (n & (n - 1)) == 0; }

private:
    int n_;
};

class RealFft {
public:
    explicit RealFft(int n);
    int size() const { return n_; }
    // x: N samples; re, im: N bins each (upper half the conjugate mirror).
    void forward(const float* x, float* re, float* im);
    // N times the inverse DFT of a conjugate-symmetric spectrum.
    void inverse(const float* re, const float* im, float* x);
    // The same with the lower half only: forwardHalf writes bins 0..N/2,
    // inverseHalf reads them and takes the rest as their mirror.
    void forwardHalf(const float* x, float* re, float* im);
    void inverseHalf(const float* re, const float* im, float* x);

private:
    template <bool Full>
    void forwardT(const float* x, float* re, float* im);
    template <bool Full>
    void inverseT(const float* re, const float* im, float* x);
    int n_, half_;
    ComplexFft fft_;
    AlignedBuffer<float> workRe_, workIm_, sortedRe_, sortedIm_, cos_, sin_;
    std::vector<int> order_;
};

}  // namespace dsp
