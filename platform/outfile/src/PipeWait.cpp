/*
 * Keeps one waiter per thread: a scope swaps its own in and its end restores the previous, so
 * scopes must nest.
 */
#include "outfile/PipeWait.h"

#include <utility>

namespace outfile {

namespace {
thread_local PipeWaiter current;
}

PipeWaitScope::PipeWaitScope(PipeWaiter waiter)
    : previous_(std::exchange(current, std::move(waiter))) {}

PipeWaitScope::~PipeWaitScope() {
    current = std::move(previous_);
}

const PipeWaiter& CurrentPipeWaiter() {
    return current;
}

}  // namespace outfile
