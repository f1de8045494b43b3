/*
 * Checks the tick counter and random numbers against a fake clock and the installed one, then the
 * environment functions. Each test that swaps the clock puts the previous one back.
 */
#include <win/testing/FakeClock.h>
#include "win/Clock.h"

#include <gtest/gtest.h>

#include "win/Environment.h"

namespace {

TEST(Clock, TicksWrapAtTwoToThe32) {
    auto fake = std::make_shared<win::testing::FakeClock>(0xFFFFFFF0u);
    // Starts 16 ticks below the wrap, so advancing by 32 lands on 16.
    auto previous = win::SetClock(fake);
    uint32_t before = win::TickCount();
    fake->Advance(0x20);
    uint32_t after = win::TickCount();
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(after - before, 0x20u);              // elapsed time survives the wrap
    EXPECT_EQ(static_cast<int32_t>(before), -16);  // read as a Long it may be negative
    win::SetClock(previous);
}

TEST(Clock, RndIsQueuedThenRepeatableAndInRange) {
    auto fake = std::make_shared<win::testing::FakeClock>();
    auto previous = win::SetClock(fake);
    fake->QueueRnd(0.25f);
    EXPECT_EQ(win::Rnd(), 0.25f);
    win::Randomize(7);
    float a = win::Rnd(), b = win::Rnd();
    win::Randomize(7);
    EXPECT_EQ(win::Rnd(), a);
    EXPECT_EQ(win::Rnd(), b);
    win::SetClock(previous);

    // The previous clock is back by now, so these draws no longer come from the fake.
    for (int i = 0; i < 10000; ++i) {
        float r = win::Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    uint32_t t0 = win::TickCount();
    // Unsigned subtraction keeps this right even if the counter wraps between the two readings.
    EXPECT_LT(win::TickCount() - t0, 1000u);
}

TEST(Environment, GetSetUnset) {
    EXPECT_TRUE(win::SetEnv("ZINTRA_ENV_TEST", "a=b"));
    EXPECT_EQ(win::GetEnv("ZINTRA_ENV_TEST"), "a=b");
    EXPECT_TRUE(win::UnsetEnv("ZINTRA_ENV_TEST"));
    EXPECT_FALSE(win::GetEnv("ZINTRA_ENV_TEST"));
    EXPECT_EQ(win::Environ("ZINTRA_ENV_TEST"), "");
    // An empty name or one holding '=' is refused, while a value may hold '=', as above.
    EXPECT_FALSE(win::SetEnv("", "x"));
    EXPECT_FALSE(win::SetEnv("A=B", "x"));
}

}  // namespace
