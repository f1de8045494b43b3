#include "win/Clock.h"

#include <chrono>
#include <ctime>
#include <random>

namespace win {

namespace {

class SystemClock : public Clock {
public:
    uint32_t TickCount() override {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<uint32_t>(ms.count());
    }
    float Rnd() override {
        std::lock_guard lock(mutex_);
        // 24 random bits: every value is exact in a float and below 1.
        return static_cast<float>(engine_() >> 8) / 16777216.0f;
    }
    void Randomize(uint32_t seed) override {
        std::lock_guard lock(mutex_);
        engine_.seed(seed);
    }

private:
    std::mutex mutex_;
    std::mt19937 engine_{std::random_device{}()};
};

std::mutex clockMutex;
std::shared_ptr<Clock>& Current() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

std::shared_ptr<Clock> Get() {
    std::lock_guard lock(clockMutex);
    return Current();
}

}  // namespace

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    std::lock_guard lock(clockMutex);
    std::swap(Current(), clock);
    return clock;
}

double Clock::LocalTime() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double ms =
        std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return static_cast<double>(t) + static_cast<double>(local.tm_gmtoff) + ms;
}

uint32_t TickCount() {
    return Get()->TickCount();
}
double LocalTime() {
    return Get()->LocalTime();
}
float Rnd() {
    return Get()->Rnd();
}
void Randomize(uint32_t seed) {
    Get()->Randomize(seed);
}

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
    if (!queued_.empty()) {
        float v = queued_.front();
        queued_.pop_front();
        return v;
    }
    // A 24-bit linear congruential sequence, as VB's own Rnd is.
    seed_ = (seed_ * 1140671485u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(seed_) / 16777216.0f;
}

void FakeClock::Randomize(uint32_t seed) {
    std::lock_guard lock(mutex_);
    seed_ = seed & 0xFFFFFFu;
}

}  // namespace win
