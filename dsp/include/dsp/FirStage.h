// Direct-form FIR filtering of one channel with history carried across
// blocks, and the windowed-sinc band filter built on it.
#pragma once

#include "dsp/AlignedBuffer.h"
#include "dsp/ChannelStage.h"

namespace dsp {

class FirStage : public ChannelStage {
public:
    FirStage();
    int processFloat(float* samples, int n) override;
    int process16(int16_t* samples, int n) override;
    void reset() override;
    // 16-bit taps: h x 16384 rounded half away from zero.
    virtual void quantiseCoefficients();
    virtual int copyAndFilterFloat(float* dst, const float* src, int n);
    virtual int copyAndFilter16(int16_t* dst, const int16_t* src, int n);

    // Taps = 8 x floor(n / 8), at least 8; the history counts as carried.
    void setLength(uint32_t n);
    uint32_t length() const { return length_; }
    const float* coefficients() const { return h_.data(); }
    const int16_t* coefficients16() const { return q14_.data(); }

protected:
    AlignedBuffer<float> h_;
    AlignedBuffer<int16_t> q14_;
    AlignedBuffer<float> histF_;
    uint32_t carriedF_ = 0;
    AlignedBuffer<int16_t> hist16_;
    uint32_t carried16_ = 0;
    uint32_t length_ = 8;
    uint32_t shift_ = 14;
};

class BandFilterStage : public FirStage {
public:
    BandFilterStage();
    // lo and hi are fractions of the Nyquist frequency.
    virtual void designBand(double lo, double hi);
    double lo() const { return lo_; }
    double hi() const { return hi_; }

private:
    double lo_ = 0.0, hi_ = 0.99;
};

}  // namespace dsp
