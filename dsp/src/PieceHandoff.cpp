/*
 * Passes a running total and an end flag through one atomic word, the flag in bit 0 and the total
 * above.
 */
#include "dsp/PieceHandoff.h"

#include "dsp/BriefWait.h"

namespace dsp {

void PieceHandoff::publish(int total, bool last) {
    progress_.store(uint32_t(total) << 1 | (last ? 1u : 0u), std::memory_order_release);
    progress_.notify_one();
}

int PieceHandoff::await(int seen, bool& last) {
    const uint32_t v = WaitForChange(progress_, uint32_t(seen) << 1);
    last = (v & 1) != 0;
    return static_cast<int>(v >> 1);
}

}  // namespace dsp
