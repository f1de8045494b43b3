#include "dsp/SpectralStage.h"

#include <cstring>

namespace dsp {

SpectralStage::SpectralStage() {
    spectrum_.reserve(256 * 6);
    configure(2, 16, 44100);
}

void SpectralStage::ensureFilterbank() {
    if (!fb_) {
        fb_ = std::make_unique<MdctFilterbank>();
        fb_->setChannels(channels_ == 2 || channels_ == 4 || channels_ == 6 ? channels_ : 2);
        fb_->setChannelMask(mask_);
    }
}

void SpectralStage::configure(int channels, int bits, int rate) {
    channels_ = channels;
    bits_ = bits;
    rate_ = rate;
    ChannelLayout l;
    l.setChannels(channels);
    mask_ = l.allBits();
    if (fb_) {
        fb_->setChannels(channels);
        fb_->reset();
    }
    eq_fx_.setChannels(channels);
    eq_fx_.configure(bits, rate);
    bass_.setChannels(channels);
    bass_.configure(bits, rate);
    widen_.setChannels(channels);
    voiceFx_.setChannels(channels);
    inputBytes_ = 0;
    haveLastHop_ = false;
    dropFirst_ = true;
}

void SpectralStage::setChannelMask(uint32_t mask) {
    mask_ = mask;
    if (fb_) fb_->setChannelMask(mask);
    eq_fx_.setChannelMask(mask);
    widen_.setChannelMask(mask);
    voiceFx_.setChannelMask(mask);
}

void SpectralStage::reset() {
    if (fb_) fb_->reset();
    inputBytes_ = 0;
    haveLastHop_ = false;
    dropFirst_ = true;
}

void SpectralStage::setEffectType(int type) {
    effectType_ = type;
    eq_fx_.selectPreset(type);
    bass_.setMode(type);
}

int32_t SpectralStage::switchValue(uint32_t bit) const {
    switch (bit) {
        case kSwitchEqualiser:
            return eq_;
        case kSwitchVoiceRemoval:
            return voice_;
        case kSwitchWidening:
            return wide_;
        default:
            return 0;
    }
}

void SpectralStage::setSwitchValue(uint32_t bit, int32_t value) {
    switch (bit) {
        case kSwitchEqualiser:
            eq_ = value;
            break;
        case kSwitchVoiceRemoval:
            voice_ = value;
            break;
        case kSwitchWidening:
            wide_ = value;
            break;
        default:
            break;
    }
}

template <class T>
void SpectralStage::analyse(const T* frames) {
    if constexpr (sizeof(T) == 2)
        fb_->analyse16(frames, spectrum_.data());
    else
        fb_->analyseFloat(frames, spectrum_.data());
}

template <class T>
int SpectralStage::synthesise(T* frames) {
    if constexpr (sizeof(T) == 2)
        return fb_->synthesise16(frames, spectrum_.data());
    else
        return fb_->synthesiseFloat(frames, spectrum_.data());
}

template <class T>
int SpectralStage::run(T* frames, int n) {
    if ((channels_ != 2 && channels_ != 4 && channels_ != 6) || n <= 0) return n;
    const size_t frameBytes = size_t(channels_) * sizeof(T);
    const size_t hopBytes = kHop * frameBytes;
    if (!anyOn()) {
        if (inputBytes_ == 0 && !haveLastHop_) return n;
        // Switched off with frames still inside: they come out in front of
        // the block, the hop held by the filterbank first, so nothing is lost.
        const size_t held = (haveLastHop_ ? hopBytes : 0) + inputBytes_;
        std::memmove(reinterpret_cast<uint8_t*>(frames) + held, frames, size_t(n) * frameBytes);
        size_t at = 0;
        if (haveLastHop_) {
            std::memcpy(frames, lastHop_.data(), hopBytes);
            at = hopBytes;
        }
        std::memcpy(reinterpret_cast<uint8_t*>(frames) + at, input_.data(), inputBytes_);
        const int out = n + static_cast<int>(held / frameBytes);
        reset();
        return out;
    }
    ensureFilterbank();
    input_.reserve(inputBytes_ + size_t(n) * frameBytes);
    lastHop_.reserve(hopBytes);
    std::memcpy(input_.data() + inputBytes_, frames, size_t(n) * frameBytes);
    inputBytes_ += size_t(n) * frameBytes;
    if (inputBytes_ <= hopBytes) return 0;
    size_t read = 0;
    int count = 0;
    uint8_t* out = reinterpret_cast<uint8_t*>(frames);
    while (inputBytes_ - read > hopBytes) {
        const T* hop = reinterpret_cast<const T*>(input_.data() + read);
        analyse(hop);
        float* s = spectrum_.data();
        if (eq_) {
            eq_fx_.apply(s, lastClips_);
            if (channels_ == 6) bass_.apply(s);
        }
        if (wide_) widen_.apply(s);
        if (voice_) voiceFx_.apply(s);
        T* dst = reinterpret_cast<T*>(out + read);
        lastClips_ = synthesise(dst);
        // Channels outside the mask pass through with the same one-hop delay.
        const ChannelLayout& l = fb_->layout();
        const T* prev = reinterpret_cast<const T*>(lastHop_.data());
        for (int c = 0; c < channels_; ++c) {
            if (l.processed(c)) continue;
            for (int i = 0; i < kHop; ++i)
                dst[i * channels_ + c] = haveLastHop_ ? prev[i * channels_ + c] : T(0);
        }
        std::memcpy(lastHop_.data(), hop, hopBytes);
        haveLastHop_ = true;
        read += hopBytes;
        count += kHop;
    }
    std::memmove(input_.data(), input_.data() + read, inputBytes_ - read);
    inputBytes_ -= read;
    if (dropFirst_) {
        dropFirst_ = false;
        count -= kHop;
        std::memmove(out, out + hopBytes, size_t(count) * frameBytes);
    }
    return count;
}

template int SpectralStage::run<int16_t>(int16_t*, int);
template int SpectralStage::run<float>(float*, int);

}  // namespace dsp
