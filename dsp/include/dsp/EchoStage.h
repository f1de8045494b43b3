// Echo: six damped feedback combs averaged and mixed with the dry signal.
#pragma once

#include "dsp/ChannelStage.h"
#include "dsp/DelayLine.h"

namespace dsp {

class EchoStage : public ChannelStage {
public:
    static constexpr int kCombs = 6;
    static constexpr float kDelayMs[kCombs] = {23, 25, 29, 31, 47, 53};
    static constexpr float kDecayConst[kCombs] = {-0.069f, -0.075f, -0.087f,
                                                  -0.093f, -0.141f, -0.159f};

    EchoStage();
    int processFloat(float* x, int n) override;
    int process16(int16_t* x, int n) override;
    int handsBack(int n) const override { return n > 0 ? n : 0; }
    void reset() override;
    int configure(int bits, int rate) override;
    HRESULT setParam(int id, const void* value, int size) override;
    HRESULT getParam(int id, void* value, uint32_t* size) override;

    const LowpassComb& comb(int i) const { return combs_[i]; }
    float mix() const { return mix_; }
    int32_t mix16() const { return mix16_; }
    float decay() const { return decay_; }

private:
    void tune();
    LowpassComb combs_[kCombs];
    float mix_ = 0.5f;
    int32_t mix16_ = 16384;
    float decay_ = 4.0f;
    int32_t preset_ = 1;
    AlignedBuffer<float> sum_;
    AlignedBuffer<int32_t> acc_;
};

}  // namespace dsp
