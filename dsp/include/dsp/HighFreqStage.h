// High-frequency enhancer: a half-octave-up copy of the channel, band
// filtered, scaled and added to the dry signal (16-bit path only).
#pragma once

#include "dsp/FirStage.h"
#include "dsp/PitchShiftStage.h"

namespace dsp {

class HighFreqStage : public ChannelStage {
public:
    HighFreqStage();
    int processFloat(float*, int) override { return 0; }
    int process16(int16_t* x, int n) override;
    void reset() override;
    int tail16(int16_t* dst) override;
    int configure(int bits, int rate) override;
    HRESULT setParam(int id, const void* value, int size) override;
    HRESULT getParam(int id, void* value, uint32_t* size) override;

    float start() const { return start_; }
    float end() const { return end_; }
    float gain() const { return gain_; }
    int32_t preset() const { return preset_; }
    int pending() const { return pending_; }
    const BandFilterStage& band() const { return band_; }

private:
    AlignedBuffer<int16_t> dry_, shifted_;
    PitchShiftStage shifter_;
    BandFilterStage band_;
    int pending_ = 0;
    float start_ = 0.8f, end_ = 1.0f, gain_ = 1.0f;
    int32_t preset_ = 1;
};

}  // namespace dsp
