// The millisecond tick count and random numbers that decide behaviour, from
// one service that tests replace with a fake.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace win {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32 like timeGetTime.
    virtual uint32_t TickCount() = 0;
    // A number in [0, 1).
    virtual float Rnd() = 0;
    virtual void Randomize(uint32_t seed) = 0;
    // The wall-clock time in the local time zone: seconds since 1 January
    // 1970 00:00 local time, milliseconds in the fraction.
    virtual double LocalTime();
};

// Installs a clock process-wide (nullptr: the system clock) and returns the
// one it replaces.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);

uint32_t TickCount();
double LocalTime();
float Rnd();
void Randomize(uint32_t seed);

// For tests: time moves only when told; Rnd gives the queued values first,
// then a fixed sequence from the seed.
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

}  // namespace win
