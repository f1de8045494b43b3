// The samples one thread's stage hands to the next stage on another thread
// piece by piece within one block.
#pragma once

#include "dsp/AlignedBuffer.h"

#include <atomic>
#include <cstdint>

namespace dsp {

class PieceHandoff {
public:
    // Before the block's threads start: nothing handed yet.
    void clear() { progress_.store(0, std::memory_order_relaxed); }
    // The writer's room, reserved before its first piece: it must not move
    // while the reader may look at it.
    int16_t* reserve(size_t n) {
        samples_.reserve(n);
        return samples_.data();
    }
    // The writer has written `total` samples of the block in all; `last`
    // once the block's every piece is in.
    void publish(int total, bool last);
    // The reader's side: waits until more than `seen` samples are there or
    // the block is complete; returns the total, and whether it is the last.
    int await(int seen, bool& last);
    const int16_t* samples() const { return samples_.data(); }

private:
    AlignedBuffer<int16_t> samples_;
    // Twice the total, plus one with the last piece.
    std::atomic<uint32_t> progress_{0};
};

}  // namespace dsp
