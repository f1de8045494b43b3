// The animation clock a feature's test hands it: mode, time, the slider and
// the time box are fields the test sets; the requests are counted, the
// plays and the slider's moves recorded.
#pragma once

#include <program/AnimationClock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace program::testing {

class FakeAnimationClock : public AnimationClock {
public:
    int32_t mode = 0, slot = 0;
    float time = 0.0f;
    bool running = false;
    std::string shownTime;
    int32_t applied = 0, wholeRanges = 0, sliderShown = 0, stops = 0;
    int32_t slotsPerSecond = 10, maximum = 100, selStart = 0, selLength = 100;
    bool showsSelection = false, ghostPlaying = false;
    int32_t keyFrameButtonUpdates = 0;
    // Every slot SetSliderTime moved to, and every play's mode.
    std::vector<int32_t> sliderMoves, plays;
    // Runs inside each play, while the loop would run.
    std::function<void(int32_t mode)> duringPlay;

    int32_t Mode() override { return mode; }
    int32_t CurrentMode() override { return mode; }
    void StopPlaying() override { ++stops; }
    void SetMode(int32_t m) override { mode = m; }
    float Time() const override { return time; }
    void SetTime(float t) override { time = t; }
    bool& RunningFlag() override { return running; }
    void ApplyAnimationAtTime(bool, bool) override { ++applied; }
    void ShowTime(const std::string& seconds) override { shownTime = seconds; }
    int32_t SliderValue() override { return slot; }
    void SetSliderValue(int32_t s) override { slot = s; }
    void SelectWholeSliderRange() override { ++wholeRanges; }
    void ShowTimeSlider() override { ++sliderShown; }
    int32_t SlotsPerSecond() override { return slotsPerSecond; }
    int32_t SliderMaximum() override { return maximum; }
    int32_t SliderSelStart() override { return selStart; }
    int32_t SliderSelLength() override { return selLength; }
    void SetSliderSelection(int32_t start, int32_t length) override {
        selStart = start, selLength = length;
    }
    bool SliderShowsSelection() override { return showsSelection; }
    void ShowSliderSelection(bool shown) override { showsSelection = shown; }
    // As the window's slider: kept within the range, and the time follows.
    void SetSliderTime(int32_t s) override {
        slot = std::clamp(s, 0, maximum);
        time = static_cast<float>(slot);
        sliderMoves.push_back(slot);
    }
    std::string TimeBoxText() override { return shownTime; }
    void SetGhostPlaying(bool playing) override { ghostPlaying = playing; }
    bool PlayAnimation(int32_t mode) override {
        plays.push_back(mode);
        if (duringPlay) duringPlay(mode);
        return true;
    }
    void UpdateKeyFrameButtons(bool) override { ++keyFrameButtonUpdates; }
};

}  // namespace program::testing
