// What a library's code may change of the whole process as it loads or is
// called, kept for the program: its exit in a forked copy and the limits,
// signal handling, mask and working folder it leaves behind.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace com {

// From here on a copy of this process that calls exit ends at once with its
// status, instead of running the program's exit handlers (a library's,
// Qt's): a copy made by fork would wait for threads and locks the fork did
// not copy, one made by vfork (or a clone that shares the memory) would run
// the program's finalisers and flush its streams in the program's own
// memory. Called once, early in the program's start; the process itself
// still exits as before.
void EndForkedCopiesAtExit();

// Has a write past the limit on file size fail with its reason (EFBIG) in
// place of ending the program, by a handler that does nothing: unlike an
// ignored signal, a handled one takes its default again in every program
// this one starts, however it is started (QProcess, the desktop's opener).
void FailWritesPastFileSizeLimit();

// The file creation mask, read without setting it where the system tells it:
// another thread's file made meanwhile keeps the mask it should have.
mode_t CurrentUmask();

class Object;

// The file of the loaded library that holds the class of `object` (its table
// of virtual functions), for the keeper of a call into it; "" when none is
// found.
std::string LibraryOf(const Object& object);

// While one lives, the process's resource limits, its signal handling, the
// calling thread's signal mask, the working folder, the file creation mask
// and the environment variables that lead to the user's settings and data
// (HOME and every XDG_ one) or set its locale (LANG, LANGUAGE and every LC_
// one) are those it found: what a library's code changed meanwhile (its
// constructors, its entry, a call into it) is put back at its end, and the
// file is named on the program's error output.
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

    // Why the library is refused, as its trial refuses it, when it lowered
    // a hard limit since this was made, which a process without the right to
    // cannot raise again; "" otherwise.
    std::string Refusal() const;

    // Puts back what changed and names the file, as its end does: for one
    // keeper that spans several calls into a library, after each of them.
    // The state is then taken once for all the calls, and an end that
    // follows this has nothing left to check.
    void AfterCall();

private:
    // The limits as the call left them, read once for Refusal and PutBack.
    void ReadLimitsAfter() const;

    std::string file_;
    struct rlimit limits_[RLIM_NLIMITS];
    bool haveLimit_[RLIM_NLIMITS];
    mutable struct rlimit after_[RLIM_NLIMITS];
    mutable bool haveAfter_[RLIM_NLIMITS];
    mutable bool readAfter_ = false;
    bool afterCall_ = false;
    struct sigaction actions_[NSIG];
    bool haveAction_[NSIG] = {};
    sigset_t mask_;
    bool haveMask_ = false;
    std::string folder_;
    bool haveFolder_ = false;
    dev_t folderDev_ = 0;
    ino_t folderIno_ = 0;
    mode_t umask_ = 0;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};

}  // namespace com
