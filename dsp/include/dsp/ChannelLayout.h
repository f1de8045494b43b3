// Which speaker each channel index carries, for 1, 2, 4 or 6 channels.
#pragma once

#include <cstdint>

namespace dsp {

inline constexpr uint32_t kFrontLeft = 1, kFrontRight = 2, kCentre = 4, kLowFrequency = 8,
                          kRearLeft = 16, kRearRight = 32;

class ChannelLayout {
public:
    ChannelLayout() { setChannels(2); }
    void setChannels(int count);
    void setMask(uint32_t mask) { mask_ = mask; }
    int count() const { return count_; }
    uint32_t mask() const { return mask_; }
    uint32_t bitOf(int index) const { return index >= 0 && index < 6 ? bits_[index] : 0; }
    // Channel index carrying the bit, or -1.
    int indexOf(uint32_t bit) const;
    bool processed(int index) const { return (bitOf(index) & mask_) != 0; }
    uint32_t allBits() const;

    static uint32_t BitFor(int count, int index);

private:
    int count_ = 0;
    uint32_t bits_[6] = {};
    uint32_t mask_ = 0;
};

}  // namespace dsp
