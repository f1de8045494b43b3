#include "dsp/ChannelLayout.h"

namespace dsp {

uint32_t ChannelLayout::BitFor(int count, int index) {
    static const uint32_t two[] = {kFrontLeft, kFrontRight};
    static const uint32_t four[] = {kFrontLeft, kFrontRight, kRearLeft, kRearRight};
    static const uint32_t six[] = {kFrontLeft,    kFrontRight, kCentre,
                                   kLowFrequency, kRearLeft,   kRearRight};
    if (index < 0) return 0;
    switch (count) {
        case 1:
            return index < 1 ? kFrontLeft : 0;
        case 2:
            return index < 2 ? two[index] : 0;
        case 4:
            return index < 4 ? four[index] : 0;
        case 6:
            return index < 6 ? six[index] : 0;
        default:
            return 0;
    }
}

void ChannelLayout::setChannels(int count) {
    count_ = count;
    for (int i = 0; i < 6; ++i) bits_[i] = BitFor(count, i);
    mask_ = allBits();
}

int ChannelLayout::indexOf(uint32_t bit) const {
    for (int i = 0; i < 6; ++i)
        if (bits_[i] == bit && bit) return i;
    return -1;
}

uint32_t ChannelLayout::allBits() const {
    uint32_t m = 0;
    for (uint32_t b : bits_) m |= b;
    return m;
}

}  // namespace dsp
