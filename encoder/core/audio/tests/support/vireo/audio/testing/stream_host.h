// The host of the audio and multiplexer tests: writers into memory and a synthetic audio
// source of a given length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vireo/vireo.h"

namespace vireo::test {

struct MemWriter {
    std::vector<uint8_t> data;
    std::vector<uint8_t> room;
    int fail_after = -1;  // commits that succeed before one fails; -1 never
    int commits = 0;
};

struct StreamHost {
    int rate = 48000;
    int channels = 2;
    int64_t length = 1 << 30;  // samples the source holds
    // Sample s of channel c.
    std::function<int16_t(int64_t, int)> sample = [](int64_t s, int c) {
        return static_cast<int16_t>(8000 *
                                    __builtin_sin((c ? 0.07 : 0.05) * static_cast<double>(s)));
    };
    MemWriter writers[2];
    void reset();
};

StreamHost& streamHost();
inline vireo_writer writerHandle(int i) {
    return &streamHost().writers[i];
}

}  // namespace vireo::test
