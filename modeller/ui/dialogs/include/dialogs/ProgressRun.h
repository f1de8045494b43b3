// The progress window of a job that holds the program's thread and may take
// long: it appears once the job has taken half a second, so that short jobs
// do not flash it, and Cancel, Escape or closing it stop the job.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dialogs {

class frmProgress;

// "User interrupt occurred": the error a stopped job leaves with.
inline constexpr int32_t kInterrupted = 18;

// One job's window, from construction to destruction. While it runs,
// modProgress::blnProgressActive is true.
class ProgressRun {
public:
    ProgressRun(const std::string& caption, int64_t total);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // Shows done of the total and lets the window take its events; raises
    // kInterrupted once the window was cancelled or closed.
    void Step(int64_t done);

private:
    std::unique_ptr<frmProgress> window_;
    int64_t total_;
    int64_t startedMs_;
};

}  // namespace dialogs
