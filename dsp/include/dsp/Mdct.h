// The 256-point DCT-IV kernel and the MDCT filterbank of the spectral stage.
#pragma once

#include "dsp/AlignedBuffer.h"
#include "dsp/ChannelLayout.h"
#include "dsp/Fft.h"

#include <cstdint>

namespace dsp {

// Given u[0] = x[0], u[n] = x[n] + x[n-1], transform yields the DCT-IV of x:
// out[k] = sum x[n] cos(pi (2n + 1)(2k + 1) / 1024).
class FastDct {
public:
    static constexpr int N = 256;
    FastDct();
    // in is read completely before out is written; they may be the same.
    void transform(float* out, const float* in);
    void splitBlock(float* block, int n);

private:
    AlignedBuffer<float> post_, a_, b_, scratch_;
    AlignedBuffer<float> stage_[8];
    int p_[N];
};

// The same DCT-IV computed directly from x through a 128-point complex FFT
// with pre- and post-rotation: the filterbank's fast path.
class Dct4 {
public:
    static constexpr int N = 256;
    Dct4();
    // out[k] = sum x[n] cos(pi (2n + 1)(2k + 1) / 1024); out may equal x.
    void transform(float* out, const float* x);

private:
    ComplexFft fft_{N / 2};
    int order_[N / 2];
    alignas(32) float preC_[N / 2], preS_[N / 2], postC_[N / 2], postS_[N / 2];
    alignas(32) float re_[N / 2], im_[N / 2];
};

class MdctFilterbank {
public:
    static constexpr int kHop = 256;
    MdctFilterbank();
    void setChannels(int count) { layout_.setChannels(count); }
    void setChannelMask(uint32_t mask) { layout_.setMask(mask); }
    const ChannelLayout& layout() const { return layout_; }
    void reset();
    void analyse16(const int16_t* frames, float* spectrum);
    void analyseFloat(const float* frames, float* spectrum);
    // Returns the number of samples clipped.
    int synthesise16(int16_t* frames, float* spectrum);
    int synthesiseFloat(float* frames, float* spectrum);
    // The unwindowed input of the last hop analysed for channel index i.
    const float* lastHop(int i) const { return history_[i] + kHop; }

private:
    void analyseChannel(int i, const float* hop, float* X);
    void synthChannel(int i, const float* X, float* out);
    ChannelLayout layout_;
    Dct4 dct_;
    alignas(32) float window_[512];
    alignas(32) float history_[6][512];
    alignas(32) float overlap_[6][256];
    alignas(32) float tmp_[512];
    alignas(32) float hop_[256];
};

}  // namespace dsp
