// Libraries tried by the checker program (trylib), each in a fresh process of
// its own process group that holds nothing of the program but the answer
// pipe, many side by side.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace com {

struct TrialRequest {
    std::string path;
    const char* symbol = nullptr;  // the int32_t to read, or none
};

struct TrialOutcome {
    enum class End {
        Answered,     // the checker answered
        Ended,        // the process ended without a whole answer
        TimedOut,     // no end by the time limit
        LeftProcess,  // loading the library started a process that lives on
        Garbled,      // more or other than the checker's answer reached the pipe
        NoChild,      // no checker could be started
    };
    End ending = End::NoChild;
    std::string said;  // the answer line without its end, when Answered
    std::string how;   // "SIGSEGV", "exit 127", "no end after 10 s", or why no child
};

// Tries every request, up to a few at a time; outcomes in request order. At
// the end of each trial its whole process group is killed.
std::vector<TrialOutcome> RunTrials(const std::vector<TrialRequest>& requests,
                                    std::chrono::milliseconds limit);

// Where the checker program is: beside the running program, else beside this
// library; "" when neither holds it.
std::string CheckerPath();

}  // namespace com
