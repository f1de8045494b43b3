// Progress of long actions: one StartProgress before, one StepProgress per
// step, one EndProgress after. Geometry and document code call the free
// functions; the main window installs the status-bar protocol behind them.
#pragma once

#include <cstdint>
#include <string>

namespace modProgress {

// True while a job that shows the separate progress window may go on; the
// window clears it when it closes and the job polls it.
extern bool blnProgressActive;

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void StartProgress(const std::string& caption, int32_t steps, bool render) = 0;
    virtual void StepProgress(bool render) = 0;
    virtual void EndProgress() = 0;
};

// Installs the sink the free functions report to (nullptr: none, the calls
// do nothing) and returns the one it replaces.
ProgressSink* SetProgressSink(ProgressSink* sink);

void StartProgress(const std::string& caption, int32_t steps, bool render);
void StepProgress(bool render);
void EndProgress();

// A progress display for one scope: started here, ended however the scope
// is left, so that a failing step leaves no bar counting.
class Scope {
public:
    Scope(const std::string& caption, int32_t steps, bool render) {
        StartProgress(caption, steps, render);
    }
    ~Scope() { EndProgress(); }
    void Step(bool render = false) { StepProgress(render); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// What the status-bar protocol needs of the main window.
class ProgressBarView {
public:
    virtual ~ProgressBarView() = default;
    virtual float Max() const = 0;
    virtual float Value() const = 0;
    virtual void SetMax(float max) = 0;
    virtual void SetValue(float value) = 0;
    virtual void SetBusyPointer(bool busy) = 0;
    // Focus to the main window, and its bars and panels painted now.
    virtual void FocusMainWindow() = 0;
    virtual void RepaintWindows() = 0;
    virtual void RenderViews(bool correctTranslucency) = 0;
};

// The text of a protocol failure message (0 start while running, 1 a step
// too many, 2 steps missing), ending with the support address and a full stop.
std::string ProgressFailureMessage(int code);

// The status-bar protocol: an action of n steps shows 1 to n + 1 of n + 1;
// a call out of order is reported in a message box and the action goes on.
class StatusBarProgress : public ProgressSink {
public:
    explicit StatusBarProgress(ProgressBarView& view) : view_(view) {}
    void StartProgress(const std::string& caption, int32_t steps, bool render) override;
    void StepProgress(bool render) override;
    void EndProgress() override;

private:
    ProgressBarView& view_;
};

}  // namespace modProgress
