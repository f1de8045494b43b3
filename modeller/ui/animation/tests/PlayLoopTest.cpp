#include "animation/PlayLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using animation::Selection;

// A slider, a clock that moves a fixed step per reading, and a record of
// what the loop asked for.
class FakeHost : public animation::PlayLoopHost {
public:
    uint32_t Now() override { return clock += tick; }
    int32_t SlotsPerSecond() override { return R; }
    int32_t SliderValue() override { return value; }
    Selection SliderSelection() override { return sel; }
    void SetSliderValue(int32_t slot) override { value = slot; }
    void SetSliderTime(int32_t slot) override {
        value = slot;
        sel = animation::KeepInSelection(value, length, sel);
    }
    bool AutoRepeat() override { return repeat; }
    void BeginRun(int32_t) override {
        ++begun;
        if (failIn == "BeginRun") throw std::runtime_error("set-up failed");
    }
    void EndRun(int32_t, bool atEnd, int32_t start) override {
        ++ended;
        stoppedAtEnd = atEnd;
        if (atEnd) value = start;
    }
    void ShowTime(int32_t, float time, const std::string& seconds) override {
        times.push_back(time);
        shown = seconds;
        if (failIn == "ShowTime" && int(times.size()) == failAtCall)
            throw std::runtime_error("pass failed");
    }
    void Status(const std::string& text) override { status = text; }
    void Yield() override {
        ++yields;
        if (stopAfterYields && yields >= stopAfterYields) *playing = false;
    }
    void StartAccumulation() override { ++accumulations; }
    void RestoreGhostColours() override { ++restores; }
    void WriteFrame(int32_t n, int32_t N) override {
        written.push_back(n);
        framesPerPass = N;
        if (failIn == "WriteFrame" && int(written.size()) == failAtCall)
            throw std::runtime_error("frame failed");
    }

    int32_t R = 10, length = 100, value = 0;
    Selection sel{0, 100};
    bool repeat = false;
    uint32_t clock = 1000, tick = 0;
    // Which call throws, and at which of its calls.
    std::string failIn;
    int failAtCall = 0;
    int begun = 0, ended = 0, yields = 0, stopAfterYields = 0, accumulations = 0, restores = 0;
    int32_t framesPerPass = 0;
    bool stoppedAtEnd = false;
    bool* playing = nullptr;
    std::vector<float> times;
    std::vector<int32_t> written;
    std::string shown, status;
};

int32_t RunLoop(FakeHost& host, int32_t mode, animation::LoopOptions options = {}) {
    bool playing = false;
    host.playing = &playing;
    const int32_t passes = animation::PlayAnimation(mode, host, playing, options);
    EXPECT_FALSE(playing);
    return passes;
}

TEST(PlayLoop, RecordingWritesEveryFrameOfTheRangeAtItsTime) {
    FakeHost host;
    host.tick = 997;  // slow passes change nothing in record mode
    RunLoop(host, animation::kRecord, {15, 15});
    ASSERT_EQ(host.written.size(), 151u);
    EXPECT_EQ(host.framesPerPass, 151);
    for (int32_t n = 0; n < 151; ++n) {
        EXPECT_EQ(host.written[size_t(n)], n);
        // times[0] is the warm-up; pass n shows S0 + R n / r.
        EXPECT_NEAR(host.times[size_t(n) + 1], 10.0f * n / 15, 1e-4) << n;
    }
    EXPECT_TRUE(host.stoppedAtEnd);
    EXPECT_EQ(host.value, 0);
    EXPECT_EQ(host.status, " Recording: 15 Frames/Second");
}

TEST(PlayLoop, RecordingWithMotionBlurRestartsItsTimeAtEachRepeat) {
    FakeHost host;
    host.sel = {20, 10};
    host.value = 25;
    host.repeat = true;
    host.stopAfterYields = 1 + 2 * 81 + 5;
    RunLoop(host, animation::kRecord, {10, 80});
    // 10 slots at 10/s and 80 pictures/s: 81 pictures per run through it.
    for (size_t i = 1; i < host.times.size(); ++i) {
        const int32_t n = int32_t(i) - 1;
        EXPECT_NEAR(host.times[i], 20 + 10.0f * (n % 81) / 80, 1e-4) << n;
    }
}

