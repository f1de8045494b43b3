// The animation bar a transport's test hands it, over the fake clock whose
// slot, time and time box it shares: the slider's range and selection are
// fields the test sets; the slider's moves and the plays are recorded, the
// other requests counted; the play loop's changes to the window are fields
// that keep the last state asked for.
#pragma once

#include <program/AnimationBar.h>
#include <program/testing/FakeAnimationClock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace program::testing {

class FakeAnimationBar : public FakeAnimationClock, public AnimationBar {
public:
    int32_t slotsPerSecond = 10, maximum = 100, selStart = 0, selLength = 100;
    bool showsSelection = false, ghostPlaying = false;
    int32_t keyFrameButtonUpdates = 0, framePaths = 0, sceneMoves = 0;
    // Every slot SetSliderTime moved to, and every play's mode.
    std::vector<int32_t> sliderMoves, plays;
    bool autoRepeat = false, windowControlsEnabled = true, softwareDevices = false;
    int32_t meshesVisualMode = 0, viewCameraShows = 0, ghostLooks = 0, ghostRestores = 0;
    // Runs inside each play, while the loop would run.
    std::function<void(int32_t mode)> duringPlay;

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
    void MoveToSliderTime() override { ++sceneMoves; }
    std::string TimeBoxText() override { return shownTime; }
    void SetGhostPlaying(bool playing) override { ghostPlaying = playing; }
    bool PlayAnimation(int32_t mode) override {
        plays.push_back(mode);
        if (duringPlay) duringPlay(mode);
        return true;
    }
    void UpdateKeyFrameButtons(bool) override { ++keyFrameButtonUpdates; }
    void ShowActiveFramePath(bool) override { ++framePaths; }
    bool AutoRepeat() override { return autoRepeat; }
    void SetMeshesVisualMode(int32_t m) override { meshesVisualMode = m; }
    void SetWindowControlsEnabled(bool enabled) override { windowControlsEnabled = enabled; }
    void UseSoftwareDevices(bool software) override { softwareDevices = software; }
    void ShowViewCameras() override { ++viewCameraShows; }
    void ApplyGhostColours(float, uint32_t) override { ++ghostLooks; }
    void RestoreGhostColours() override { ++ghostRestores; }
};

}  // namespace program::testing
