/*
 * Runs parallel comb filters over the input, averages their outputs and mixes the result with the
 * dry signal. The combs' lengths follow from a delay table and the rate, their feedback from a
 * second table and the decay, so tune() has to run after the rate or the decay changes. The mix is
 * held as a float and as an integer with 15 fraction bits, one for each process path, and both
 * must be set together.
 */
#include "dsp/EchoStage.h"

#include <algorithm>
#include <cmath>

namespace dsp {

EchoStage::EchoStage() {
    tune();
}

void EchoStage::tune() {
    for (int i = 0; i < kCombs; ++i) {
        combs_[i].setDelay(static_cast<uint32_t>(rate_), kDelayMs[i]);
        // A decay of 0 means no feedback and would otherwise divide by zero. For a constant of
        // -0.1, a decay of 2 would give 10 to the power -0.05, about 0.89.
        combs_[i].setFeedback(decay_ == 0.0f ? 0.0f : std::pow(10.0f, kDecayConst[i] / decay_));
    }
}

int EchoStage::configure(int bits, int rate) {
    ChannelStage::configure(bits, rate);
    tune();
    return 0;
}

void EchoStage::reset() {
    for (auto& c : combs_) c.clear();
}

int EchoStage::processFloat(float* x, int n) {
    if (n <= 0) return 0;
    sum_.reserve(n);
    float* sum = sum_.data();
    LowpassComb::bankFloat(combs_, kCombs, x, sum, n);
    const float m = mix_, dry = 1.0f - mix_;
    for (int i = 0; i < n; ++i) x[i] = sum[i] * 0.16666667f * m + dry * x[i];
    return n;
}

namespace {
// The combs' mean mixed with the dry signal. 32 bits hold the sum: |avg| and
// |x| at most 2^15, 0 <= m <= 2^15, so |avg m + 29491 x| < 2^31; kept in 32
// bits the loop vectorises.
DSP_AVX2_CLONES void mixEcho16(int16_t* __restrict x, const int32_t* __restrict acc, int32_t m,
                               int n) {
    for (int i = 0; i < n; ++i) {
        // 5461 is 32768 / 6 cut off, so a sum of 6000 gives 999. The dry share below is fixed at
        // 29491 / 32768, about 0.9, where processFloat uses 1 - mix.
        const int32_t avg = std::clamp((acc[i] * 5461) >> 15, -32768, 32767);
        const int32_t y = (avg * m + x[i] * 29491) >> 15;
        x[i] = static_cast<int16_t>(std::clamp(y, -32768, 32767));
    }
}
}  // namespace

int EchoStage::process16(int16_t* x, int n) {
    if (n <= 0) return 0;
    acc_.reserve(n);
    int32_t* acc = acc_.data();
    LowpassComb::bank16(combs_, kCombs, x, acc, n);
    mixEcho16(x, acc, mix16_, n);
    return n;
}

HRESULT EchoStage::setParam(int id, const void* value, int size) {
    if (id == 11 && !value) return E_POINTER;
    if (size < 4 || !value) return E_FAIL;
    switch (id) {
        case 6: {
            float v = ReadValue<float>(value);
            if (!(v >= 0.0f && v <= 1.0f)) return E_FAIL;
            mix_ = v;
            mix16_ = static_cast<int32_t>(v * 32768.0f);
            return S_OK;
        }
        case 7: {
            int32_t a = ReadValue<int32_t>(value);
            if (a < 0 || a > 10000) return E_FAIL;
            // The parameter counts in thousandths: 2500 becomes 2.5.
            decay_ = static_cast<float>(a) * 0.001f;
            tune();
            return S_OK;
        }
        case 11: {
            int32_t p = ReadValue<int32_t>(value);
            switch (p) {
                // Preset 0 keeps the current decay and mix. An unknown number returns before
                // anything is changed.
                case 0:
                    break;
                case 1:
                    decay_ = 4.0f, mix_ = 0.5f;
                    break;
                case 2:
                    decay_ = 3.0f, mix_ = 0.2f;
                    break;
                case 3:
                    decay_ = 6.0f, mix_ = 0.6f;
                    break;
                default:
                    return E_FAIL;
            }
            mix16_ = static_cast<int32_t>(mix_ * 32768.0f);
            preset_ = p;
            tune();
            return S_OK;
        }
        default:
            return E_FAIL;
    }
}

HRESULT EchoStage::getParam(int id, void* value, uint32_t* size) {
    if (id != 6 && id != 7 && id != 11) return E_FAIL;
    // size carries the room offered in and the bytes written out; a refused call leaves it as it
    // was.
    if (!size || *size < 4 || !value) return E_FAIL;
    *size = 4;
    if (id == 6)
        WriteValue(value, mix_);
    else if (id == 7)
        WriteValue(value, static_cast<int32_t>(decay_ * 1000.0f));
    else
        WriteValue(value, preset_);
    return S_OK;
}

}  // namespace dsp
