// The main window's animation bar as the animation feature's transport
// works it: the time slider's range and selection, the time box, the play
// loop over the selection, and the active item's key-frame buttons and path,
// and what a run of the play loop changes in the rest of the window.
// The main window answers it; windows without the bar (the edit views' own)
// answer the animation clock alone.
#pragma once

#include <cstdint>
#include <string>

namespace program {

class AnimationBar {
public:
    virtual ~AnimationBar() = default;

    // Slots of the slider per second of animation time.
    virtual int32_t SlotsPerSecond() = 0;
    // The slider's maximum and its selection (its minimum is always 0).
    virtual int32_t SliderMaximum() = 0;
    virtual int32_t SliderSelStart() = 0;
    virtual int32_t SliderSelLength() = 0;
    virtual void SetSliderSelection(int32_t selStart, int32_t selLength) = 0;
    // Whether the slider draws its selection.
    virtual bool SliderShowsSelection() = 0;
    virtual void ShowSliderSelection(bool shown) = 0;
    // Moves the slider to `slot`, kept within the range and the selection
    // rule; the time has moved when this returns.
    virtual void SetSliderTime(int32_t slot) = 0;
    // Puts the whole scene at the slider's slot again, as a move of the
    // slider does, the selection rule kept.
    virtual void MoveToSliderTime() = 0;
    // What the time box holds, typed or shown.
    virtual std::string TimeBoxText() = 0;
    // A ghost play runs: moves of the time leave the path, cameras and
    // layers as they are.
    virtual void SetGhostPlaying(bool playing) = 0;
    // Runs the play loop (1 play, 2 full screen, 5 ghost) over the slider's
    // selection, without anti-aliasing; returns when it has ended, false
    // when it failed (the error has been reported).
    virtual bool PlayAnimation(int32_t mode) = 0;
    // The key-frame buttons for the active item at the current time.
    virtual void UpdateKeyFrameButtons(bool enabled) = 0;
    // The active group's path of key frames, live while it is dragged.
    virtual void ShowActiveFramePath(bool live) = 0;

    // ---- what a run of the play loop changes ----
    // Whether the auto-repeat box is ticked.
    virtual bool AutoRepeat() = 0;
    // Every mesh drawn for play (1) or for editing again (0).
    virtual void SetMeshesVisualMode(int32_t mode) = 0;
    // The menus, the main and edit bands and the panels; off while the loop
    // runs, the animation bar left as it is.
    virtual void SetWindowControlsEnabled(bool enabled) = 0;
    // The views on the software device while the animation window renders
    // (their hardware device would hold the picture), their own after.
    virtual void UseSoftwareDevices(bool software) = 0;
    // The views' camera items moved to where the scene's cameras are now.
    virtual void ShowViewCameras() = 0;
    // The ghost look of every item at `time` (`ghost` an RGBA colour), and
    // every item's own look back.
    virtual void ApplyGhostColours(float time, uint32_t ghost) = 0;
    virtual void RestoreGhostColours() = 0;
};

}  // namespace program
