// The per-channel effect stage interface that the stage-group engine drives.
#pragma once

#include "dsp/CpuFeatures.h"
#include "dsp/Result.h"

#include <cstdint>

namespace dsp {

class ChannelStage {
public:
    ChannelStage();
    virtual ~ChannelStage() = default;
    ChannelStage(const ChannelStage&) = delete;
    ChannelStage& operator=(const ChannelStage&) = delete;

    // In place; returns how many frames are now valid at the start of samples.
    virtual int processFloat(float* samples, int frames) = 0;
    virtual int process16(int16_t* samples, int frames) = 0;
    // How many frames process16/processFloat would hand back for n more, or
    // -1 when that is not known before the stage runs.
    virtual int handsBack(int n) const {
        (void)n;
        return -1;
    }
    // Clears all history.
    virtual void reset() {}
    // What the stage still holds after it was switched off.
    virtual int tailFloat(float* dst);
    virtual int tail16(int16_t* dst);
    virtual HRESULT setParam(int id, const void* value, int size);
    virtual HRESULT getParam(int id, void* value, uint32_t* size);
    // Overrides store bits and rate first, then recompute what depends on them.
    virtual int configure(int bits, int rate);
    virtual int setMode(int mode) {
        mode_ = mode;
        return 0;
    }
    virtual int getMode() { return mode_; }

    int bits() const { return bits_; }
    int rate() const { return rate_; }
    int channelBit() const { return channelBit_; }
    void setChannelBit(int bit) { channelBit_ = bit; }

protected:
    CpuFeatures features_;
    StoreFloatTo16 storeFloatTo16_;
    int bits_ = 16;
    int rate_ = 44100;
    int channelBit_ = 0;
    int mode_ = 0;
};

// Reads an int32 or float parameter value of exactly the given size rules.
template <class T>
inline T ReadValue(const void* value) {
    T v;
    __builtin_memcpy(&v, value, sizeof v);
    return v;
}
template <class T>
inline void WriteValue(void* value, T v) {
    __builtin_memcpy(value, &v, sizeof v);
}

}  // namespace dsp
