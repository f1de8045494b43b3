#include "dsp/PitchShiftStage.h"

#include "dsp/AlignedBuffer.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace dsp {

PitchShiftStage::PitchShiftStage() : st_(std::make_unique<soundtouch::SoundTouch>()) {
    // Every setting is given explicitly: the library's own defaults differ.
    st_->setRate(1.0);
    st_->setTempo(1.0);
    st_->setPitch(1.0);
    st_->setSetting(SETTING_USE_AA_FILTER, 1);
    st_->setSetting(SETTING_AA_FILTER_LENGTH, 16);
    st_->setSetting(SETTING_USE_QUICKSEEK, 0);
    // A configured processor from the start, so that no call can meet the
    // library's "not defined" errors.
    configure(bits_, rate_);
}

PitchShiftStage::~PitchShiftStage() = default;

int PitchShiftStage::configure(int bits, int rate) {
    ChannelStage::configure(bits, rate);
    st_->setChannels(1);
    st_->setSampleRate(static_cast<uint>(rate > 0 ? rate : 44100));
    st_->setSetting(SETTING_SEQUENCE_MS, 82);
    st_->setSetting(SETTING_SEEKWINDOW_MS, 28);
    st_->setSetting(SETTING_OVERLAP_MS, 12);
    return 0;
}

void PitchShiftStage::reset() {
    st_->clear();
}

int PitchShiftStage::process16(int16_t* x, int n) {
    if (n <= 0) return 0;
    put16(x, n);
    return take16(x, 2 * n);
}

void PitchShiftStage::put16(const int16_t* x, int n) {
    if (n <= 0) return;
    in_.reserve(size_t(n));
    float* f = in_.data();
    for (int i = 0; i < n; ++i) f[i] = x[i];
    st_->putSamples(f, static_cast<uint>(n));
}

int PitchShiftStage::take16(int16_t* x, int most) {
    if (most <= 0) return 0;
    out_.reserve(size_t(most));
    float* f = out_.data();
    const int got = static_cast<int>(st_->receiveSamples(f, static_cast<uint>(most)));
    if (got > 0) storeFloatTo16_(x, f, got);
    return got;
}

void PitchShiftStage::applyRates() {
    // Beyond twice the input a block could not hand back all it makes (at
    // most 2n), and the rest would pile up in the library: the tempo given
    // to it is raised until rate x tempo reaches 1/2.
    const float tempo = std::max(tempo_, kMinStretch / rateRatio_);
    st_->setRate(rateRatio_);
    st_->setTempo(tempo);
}

HRESULT PitchShiftStage::setParam(int id, const void* value, int size) {
    if (!value) return E_POINTER;
    if (size < 4) return E_FAIL;
    switch (id) {
        case 0:
        case 4: {
            // A ratio far from 1 makes the library run for minutes or fail.
            float v = ReadValue<float>(value);
            if (!(v >= -kMaxOctaves && v <= kMaxOctaves)) return E_FAIL;
            pitchOctaves_ = v;
            st_->setPitch(std::exp(v * 0.6931472f));
            return S_OK;
        }
        case 1:
        case 2: {
            float v = ReadValue<float>(value);
            if (!(v >= kMinRatio && v <= kMaxRatio)) return E_FAIL;
            (id == 1 ? rateRatio_ : tempo_) = v;
            applyRates();
            return S_OK;
        }
        case 3: {
            int32_t p = ReadValue<int32_t>(value);
            if (p != 0 && p != 1) return E_FAIL;
            if (p == 1) {
                rateRatio_ = tempo_ = 1.0f;
                pitchOctaves_ = 0.0f;
                applyRates();
                st_->setPitch(1.0);
            }
            preset_ = p;
            return S_OK;
        }
        case 5:
            st_->setSetting(SETTING_USE_AA_FILTER, ReadValue<int32_t>(value) != 0);
            return S_OK;
        case 6: {
            int32_t taps = ReadValue<int32_t>(value);
            if (taps < 8 || taps > 128) return E_FAIL;
            st_->setSetting(SETTING_AA_FILTER_LENGTH, taps);
            return S_OK;
        }
        case 7:
            st_->setSetting(SETTING_USE_QUICKSEEK, ReadValue<int32_t>(value) != 0);
            return S_OK;
        case 8: {
            // The float build has no integer kernels to forbid; the mode is kept.
            int32_t m = ReadValue<int32_t>(value);
            if (m < 0 || m > 2) return E_FAIL;
            filterMode_ = m;
            return S_OK;
        }
        default:
            return E_FAIL;
    }
}

HRESULT PitchShiftStage::getParam(int id, void* value, uint32_t* size) {
    if (id == 4) return E_NOTIMPL;
    if (id < 0 || id > 8) return E_FAIL;
    if (!value || !size) return E_POINTER;
    if (*size < 4) return E_INVALIDARG;
    switch (id) {
        case 0:
            WriteValue(value, pitchOctaves_);
            break;
        case 1:
            WriteValue(value, rateRatio_);
            break;
        case 2:
            WriteValue(value, tempo_);
            break;
        case 3:
            WriteValue(value, preset_);
            break;
        case 5:
            WriteValue(value, int32_t(st_->getSetting(SETTING_USE_AA_FILTER) != 0));
            break;
        case 6:
            WriteValue(value, int32_t(st_->getSetting(SETTING_AA_FILTER_LENGTH)));
            break;
        case 7:
            WriteValue(value, int32_t(st_->getSetting(SETTING_USE_QUICKSEEK) != 0));
            break;
        case 8:
            WriteValue(value, filterMode_);
            break;
    }
    *size = 4;
    return S_OK;
}

}  // namespace dsp
