// The effect chain of one media object: the spectral stage, then the stage
// groups; switches, effect type, quality, and the mixed delay/gain controls.
#pragma once

#include "dsp/SpectralStage.h"
#include "dsp/StageGroupEngine.h"

#include <atomic>

namespace dsp {

// Main delay and gain shared out over the channels by left/right and
// front/rear balances (chain codes 16385..16390).
class ChannelMixer {
public:
    explicit ChannelMixer(StageGroupEngine& engine);
    HRESULT set(int code, int32_t value);
    HRESULT get(int code, int32_t* value);

private:
    struct Mix {
        int param;  // stage parameter: 0 delay, 1 gain
        float max, scaleFront, scaleRear;
        float total;
        int32_t lr = 50, fr = 50;
        float left = 0.5f, right = 0.5f, front = 0.5f, rear = 0.5f;
        float carryFront = 0.0f, carryRear = 0.0f;
        float excess[4] = {};  // FL, FR, RL, RR
        float v[5] = {};       // FL, FR, RL, RR, centre
    };
    void reread(Mix& m);
    bool readStage(int param, uint32_t bit, float& out);
    void writeStage(int param, uint32_t bit, float v);

    StageGroupEngine& engine_;
    Mix delay_, gain_;
    uint32_t layout_ = 0;
};

class EffectChain {
public:
    EffectChain();
    // 1, 2, 4 or 6 channels; result 1 when taken, 0 when refused.
    int configure(int channels, int bits, int rate);
    int reset();
    // n frames in; the buffer must hold 4 (n + 4608) + 24576 frames for what
    // the stages may hand back.
    int process16(int16_t* frames, int n);
    int processFloat(float* frames, int n);

    int setEffectType(int type);
    int getEffectType() const { return effectType_; }
    int setQuality(int level);
    int getQuality() const { return quality_; }
    int setSwitches(uint32_t mask, bool on);
    // Spectral switches keep the value given; groups only on or off.
    void setSwitchValue(uint32_t bit, int32_t value);
    int32_t isEnabled(uint32_t bit) const;
    uint32_t enabledMask() const;
    static uint32_t supportedMask(bool sixteenBitOutput) {
        return sixteenBitOutput ? 0x7075 : 0x7005;
    }
    HRESULT setGroupParam(uint32_t group, int id, const void* value, int size, uint32_t mask);
    HRESULT getGroupParam(uint32_t group, int id, void* value, uint32_t* size, uint32_t mask);
    void getEqualiser(float values[11]);
    int setEqualiser(const float values[11]);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    SpectralStage& spectral() { return spectral_; }
    StageGroupEngine& engine() { return engine_; }

private:
    void applyQuality();

    int quality_ = -1;
    int effectType_ = 1;
    std::atomic<bool> busy_{false};
    int rate_ = 44100, channels_ = 2, bits_ = 16;
    SpectralStage spectral_;
    StageGroupEngine engine_;
    ChannelMixer mixer_;
};

}  // namespace dsp
