// What a thread does while a pipe it writes is full and its reader takes
// nothing: a window keeps answering and offers to stop, a worker looks at its
// stop flag. Without a waiter the write waits as a plain write would.
#pragma once

#include <functional>
#include <string>

namespace outfile {

// Called on the writing thread about every 100 ms while a write to a pipe
// waits, with the name the user gave; false gives the write up (ECANCELED).
using PipeWaiter = std::function<bool(const std::string& name)>;

// The calling thread's waiter while this lives; the one before comes back after.
class PipeWaitScope {
public:
    explicit PipeWaitScope(PipeWaiter waiter);
    ~PipeWaitScope();
    PipeWaitScope(const PipeWaitScope&) = delete;
    PipeWaitScope& operator=(const PipeWaitScope&) = delete;

private:
    PipeWaiter previous_;
};

// The calling thread's waiter, or an empty one.
const PipeWaiter& CurrentPipeWaiter();

}  // namespace outfile
