// The millisecond tick count and random numbers that decide behaviour, from
// one service that tests replace (win::testing::FakeClock).
#pragma once

#include <cstdint>
#include <memory>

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

}  // namespace win
