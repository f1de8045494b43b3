// Running an outside program and waiting for it to end.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace win {

struct ShellOptions {
    // Set to true (from another thread or from `whileWaiting`) to end the program.
    const std::atomic<bool>* cancel = nullptr;
    // Ends the program when it runs longer.
    std::optional<std::chrono::milliseconds> timeout;
    // Called about every 20 ms while waiting, e.g. to keep a window responsive.
    std::function<void()> whileWaiting;
    std::string workingFolder;                                     // empty: the current one
    std::vector<std::pair<std::string, std::string>> environment;  // added to ours
};

struct ShellResult {
    bool started = false;
    int exitCode = -1;  // the exit status; -1 when a signal ended the program
    int signal = 0;     // the signal that ended it, if one did
    bool cancelled = false;
    bool timedOut = false;
    std::string error;  // why it could not start
};

// Starts `program` (looked up in PATH when it has no "/") with `args` as its
// arguments, each passed whole (no shell), and waits for it. A cancel or a
// timeout ends the program and everything it started (SIGTERM, then SIGKILL
// after half a second). A program that cannot be started gives started =
// false and an error beginning "could not start".
ShellResult ShellAndWait(const std::string& program, const std::vector<std::string>& args,
                         const ShellOptions& options = {});

}  // namespace win
