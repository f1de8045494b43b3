// A streaming cubic B-spline resampler of 16-bit samples: 512 phases of four
// 13-bit weights, one state per audio stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sources {

class resampler {
public:
    using weights = std::array<int16_t, 4>;

    resampler(int32_t input_rate, int32_t output_rate, int32_t channels);

    // The weights of a phase 0..512 (512 repeats 511).
    const weights& phase(int i) const { return table_[size_t(i)]; }

    // Converts n new input sample frames; `last` marks the stream's final
    // block. Output frames are appended to `out`. Returns the frames written.
    size_t run(const int16_t* in, size_t n, bool last, std::vector<int16_t>& out);

private:
    double step_;
    int32_t channels_;
    uint64_t output_count_ = 0, consumed_ = 0, base_ = 0;
    std::array<weights, 513> table_{};
    std::vector<int16_t> history_;  // the four frames before the block
    std::vector<int16_t> work_;
};

}  // namespace sources
