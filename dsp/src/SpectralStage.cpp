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
int SpectralStage::synthesise(T* frames) {
    if constexpr (sizeof(T) == 2)
        return fb_->synthesise16(frames, spectrum_.data());
    else
        return fb_->synthesiseFloat(frames, spectrum_.data());
}

template <class T>
int SpectralStage::run(T* frames, int n, ChannelWorkers* workers, int threads) {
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
    int hops = 0;
    while (inputBytes_ - size_t(hops) * hopBytes > hopBytes) ++hops;
    // A channel's analysis depends on that channel alone: the channels of all
    // the hops go side by side. The effects mix channels, so they stay in order.
    const ChannelLayout& l = fb_->layout();
    const size_t stride = 256 * 6;
    analysed_.reserve(size_t(hops) * stride);
    const T* in = reinterpret_cast<const T*>(input_.data());
    // Two channels' hops take too little to pay for the hand-over.
    const bool sideBySide = workers && threads > 1 && channels_ > 2;
    auto analyse = [&](int c) {
        if (l.processed(c)) fb_->analyseHops(c, in, hops, analysed_.data(), stride);
    };
    if (sideBySide)
        workers->forEach(channels_, threads, [&](int c) { analyse(c); });
    else
        for (int c = 0; c < channels_; ++c) analyse(c);
    uint8_t* out = reinterpret_cast<uint8_t*>(frames);
    float* s = spectrum_.data();
    auto effects = [&](int h, int clipsBefore) {
        for (int c = 0; c < channels_; ++c)
            if (l.processed(c))
                std::memcpy(s + 256 * c, analysed_.data() + h * stride + 256 * c,
                            256 * sizeof(float));
        if (eq_) {
            eq_fx_.apply(s, clipsBefore);
            if (channels_ == 6) bass_.apply(s);
        }
        if (wide_) widen_.apply(s);
        if (voice_) voiceFx_.apply(s);
    };
    auto inOrder = [&](int from) {
        for (int h = from; h < hops; ++h) {
            effects(h, lastClips_);
            lastClips_ = synthesise(reinterpret_cast<T*>(out + h * hopBytes));
        }
    };
    if (sideBySide) {
        // A hop's clip count changes the next hop's equaliser only past 100:
        // the hops are equalised as if it did not, synthesised channel by
        // channel side by side, and from a hop that clipped more on done
        // again in order from the state it left.
        effected_.reserve(size_t(hops) * stride);
        overlaps_.reserve(size_t(hops) * stride);
        clips_.assign(size_t(hops) * 6, 0);
        for (int h = 0; h < hops; ++h) {
            effects(h, h == 0 ? lastClips_ : 0);
            std::memcpy(effected_.data() + h * stride, s, stride * sizeof(float));
        }
        T* to = reinterpret_cast<T*>(out);
        workers->forEach(channels_, threads, [&](int c) {
            if (l.processed(c))
                fb_->synthesiseHops(c, to, hops, effected_.data(), stride, clips_.data(),
                                    overlaps_.data());
        });
        int bad = -1;
        for (int h = 0; h < hops; ++h) {
            lastClips_ = 0;
            for (int c = 0; c < 6; ++c) lastClips_ += clips_[size_t(h) * 6 + c];
            if (lastClips_ > 100 && h + 1 < hops) {
                bad = h;
                break;
            }
        }
        if (bad >= 0) {
            for (int c = 0; c < channels_; ++c)
                if (l.processed(c))
                    fb_->restoreOverlap(c, overlaps_.data() + (size_t(bad) * 6 + c) * 256);
            std::memcpy(s, effected_.data() + bad * stride, stride * sizeof(float));
            inOrder(bad + 1);
        }
    } else {
        inOrder(0);
    }
    size_t read = 0;
    int count = 0;
    for (int h = 0; h < hops; ++h) {
        const T* hop = reinterpret_cast<const T*>(input_.data() + read);
        T* dst = reinterpret_cast<T*>(out + read);
        // Channels outside the mask pass through with the same one-hop delay.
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

template int SpectralStage::run<int16_t>(int16_t*, int, ChannelWorkers*, int);
template int SpectralStage::run<float>(float*, int, ChannelWorkers*, int);

}  // namespace dsp
