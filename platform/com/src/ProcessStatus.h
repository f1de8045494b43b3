// What the kernel's status file of this process tells of the state a
// library's code may change, in one read: the file creation mask and which
// signals are ignored and which have a handler. Asking for each signal's
// handling takes a call a signal, and the mask cannot be read otherwise
// without setting it meanwhile.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace com::status {

struct Status {
    mode_t umask = 0;
    bool haveUmask = false;  // since Linux 4.7
    // Bit n - 1 for signal n.
    uint64_t ignored = 0;
    uint64_t caught = 0;
};

// This process's status now; nothing where the file cannot be read or does
// not say (no /proc, a main thread that has ended).
std::optional<Status> Read();

// The status text parsed, for the process `pid`; nothing when it is another
// process's or lacks the signals' lines.
std::optional<Status> Parse(const char* text, pid_t pid);

}  // namespace com::status
