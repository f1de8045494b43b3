#include "animation/Transport.h"

#include "animation/AnimationTime.h"
#include "animation/PlayLoop.h"

#include <program/AnimationClock.h>
#include <program/ApplicationSettings.h>
#include <program/DocumentSession.h>
#include <program/ViewsService.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <utility>

namespace animation {

Transport::Transport(program::AnimationClock& clock, program::ViewsService& views,
                     program::DocumentSession& document, std::string caption)
    : clock_(clock), views_(views), document_(document), caption_(std::move(caption)) {}

void Transport::ShowMoved() {
    util::EventSteps step(caption_);
    if (!step([&] { views_.ShowActiveFramePath(false); })) return;
    if (!step([&] { clock_.UpdateKeyFrameButtons(true); })) return;
    step([&] { views_.RenderViews(true); });
}

void Transport::Start() {
    document_.ClearUndoStacks();
    clock_.SetSliderTime(clock_.SliderSelStart());
    ShowMoved();
}

void Transport::End() {
    document_.ClearUndoStacks();
    clock_.SetSliderTime(clock_.SliderSelStart() + clock_.SliderSelLength());
    ShowMoved();
}

void Transport::StepForward() {
    const int32_t value = clock_.SliderValue();
    if (value >= clock_.SliderSelStart() + clock_.SliderSelLength()) return;
    document_.ClearUndoStacks();
    clock_.SetSliderTime(value + 1);
    ShowMoved();
}

void Transport::StepBack() {
    document_.ClearUndoStacks();
    const int32_t value = clock_.SliderValue();
    if (clock_.SliderSelStart() >= value) return;
    clock_.SetSliderTime(value - 1);
    ShowMoved();
}

void Transport::Play(int32_t mode) {
    document_.ClearUndoStacks();
    clock_.PlayAnimation(mode);
}

void Transport::Stop() {
    document_.ClearUndoStacks();
    clock_.RunningFlag() = false;
}

void Transport::PlayGhost() {
    clock_.SetGhostPlaying(true);
    // Set from the first step to the last, on every way out.
    struct Done {
        program::AnimationClock& clock;
        ~Done() { clock.SetGhostPlaying(false); }
    } done{clock_};
    util::EventSteps step(caption_);
    if (!step([&] {
            views_.ReleaseSelection(true, false);
            views_.RenderViews(true);
            document_.ClearUndoStacks();
        }))
        return;
    const bool shown = clock_.SliderShowsSelection();
    const int32_t value = clock_.SliderValue();
    const Selection before{clock_.SliderSelStart(), clock_.SliderSelLength()};
    const auto& settings = program::ApplicationSettings();
    clock_.ShowSliderSelection(true);
    const Selection ghost = GhostWindow(value, clock_.SliderMaximum(),
                                        settings.GhostPrecedingNumber, settings.GhostFollowingNumber);
    clock_.SetSliderSelection(ghost.SelStart, ghost.SelLength);
    if (!step([&] { clock_.SetSliderTime(ghost.SelStart); })) return;
    if (!step([&] { clock_.PlayAnimation(kGhost); })) return;
    clock_.ShowSliderSelection(shown);
    clock_.SetSliderSelection(before.SelStart, before.SelLength);
    if (!step([&] { clock_.SetSliderTime(value); })) return;
    step([&] { clock_.ApplyAnimationAtTime(false, true); });
}

void Transport::Reset(bool all) {
    util::EventSteps step(caption_);
    if (!step([&] { document_.ClearUndoStacks(); })) return;
    const char* question =
        all ? "This will reset all animation positions and orientations. Continue?"
            : "This will reset the active component's animation positions and orientations. "
              "Continue?";
    if (win::MsgBox(question, win::vbYesNo) == win::vbYes) {
        scene::clsSceneDataBase* scene = document_.Scene();
        if (!step([&] { clock_.SetSliderTime(0); })) return;
        if (scene && !step([&] {
                if (all) {
                    for (const auto& [key, frame] : scene->colFrames())
                        if (frame->rmfFrame != scene->rmfScene())
                            scene->ResetGroupAnimation(frame->rmfFrame->GetAppData() / 100);
                } else if (const auto active = views_.ActiveFrame()) {
                    scene->ResetGroupAnimation(active->GetAppData() / 100);
                }
            }))
            return;
        document_.SetChanged(true);
    }
    if (!step([&] { views_.ReleaseSelection(true, false); })) return;
    step([&] { views_.RenderViews(true); });
}

void Transport::StepTime(bool up) {
    const TimeBoxResult r = TimeBoxStep(clock_.TimeBoxText(), up, clock_.SlotsPerSecond(),
                                        clock_.SliderMaximum());
    clock_.ShowTime(r.text);
    clock_.SetSliderTime(r.slot);
    // The move shows the slot's own time; the box keeps the whole second.
    if (r.slot == clock_.SliderValue()) clock_.ShowTime(r.text);
}

void Transport::TimeBoxLeft() {
    const TimeBoxResult r =
        animation::TimeBoxLeft(clock_.TimeBoxText(), clock_.SlotsPerSecond(), clock_.SliderMaximum());
    clock_.SetSliderTime(r.slot);
    clock_.ShowTime(r.text);
}

}  // namespace animation
