// Per-channel delay, gain and mute.
#pragma once

#include "dsp/ChannelStage.h"
#include "dsp/DelayLine.h"

namespace dsp {

class DelayGainStage : public ChannelStage {
public:
    static constexpr float kMaxDelayMs = 10000.0f;
    static constexpr float kMaxGain = 4.0f;

    DelayGainStage();
    int processFloat(float* x, int n) override;
    int process16(int16_t* x, int n) override;
    void reset() override { line_.clear(); }
    int configure(int bits, int rate) override;
    HRESULT setParam(int id, const void* value, int size) override;
    HRESULT getParam(int id, void* value, uint32_t* size) override;

    float delayMs() const { return delay_; }
    float gain() const { return gain_; }
    int16_t gain16() const { return gain16_; }
    bool muted() const { return mute_ != 0; }

private:
    float delay_ = 0.0f;
    float gain_ = 1.0f;
    int16_t gain16_ = 4096;
    uint8_t mute_ = 0;
    DelayLine line_;
};

}  // namespace dsp
