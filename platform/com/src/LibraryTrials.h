// Libraries tried by the checker program (trylib), each in a fresh process
// that holds nothing of the program but the answer pipe, many side by side.
// The checker keeps each trial as its subreaper, so that nothing a trial
// starts outlives it, and this process stays as it was.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace com {

struct TrialRequest {
    std::string path;
    const char* symbol = nullptr;  // the int32_t to read, or none
    // The file name of the library, beside the checker, whose questions the
    // trial asks each object made (what the host asks as it lists them), or
    // none.
    const char* questions = nullptr;
};

struct TrialOutcome {
    enum class End {
        Answered,     // the checker answered
        Ended,        // the process ended without a whole answer
        EndedAtExit,  // the process answered, then its exit ended it otherwise
        Unsent,       // the process could not send its answer (`how`: why)
        TimedOut,     // no end by the time limit
        LeftProcess,  // loading the library started a process that lives on
        Garbled,      // more or other than the checker's answer reached the pipe
        NoChild,      // no checker could be started
        NotTried,     // the deadline came before a checker was free for it
    };
    End ending = End::NoChild;
    std::string said;  // the answer line without its end, when Answered
    std::string how;   // "SIGSEGV", "exit 127", "no end after 10 s", or why not tried
};

// Tries every request, many at a time, all within the one `limit` from now
// (and a little to end what they left); outcomes in request order.
std::vector<TrialOutcome> RunTrials(const std::vector<TrialRequest>& requests,
                                    std::chrono::milliseconds limit);

// Where the checker program is: beside the running program, else beside this
// library; "" when neither holds it.
std::string CheckerPath();

}  // namespace com
