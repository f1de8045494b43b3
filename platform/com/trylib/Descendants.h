// The processes a trial started, wherever they moved: a subreaper gets every
// descendant whose parent ends, whatever process group or session it is in.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace trylib {

// The processes whose parent is this one.
std::vector<pid_t> Children();

// Whether a process this one started (or one that came to it) still runs;
// those that ended are reaped.
bool LeftAProcess();

// Kills every child, and what they started in turn as it comes to this
// process, until none is left or `within` has passed (a process that cannot
// be killed at once, such as one in an uninterruptible wait, is left).
void EndDescendants(std::chrono::milliseconds within);

}  // namespace trylib
