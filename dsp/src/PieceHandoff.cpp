#include "dsp/PieceHandoff.h"

namespace dsp {

void PieceHandoff::publish(int total, bool last) {
    progress_.store(uint32_t(total) << 1 | (last ? 1u : 0u), std::memory_order_release);
    progress_.notify_one();
}

int PieceHandoff::await(int seen, bool& last) {
    const uint32_t before = uint32_t(seen) << 1;
    uint32_t v;
    // A piece takes tens of microseconds: the reader sleeps rather than spins.
    while ((v = progress_.load(std::memory_order_acquire)) == before)
        progress_.wait(before, std::memory_order_acquire);
    last = (v & 1) != 0;
    return static_cast<int>(v >> 1);
}

}  // namespace dsp
