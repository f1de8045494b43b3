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
    // A block handed over in pieces, so that the enhanced start of a block
    // can go on to the next stage while the rest is still being shifted:
    // beginBlock(), then piece() for each part in turn, the last one marked.
    // Together the pieces write to `out` what process16 would for the whole
    // block (in and out may be the same).
    void beginBlock();
    int piece(const int16_t* in, int n, int16_t* out, bool last);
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
    int held_ = 0;  // filtered shifted samples of this block not mixed yet
    int blockIn_ = 0, blockTaken_ = 0;
    float start_ = 0.8f, end_ = 1.0f, gain_ = 1.0f;
    int32_t preset_ = 1;
};

}  // namespace dsp
