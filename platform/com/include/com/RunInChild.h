// Some code can end the whole process and offers no way to catch it: a
// damaged library's loading or constructors, a reader that aborts on a
// damaged file. Such code runs in a program of its own, started fresh for
// the work: a fork of this threaded program could only make calls that are
// safe in a signal handler (a lock another thread held at the fork stays
// taken in the child).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace com {

struct ChildRun {
    enum class End {
        Finished,   // the program came to its end well (exit 0)
        Stopped,    // a signal or an exit of its own ended it
        OutOfTime,  // the limit passed first, and it was killed
        NoChild,    // no process could be started or followed
    };
    End Ending = End::NoChild;
    // What the program wrote to its output, when it finished: up to the
    // most asked for, and `Overflowed` when it wrote more.
    std::string Said;
    bool Overflowed = false;
    // How it stopped ("SIGSEGV", "exit 127", "no end after 10 s"), or why no
    // process could be started.
    std::string How;
    // Its wait status, once it ended by itself (Finished or Stopped).
    int Status = 0;
};

struct ChildProgram {
    std::string path;                    // the program's file
    std::vector<std::string> arguments;  // after its name
    int input = -1;                      // a descriptor it reads as its input; -1 for none
};

// Starts `program` in a process group of its own, its input `program.input`
// or nothing, its errors to nowhere, default signal handling and no other
// descriptor of this process, and collects what it writes to its output
// (up to `most` bytes). A positive `limit` kills it, with its group, when it
// has not ended by then.
ChildRun RunInChild(const ChildProgram& program, std::chrono::milliseconds limit,
                    size_t most = 4096);

// The program called `name` beside this program, or beside the library
// that holds `inside` (an address of its code); "" when neither has one.
std::string ProgramBeside(const char* name, const void* inside);

}  // namespace com
