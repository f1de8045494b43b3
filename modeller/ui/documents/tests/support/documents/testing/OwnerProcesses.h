// Processes that stand for the owner of a working copy: one that has ended,
// one that runs, one that holds the owner file's lock, another program that
// works on its copy; and the record a program that ended leaves beside its
// copy.
#pragma once

#include "documents/WorkingCopyOwner.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

namespace documents::testing {

// A process of this system that has ended and been reaped.
inline long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return long(child);
}

// A child that runs until this goes; with a file, it holds a record lock on
// all of it meanwhile.
class RunningProcess {
public:
    explicit RunningProcess(const std::string& lockedFile = {})
        : RunningProcess([&lockedFile] {
              if (lockedFile.empty()) return true;
              const int fd = ::open(lockedFile.c_str(), O_RDWR);
              struct flock whole {};
              whole.l_type = F_WRLCK;
              whole.l_whence = SEEK_SET;
              return fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0;
          }) {}
    // A child that runs `setUp` first, and is ready when it answers true.
    explicit RunningProcess(const std::function<bool()>& setUp) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (!setUp()) ::_exit(1);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char done = 0;
        held_ = ::read(ready[0], &done, 1) == 1;
        ::close(ready[0]);
    }
    ~RunningProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    long Pid() const { return long(pid_); }
    // It runs (and holds its lock, when it took one).
    bool Ready() const { return pid_ > 0 && held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// Another program that works on `workingCopy` (an existing file) until it
// goes; with `locksRefused` on a file system that takes no lock.
inline std::unique_ptr<RunningProcess> ProgramOn(const std::string& workingCopy,
                                                 bool locksRefused) {
    return std::make_unique<RunningProcess>([&] {
        if (locksRefused) SetOwnerLockCall([](int, int, struct flock*) { return ENOLCK; });
        // Held until the process ends.
        return WorkingCopyOwner::Claim(workingCopy, nullptr).release() != nullptr;
    });
}

// The owner record a program of this system leaves when it ends abnormally.
inline void LeaveOwnerGone(const std::string& workingCopy) {
    OwnerRecord gone = ThisProcess();
    gone.pid = EndedProcess();
    gone.locked = true;
    WriteOwnerRecord(workingCopy, gone, nullptr);
}

}  // namespace documents::testing
