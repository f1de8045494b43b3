/*
 * One mutex guards all the state, so one thread may set the time while another reads it; ticks and
 * local time are set apart, and moving one leaves the other alone.
 */
#include "win/testing/FakeClock.h"

namespace win::testing {

void FakeClock::SetTicks(uint32_t ticks) {
    std::lock_guard lock(mutex_);
    ticks_ = ticks;
}

void FakeClock::Advance(uint32_t ms) {
    std::lock_guard lock(mutex_);
    ticks_ += ms;  // unsigned: wraps at 2^32
}

void FakeClock::QueueRnd(float value) {
    std::lock_guard lock(mutex_);
    queued_.push_back(value);
}

void FakeClock::SetLocalTime(double seconds) {
    std::lock_guard lock(mutex_);
    localTime_ = seconds;
}

double FakeClock::LocalTime() {
    std::lock_guard lock(mutex_);
    return localTime_;
}

uint32_t FakeClock::TickCount() {
    std::lock_guard lock(mutex_);
    return ticks_;
}

float FakeClock::Rnd() {
    std::lock_guard lock(mutex_);
    // A queued value goes out as given and leaves the seed untouched, so the sequence later
    // resumes where it stood.
    if (!queued_.empty()) {
        float v = queued_.front();
        queued_.pop_front();
        return v;
    }
    // A 24-bit linear congruential sequence, as VB's own Rnd is.
    seed_ = (seed_ * 1140671485u + 12820163u) & 0xFFFFFFu;
    // A 24-bit seed fits a float exactly, so the result stays below 1: seed 1 steps to 12640960,
    // about 0.7535.
    return static_cast<float>(seed_) / 16777216.0f;
}

void FakeClock::Randomize(uint32_t seed) {
    std::lock_guard lock(mutex_);
    seed_ = seed & 0xFFFFFFu;
}

}  // namespace win::testing
