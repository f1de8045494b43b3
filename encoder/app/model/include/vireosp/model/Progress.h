// The statistics the encoder core reports with each progress notice, as the
// program's progress dialog reads them and the export plug-in keeps them.
#pragma once

#include <atomic>
#include <cstdint>

namespace vireosp {

struct progress_values {
    std::atomic<int32_t> frames{0}, fields{0};
    std::atomic<uint64_t> bytes{0};
    std::atomic<double> current_mbps{0}, average_mbps{0}, q_i{0}, q_p{0}, q_b{0};
    std::atomic<int32_t> closed_gop{0};

    // One notice's values; the byte count comes in two halves.
    void store(int32_t frame_count, int32_t field_count, uint32_t bytes_low, uint32_t bytes_high,
               double current, double average, double qi, double qp, double qb, int32_t closed) {
        frames = frame_count;
        fields = field_count;
        bytes = uint64_t(bytes_high) << 32 | bytes_low;
        current_mbps = current;
        average_mbps = average;
        q_i = qi;
        q_p = qp;
        q_b = qb;
        closed_gop = closed;
    }
};

}  // namespace vireosp
