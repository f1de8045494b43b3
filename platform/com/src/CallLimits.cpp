/*
 * Holds per thread the current call's limits and a count of open stoppable work; polling needs
 * both, reserving only the limits. Each scope restores what it saved, so scopes must close in
 * reverse order on their own thread.
 */
#include "com/CallLimits.h"

namespace com {

namespace {
thread_local CallLimits* current = nullptr;
thread_local int stoppable = 0;  // StoppableWork open within the current limits
}  // namespace

CallLimitsScope::CallLimitsScope(CallLimits* limits) : previous_(current), stoppable_(stoppable) {
    current = limits;
    // Work opened outside does not make the new limits' call stoppable.
    stoppable = 0;
}

CallLimitsScope::~CallLimitsScope() {
    current = previous_;
    stoppable = stoppable_;
}

StoppableWork::StoppableWork() {
    ++stoppable;
}
StoppableWork::~StoppableWork() {
    --stoppable;
}

UnstoppableStep::UnstoppableStep() : stoppable_(stoppable) {
    stoppable = 0;
}
UnstoppableStep::~UnstoppableStep() {
    stoppable = stoppable_;
}

void PollCall() {
    if (current && stoppable > 0) current->Poll();
}

void ReserveForCall(size_t bytes) {
    if (current) current->Reserve(bytes);
}

}  // namespace com
