// Helpers of the Layer II tests: coding whole signals and reading frames back.
#pragma once

#include <com/testing/RunProgram.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vireo/audio/audio.h"
#include "vireo/audio/l2.h"

namespace vireo::test {

// Codes interleaved 16-bit samples (1 or 2 channels) frame by frame; returns the stream.
inline std::vector<uint8_t> codeSignal(const l2_settings& s, const std::vector<int16_t>& pcm,
                                       int channels, std::vector<int>* sizes = nullptr) {
    l2_encoder e;
    l2_init(e, s);
    std::vector<uint8_t> out;
    const size_t frames = pcm.size() / channels / kL2FrameSamples;
    uint32_t words[kL2BufferWords];
    for (size_t f = 0; f < frames; ++f) {
        const int n = channels == 2 ? l2_next_frame_stereo(e) : l2_next_frame_mono(e);
        for (int i = 0; i < kL2FrameSamples; ++i)
            for (int c = 0; c < channels; ++c)
                e.input[c][i] = pcm[(f * kL2FrameSamples + i) * channels + c];
        if (channels == 2)
            l2_encode_frame_stereo(e, words);
        else
            l2_encode_frame_mono(e, words);
        swap_words(words, words, (n + 3) / 4);
        const auto* bytes = reinterpret_cast<const uint8_t*>(words);
        out.insert(out.end(), bytes, bytes + n);
        if (sizes) sizes->push_back(n);
    }
    return out;
}

inline std::vector<int16_t> sine(int rate, int channels, double seconds, double hz,
                                 double amplitude, double hzRight = 0) {
    const int n = static_cast<int>(rate * seconds);
    std::vector<int16_t> v(static_cast<size_t>(n) * channels);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) {
            const double f = c == 1 && hzRight > 0 ? hzRight : hz;
            v[static_cast<size_t>(i) * channels + c] =
                static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * f * i / rate)));
        }
    return v;
}

// Reads bits from a byte stream, most significant first.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint32_t get(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const size_t byte = pos_ / 8;
            const int bit = byte < size_ ? data_[byte] >> (7 - pos_ % 8) & 1 : 0;
            v = v << 1 | static_cast<uint32_t>(bit);
            ++pos_;
        }
        return v;
    }
    size_t position() const { return pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Runs an outside program, its fixed words with each {} in them one of
// `paths`; what it wrote to either output, its exit status in `status`.
inline std::string runCommand(const std::string& command, const std::vector<std::string>& paths,
                              int* status = nullptr) {
    const auto r =
        com::testing::RunProgram(com::testing::Words(command, paths), {.errIntoOut = true});
    if (status) *status = r.status;
    return r.out;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    std::fclose(f);
    return data;
}

}  // namespace vireo::test
