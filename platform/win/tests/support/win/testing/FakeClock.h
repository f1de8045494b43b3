// A clock for tests and benchmarks: time moves only when told, and Rnd gives
// the queued values first, then a fixed sequence from the seed.
#pragma once

#include <win/Clock.h>

#include <cstdint>
#include <deque>
#include <mutex>

namespace win::testing {

class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t ticks = 0) : ticks_(ticks) {}

    void SetTicks(uint32_t ticks);
    void Advance(uint32_t ms);  // wraps at 2^32
    void QueueRnd(float value);
    void SetLocalTime(double seconds);

    uint32_t TickCount() override;
    float Rnd() override;
    void Randomize(uint32_t seed) override;
    double LocalTime() override;

private:
    double localTime_ = 1798452000;  // 28 December 2026 10:00
    std::mutex mutex_;
    uint32_t ticks_;
    uint32_t seed_ = 1;
    std::deque<float> queued_;
};

}  // namespace win::testing
