/*
 * Passes progress calls to the installed sink, and drops them when there is none.
 * StatusBarProgress shows progress as a number in its view, where 0 means idle. A run needs
 * StartProgress, then as many StepProgress calls as were announced, then EndProgress; a break in
 * that order shows a numbered message.
 */
#include "util/modProgress.h"

#include "util/ErrorTrap.h"

#include <util/BuildSettings.h>

#include <win/Prompt.h>

namespace modProgress {

bool blnProgressActive = false;

namespace {

ProgressSink*& SinkSlot() {
    static ProgressSink* sink = nullptr;
    return sink;
}

void ShowFailure(int code) {
    win::MsgBox(ProgressFailureMessage(code), win::vbOKOnly);
}

}  // namespace

// The sink is not owned here and must outlive its use; the previous one is returned so that a
// caller can put it back.
ProgressSink* SetProgressSink(ProgressSink* sink) {
    ProgressSink* previous = SinkSlot();
    SinkSlot() = sink;
    return previous;
}

void StartProgress(const std::string& caption, int32_t steps, bool render) {
    if (auto* sink = SinkSlot()) sink->StartProgress(caption, steps, render);
}

void StepProgress(bool render) {
    if (auto* sink = SinkSlot()) sink->StepProgress(render);
}

void EndProgress() {
    if (auto* sink = SinkSlot()) sink->EndProgress();
}

// Code 0 means a start during a run, 1 a step too many and 2 an end before the last step.
std::string ProgressFailureMessage(int code) {
    return "Progress Bar Failure (" + std::to_string(code) +
           "). Please note what you were doing and contact Korvane at " +
           util::build::SupportAddress + ".";
}

void StatusBarProgress::StartProgress(const std::string& /*caption*/, int32_t steps, bool render) {
    // Each step on its own: one that fails is skipped and the next runs.
    com::ResumeNext([&] {
        if (view_.Value() != 0) ShowFailure(0);
    });
    com::ResumeNext([&] { view_.FocusMainWindow(); });
    com::ResumeNext([&] { view_.RepaintWindows(); });
    if (render) com::ResumeNext([&] { view_.RenderViews(true); });
    if (steps > 0) {
        // The value starts at 1, so four steps need a maximum of 5.
        com::ResumeNext([&] { view_.SetMax(static_cast<float>(steps) + 1); });
        com::ResumeNext([&] { view_.SetValue(1); });
        com::ResumeNext([&] { view_.SetBusyPointer(true); });
    }
}

void StatusBarProgress::StepProgress(bool render) {
    if (view_.Max() != view_.Value())
        view_.SetValue(view_.Value() + 1);
    else
        ShowFailure(1);
    if (render) view_.RenderViews(true);
}

void StatusBarProgress::EndProgress() {
    util::Trapped("modProgress", [&] {
        // Must come before the reset, which sets the value to 0.
        if (view_.Max() != view_.Value()) ShowFailure(2);
    });
    util::Trapped("modProgress", [&] {
        view_.SetValue(0);
        view_.SetBusyPointer(false);
    });
}

}  // namespace modProgress
