/*
 * Answers calls for time and random numbers through one replaceable, process-wide clock. Each free
 * function copies the shared pointer under a lock and calls the clock after releasing it, so
 * SetClock can swap clocks during a call.
 */
#include "win/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <random>

namespace win {

namespace {

class SystemClock : public Clock {
public:
    uint32_t TickCount() override {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        // Keeps the low 32 bits: the count wraps to 0 after 4294967296 ms, about 49.7 days.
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
// Hold clockMutex while using the reference, since SetClock swaps what it refers to.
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
    // Null installs a new system clock, its generator freshly seeded.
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
    // Holds the fraction in seconds, despite its name: 1000.25 at UTC+1 returns 1000 + 3600 + 0.25
    // = 4600.25.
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

}  // namespace win
