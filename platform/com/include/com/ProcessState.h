// What a library's code may change of the whole process as it loads or is
// called, kept for the program: its exit in a forked copy and the limits,
// signal mask and working folder it leaves behind.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace com {

// From here on a copy of this process made by fork ends at once with its
// status when it calls exit, instead of running the program's exit handlers
// (a library's, Qt's), which wait for threads and locks the fork did not
// copy. Called once, early in the program's start; the process itself still
// exits as before.
void EndForkedCopiesAtExit();

// While one lives, the process's resource limits, the calling thread's
// signal mask, the working folder, the file creation mask and the
// environment variables that lead to the user's settings are those it found:
// what a library's code changed meanwhile (its constructors, its entry, a
// call into it) is put back at its end, and the file is named on the
// program's error output.
class KeptProcessState {
public:
    explicit KeptProcessState(std::string file);
    ~KeptProcessState();
    KeptProcessState(const KeptProcessState&) = delete;
    KeptProcessState& operator=(const KeptProcessState&) = delete;

    // Puts back what changed since it was made; what that was, in words ("the
    // limit on open files"), each followed by " (not put back)" when the
    // process may not have it again (a hard limit lowered).
    std::vector<std::string> PutBack();

private:
    std::string file_;
    struct rlimit limits_[RLIM_NLIMITS];
    bool haveLimit_[RLIM_NLIMITS];
    sigset_t mask_;
    bool haveMask_ = false;
    std::string folder_;
    int folderFd_ = -1;
    dev_t folderDev_ = 0;
    ino_t folderIno_ = 0;
    mode_t umask_ = 0;
    std::vector<std::optional<std::string>> environment_;
};

}  // namespace com
