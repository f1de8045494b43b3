// For the test hosts: the sampling-rate index the core asks a host for.
#pragma once

namespace vireo::test {

// 0 for 32 kHz, 1 for 44.1 kHz, 2 for 48 kHz, 3 for any other rate.
inline int audio_rate_index(int rate) {
    switch (rate) {
        case 32000:
            return 0;
        case 44100:
            return 1;
        case 48000:
            return 2;
        default:
            return 3;
    }
}

}  // namespace vireo::test
