// The limits of the script call running on this thread, which long work done
// for that call keeps to: the call's time-out and its memory ceiling.
//
// The script engine installs its limits for the length of a call. Work that
// can take long or allocate much on a script's behalf polls the time-out
// between its steps and reserves what it is about to allocate; outside a
// script call both do nothing.
#pragma once

#include <cstddef>

namespace com {

class CallLimits {
public:
    // Raises the call's time-out error when its time is up.
    virtual void Poll() = 0;
    // Raises Out of memory (7) when `bytes` more would pass the call's ceiling.
    virtual void Reserve(size_t bytes) = 0;

protected:
    ~CallLimits() = default;
};

// Makes limits the current thread's for its lifetime (nullptr: none).
class CallLimitsScope {
public:
    explicit CallLimitsScope(CallLimits* limits);
    ~CallLimitsScope();
    CallLimitsScope(const CallLimitsScope&) = delete;
    CallLimitsScope& operator=(const CallLimitsScope&) = delete;

private:
    CallLimits* previous_;
    int stoppable_;
};

// Marks long work that may be stopped where it polls: only work that leaves
// its objects whole when a poll raises opens one.
class StoppableWork {
public:
    StoppableWork();
    ~StoppableWork();
    StoppableWork(const StoppableWork&) = delete;
    StoppableWork& operator=(const StoppableWork&) = delete;
};

// Holds off stopping for a step that must finish once begun (replacing what
// was just cleared, say), inside stoppable work.
class UnstoppableStep {
public:
    UnstoppableStep();
    ~UnstoppableStep();
    UnstoppableStep(const UnstoppableStep&) = delete;
    UnstoppableStep& operator=(const UnstoppableStep&) = delete;

private:
    int stoppable_;
};

// Raises the time-out inside stoppable work of a call whose time is up.
void PollCall();
// Raises Out of memory (7) when a call's ceiling would be passed by
// allocating `bytes` more: asked before the allocation is made.
void ReserveForCall(size_t bytes);

}  // namespace com
