// Effects on the MDCT coefficients: graphic equaliser with presets, bass
// redirect, stereo widening and voice removal. Spectra are planar, 256
// coefficients per channel index.
#pragma once

#include "dsp/ChannelLayout.h"

#include <array>
#include <cstdint>

namespace dsp {

inline constexpr int kEqBands = 10;
inline constexpr int kEqPresets = 20;
// The range of a band value and of the preamp, in dB.
inline constexpr float kEqMaxDb = 20.0f;

struct EqPreset {
    const char* name;
    float bands[kEqBands];
    float preamp;
};
extern const EqPreset kEqPresetTable[kEqPresets];

// Bin of each band edge (with the -1 and 100000 sentinels) at a rate.
std::array<int, 12> BandEdgeBins(int rate);
// The interpolated gain curve of ten bands in dB plus a preamp.
void BuildCurve(const float bands[kEqBands], float preamp, int rate, float curve[256]);

class SpectralEqualiser {
public:
    SpectralEqualiser();
    void setChannels(int count) { layout_.setChannels(count); }
    void setChannelMask(uint32_t mask) { layout_.setMask(mask); }
    // 0 (nothing changed) when a value is outside +-kEqMaxDb.
    int setBands(const float bands[kEqBands], float preamp, int rate);
    bool getBands(float dst[kEqBands], float* preamp) const;
    int selectPreset(int p);
    int configure(int bits, int rate);
    void apply(float* spectrum, int clipCount);
    const float* curve() const { return curve_; }
    float preamp() const { return preamp_; }

private:
    ChannelLayout layout_;
    int rate_ = 44100, bits_ = 16;
    float curve_[256];
    float bands_[kEqBands] = {};
    float preamp_ = 0.0f;
};

class BassRedirect {
public:
    BassRedirect();
    void setChannels(int count) { layout_.setChannels(count); }
    bool setMode(int mode) {
        mode_ = mode;
        return true;
    }
    int configure(int bits, int rate);
    void apply(float* spectrum);
    const float* curve() const { return curve_; }

private:
    ChannelLayout layout_;
    int mode_ = 0, rate_ = 44100;
    float curve_[256];
};

class StereoWidening {
public:
    StereoWidening();
    void setChannels(int count) { layout_.setChannels(count); }
    void setChannelMask(uint32_t mask) { layout_.setMask(mask); }
    void apply(float* spectrum);
    const float* curve() const { return curve_; }

private:
    ChannelLayout layout_;
    float curve_[256];
};

class VoiceRemoval {
public:
    void setChannels(int count) { layout_.setChannels(count); }
    void setChannelMask(uint32_t mask) { layout_.setMask(mask); }
    void apply(float* spectrum);
    static const float kTaper[20];

private:
    ChannelLayout layout_;
};

}  // namespace dsp
