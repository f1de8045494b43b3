// The one paced loop that plays, records and previews the animation. It
// runs on the window thread and yields once per pass; whatever clears
// `playing` while it yields stops it at its next check. The host does the
// scene's, the views' and the controls' part; the loop owns the pacing.
#pragma once

#include "animation/AnimationTime.h"

#include <cstdint>
#include <string>

namespace animation {

enum PlayMode : int32_t {
    kPlay = 1,        // in the edit views, real time
    kFullScreen = 2,  // in the animation window, real time
    kRecord = 3,      // 1 / r seconds a pass, every pass written
    kOnePicture = 4,  // the first slot of the selection, once
    kGhost = 5,       // one slot a pass, the views accumulating
};

class PlayLoopHost {
public:
    virtual ~PlayLoopHost() = default;
    // A millisecond clock.
    virtual uint32_t Now() = 0;
    virtual int32_t SlotsPerSecond() = 0;
    virtual int32_t SliderValue() = 0;
    virtual Selection SliderSelection() = 0;
    // Sets the slider's value; its change handling runs before this returns.
    virtual void SetSliderValue(int32_t slot) = 0;
    // The slider's value and the selection rule, as the transport sets it.
    virtual void SetSliderTime(int32_t slot) = 0;
    virtual bool AutoRepeat() = 0;
    // Views, windows and controls made ready for the run, and put back;
    // EndRun also follows a set-up or a pass that failed.
    virtual void BeginRun(int32_t mode) = 0;
    virtual void EndRun(int32_t mode, bool stoppedAtEnd, int32_t start) = 0;
    // The scene at `time` slots, rendered, the time box showing `seconds`.
    virtual void ShowTime(int32_t mode, float time, const std::string& seconds) = 0;
    virtual void Status(const std::string& text) = 0;
    // Hands the window thread to the user's input.
    virtual void Yield() = 0;
    // After the ghost pass's yield, and after a failed ghost pass: every
    // item's own look back.
    virtual void RestoreGhostColours() {}
    // After the warm-up of a ghost play: the views keep what they draw.
    virtual void StartAccumulation() {}
    // Record mode: pass n of the N frames in one run through the range.
    virtual void WriteFrame(int32_t /*n*/, int32_t /*framesPerPass*/) {}
};

struct LoopOptions {
    int32_t fps = 15;  // frames per second of a recording
    int32_t rate = 0;  // pictures per second rendered in record mode; 0: fps
};

// Runs the loop in `mode` until `playing` is cleared; returns the number
// of passes after the warm-up. An error of the host ends the run through
// its closing steps and is thrown on.
int32_t PlayAnimation(int32_t mode, PlayLoopHost& host, bool& playing, const LoopOptions& options);

}  // namespace animation
