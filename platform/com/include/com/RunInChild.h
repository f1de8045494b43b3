// Some code can end the whole process and offers no way to catch it: a
// damaged library's loading or constructors, a reader that aborts on a
// damaged file. Such code is tried first in a child process, and the
// program does it itself only once the child came through.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace com {

struct ChildRun {
    enum class End {
        Finished,  // the child came to the end of the work
        Stopped,   // a signal, an exit of its own or the time limit ended it first
        NoChild,   // no child could be made or followed
    };
    End Ending = End::NoChild;
    // What the work returned (up to 4 KiB), when it finished.
    std::string Said;
    // How it stopped ("SIGSEGV", "exit 127", "no end after 10 s"), or why no
    // child could be made.
    std::string How;
};

// Runs `work` in a forked child that writes nothing of its own (its output
// goes nowhere) and leaves by _exit, so that no buffer or exit handler of the
// program runs twice. A positive `limit` kills a child that has not ended by
// then.
ChildRun RunInChild(const std::function<std::string()>& work,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(0));

}  // namespace com
