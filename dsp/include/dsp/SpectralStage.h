// The spectral pre-stage: interleaved blocks cut into 256-frame hops, through
// the MDCT filterbank with the equaliser, bass redirect, widening and voice
// removal, and back.
#pragma once

#include "dsp/AlignedBuffer.h"
#include "dsp/Mdct.h"
#include "dsp/SpectralEffects.h"

#include <memory>

namespace dsp {

inline constexpr uint32_t kSwitchEqualiser = 0x1000;
inline constexpr uint32_t kSwitchVoiceRemoval = 0x2000;
inline constexpr uint32_t kSwitchWidening = 0x4000;

class SpectralStage {
public:
    static constexpr int kHop = 256;

    SpectralStage();
    void configure(int channels, int bits, int rate);
    void setChannelMask(uint32_t mask);
    void reset();
    void setEffectType(int type);
    // The caller's buffer must hold n + 512 frames: a switch-off emits what
    // was still buffered in front of the block.
    int process16(int16_t* frames, int n) { return run(frames, n); }
    int processFloat(float* frames, int n) { return run(frames, n); }

    // Switch values: the value last stored, 0 = off.
    int32_t switchValue(uint32_t bit) const;
    void setSwitchValue(uint32_t bit, int32_t value);
    bool anyOn() const { return eq_ || voice_ || wide_; }
    int channels() const { return channels_; }

    SpectralEqualiser& equaliser() { return eq_fx_; }
    int rate() const { return rate_; }

private:
    template <class T>
    int run(T* frames, int n);
    template <class T>
    void analyse(const T* frames);
    template <class T>
    int synthesise(T* frames);
    void ensureFilterbank();

    int channels_ = 2, rate_ = 44100, bits_ = 16;
    uint32_t mask_ = 0x3;
    int32_t eq_ = 0, voice_ = 0, wide_ = 0;
    int effectType_ = 1;
    AlignedBuffer<uint8_t> input_;
    size_t inputBytes_ = 0;
    AlignedBuffer<uint8_t> lastHop_;
    bool haveLastHop_ = false;
    bool dropFirst_ = true;
    int lastClips_ = 0;
    std::unique_ptr<MdctFilterbank> fb_;
    AlignedBuffer<float> spectrum_;
    SpectralEqualiser eq_fx_;
    BassRedirect bass_;
    StereoWidening widen_;
    VoiceRemoval voiceFx_;
};

}  // namespace dsp
