// What a plug-in does about a run that may take long or need much memory:
// it shows the program's progress window for long jobs, which Cancel,
// Escape or closing stop, and it weighs a result against the memory free.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dialogs {
class frmProgress;
}

namespace plugframe {

// "User interrupt occurred": the error a stopped run leaves with.
inline constexpr int32_t kInterrupted = 18;

// Bytes free for new work: the system's MemAvailable (/proc/meminfo), or
// 4 GiB when that cannot be read; or what SetAvailableMemory set.
uint64_t AvailableMemory();
// Puts a fixed figure in place of the system's (nullopt: the system's).
void SetAvailableMemory(std::optional<uint64_t> bytes);

// The progress window of one run, from construction to destruction; it
// appears once the run has taken half a second, so that short runs do not
// flash it. While it runs, modProgress::blnProgressActive is true.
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
    std::unique_ptr<dialogs::frmProgress> window_;
    int64_t total_;
    int64_t startedMs_;
};

}  // namespace plugframe
