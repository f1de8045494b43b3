/*
 * Delays a block of samples in place, then mutes or scales it, in float or 16-bit form. setParam()
 * fills the state that the process calls read: delay, gain in both number forms, and mute. The
 * delay is kept in milliseconds, so configure() can work out a new line length when the rate
 * changes.
 */
#include "dsp/DelayGainStage.h"

#include <cmath>
#include <cstring>

namespace dsp {

DelayGainStage::DelayGainStage() {
    line_.setDelay(static_cast<uint32_t>(rate_), delay_);
}

int DelayGainStage::configure(int bits, int rate) {
    ChannelStage::configure(bits, rate);
    line_.setDelay(static_cast<uint32_t>(rate), delay_);
    return 0;
}

int DelayGainStage::processFloat(float* x, int n) {
    if (n <= 0) return 0;
    line_.delayInPlaceFloat(x, static_cast<uint32_t>(n));
    // The line has already run, even when muted, so unmuting goes on with current input and not
    // with samples from before the mute.
    if (mute_) {
        std::memset(x, 0, n * sizeof(float));
    } else if (gain_ != 1.0f) {
        for (int i = 0; i < n; ++i) x[i] *= gain_;
    }
    return n;
}

int DelayGainStage::process16(int16_t* x, int n) {
    if (n <= 0) return 0;
    line_.delayInPlace16(x, static_cast<uint32_t>(n));
    if (mute_) {
        std::memset(x, 0, n * sizeof(int16_t));
    } else if (gain_ != 1.0f) {
        const int32_t g = gain16_;
        for (int i = 0; i < n; ++i) {
            // The gain has 12 fraction bits, so 1 << 27 is 32768 x 4096. With gain 2 (8192), a
            // sample of 20000 gives 163840000, which is over the limit and stores 32767.
            int32_t p = x[i] * g;
            x[i] = p >= (1 << 27) ? 32767 : p < -(1 << 27) ? -32768 : static_cast<int16_t>(p >> 12);
        }
    }
    return n;
}

HRESULT DelayGainStage::setParam(int id, const void* value, int size) {
    switch (id) {
        case 0: {
            if (size != 4 || !value) return E_FAIL;
            float v = ReadValue<float>(value);
            // Written as a negation so that NaN, which fails both comparisons, is refused too.
            if (!(v >= 0.0f && v <= kMaxDelayMs)) return E_FAIL;
            delay_ = v;
            line_.setDelay(static_cast<uint32_t>(rate_), v);
            return S_OK;
        }
        case 1: {
            if (size != 4 || !value) return E_FAIL;
            float v = ReadValue<float>(value);
            if (!(v >= 0.0f && v <= kMaxGain)) return E_FAIL;
            gain_ = v;
            gain16_ = static_cast<int16_t>(std::lrint(v * 4096.0f));
            return S_OK;
        }
        case 3:
            if (size == 0 || !value) return E_FAIL;
            mute_ = *static_cast<const uint8_t*>(value);
            return S_OK;
        default:
            return E_FAIL;
    }
}

HRESULT DelayGainStage::getParam(int id, void* value, uint32_t* size) {
    if (!size || !value) return E_FAIL;
    switch (id) {
        case 0:
        case 1:
            if (*size < 4) return E_FAIL;
            *size = 4;
            WriteValue(value, id == 0 ? delay_ : gain_);
            return S_OK;
        case 3:
            if (*size < 1) return E_FAIL;
            *size = 1;
            *static_cast<uint8_t*>(value) = mute_;
            return S_OK;
        default:
            return E_FAIL;
    }
}

}  // namespace dsp
