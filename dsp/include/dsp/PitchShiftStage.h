// Pitch, tempo and rate change of one channel through the time-stretch library.
#pragma once

#include "dsp/AlignedBuffer.h"
#include "dsp/ChannelStage.h"

#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace dsp {

// Values outside the ranges below are refused with E_FAIL: pitch within two
// octaves either way, rate and tempo ratios 0.5 to 2.
class PitchShiftStage : public ChannelStage {
public:
    static constexpr float kMaxOctaves = 2.0f;
    static constexpr float kMinRatio = 0.5f, kMaxRatio = 2.0f;
    // The least rate x tempo handed to the library: output at most twice the input.
    static constexpr float kMinStretch = 0.5f;

    PitchShiftStage();
    ~PitchShiftStage() override;
    int processFloat(float*, int n) override { return n; }
    // Takes n samples and hands back up to 2n into x.
    int process16(int16_t* x, int n) override;
    // process16 in two halves, for a block handed over in pieces: the library
    // makes the same samples however its input is split, so pieces put in
    // turn and taken up to twice all that was put hand back what one call
    // for the whole would.
    void put16(const int16_t* x, int n);
    // Up to `most` samples into x; how many there were.
    int take16(int16_t* x, int most);
    void reset() override;
    int configure(int bits, int rate) override;
    HRESULT setParam(int id, const void* value, int size) override;
    HRESULT getParam(int id, void* value, uint32_t* size) override;

    float pitchOctaves() const { return pitchOctaves_; }

private:
    void applyRates();

    std::unique_ptr<soundtouch::SoundTouch> st_;
    AlignedBuffer<float> in_, out_;
    float pitchOctaves_ = 0.0f;
    float rateRatio_ = 1.0f;
    float tempo_ = 1.0f;
    int32_t preset_ = 1;
    int32_t filterMode_ = 2;
};

}  // namespace dsp