TEST(PlayLoop, RealTimePlayFollowsTheClockAndEndsAtTheSelectionsEnd) {
    FakeHost host;
    host.sel = {10, 20};
    host.value = 15;
    host.tick = 50;  // each pass reads the clock twice: 100 ms a pass
    RunLoop(host, animation::kPlay);
    EXPECT_FLOAT_EQ(host.times.front(), 10.0f);
    EXPECT_GE(host.times.back(), 30.0f - 0.001f);
    EXPECT_TRUE(host.stoppedAtEnd);
    EXPECT_TRUE(host.written.empty());
}

TEST(PlayLoop, OnePictureStopsAfterTheWarmUpAtTheSelectionsStart) {
    FakeHost host;
    host.sel = {40, 20};
    host.value = 55;
    RunLoop(host, animation::kOnePicture);
    EXPECT_EQ(host.times, (std::vector<float>{40.0f, 40.0f}));
}

TEST(PlayLoop, GhostPlayStepsOneSlotAPassAndIgnoresRepeat) {
    FakeHost host;
    host.sel = animation::GhostWindow(50, 100, 5, 5);
    host.value = 45;
    host.repeat = true;
    RunLoop(host, animation::kGhost);
    std::vector<float> expected{45};
    for (int s = 45; s <= 55; ++s) expected.push_back(float(s));
    EXPECT_EQ(host.times, expected);
    EXPECT_EQ(host.accumulations, 1);
    EXPECT_EQ(host.restores, host.yields);
}

TEST(PlayLoop, AStopDuringTheYieldWritesNothingMore) {
    // Stopped in the warm-up, and in the yield of the third written pass.
    for (auto [stopAt, written] : {std::pair{1, 0}, std::pair{4, 2}}) {
        FakeHost host;
        host.stopAfterYields = stopAt;
        RunLoop(host, animation::kRecord, {15, 15});
        EXPECT_EQ(host.written.size(), size_t(written)) << stopAt;
        EXPECT_FALSE(host.stoppedAtEnd);
    }
}

TEST(PlayLoop, AValueOutsideTheSelectionWidensItAfterTheStartWasRead) {
    FakeHost host;
    host.sel = {20, 10};
    host.value = 60;
    RunLoop(host, animation::kRecord, {10, 10});
    // From slot 20 to the end of the whole range: 8 s at 10 fps.
    EXPECT_EQ(host.framesPerPass, 81);
    EXPECT_FLOAT_EQ(host.times.back(), 100.0f);
}

TEST(PlayLoop, AFailedSetUpOrPassStillRunsTheClosingStepsAndThrowsOn) {
    struct Case {
        int32_t mode;
        const char* failIn;
        int failAtCall;
        int restores;  // ghost looks taken back
    };
    for (const Case& c :
         {Case{animation::kPlay, "BeginRun", 1, 0}, Case{animation::kPlay, "ShowTime", 3, 0},
          Case{animation::kGhost, "ShowTime", 3, 3},
          Case{animation::kRecord, "WriteFrame", 2, 0}}) {
        FakeHost host;
        host.failIn = c.failIn;
        host.failAtCall = c.failAtCall;
        host.value = 50;
        bool playing = false;
        host.playing = &playing;
        EXPECT_THROW(animation::PlayAnimation(c.mode, host, playing, {15, 15}), std::runtime_error)
            << c.failIn;
        EXPECT_EQ(host.ended, 1) << c.failIn;
        EXPECT_FALSE(playing) << c.failIn;
        EXPECT_FALSE(host.stoppedAtEnd) << c.failIn;
        EXPECT_EQ(host.restores, c.restores) << c.failIn;
    }
}

}  // namespace
