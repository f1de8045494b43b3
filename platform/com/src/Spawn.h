// What the two starters of helper programs share: the checker's trials and
// the runs of a reader. Each starts a program fresh (never a fork of this
// threaded process) in a process group of its own, so that what it starts
// can be ended with it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace com {

// A pipe whose ends stand clear of the standard descriptors, which a
// started program's own would overwrite; false with errno set.
bool PipeClearOfStandard(int ends[2]);

// Starts `argv` (its first word the program's file, the list ending in
// nullptr) with `environment`: descriptor 0 is `input` (or /dev/null when
// it is -1), `pipe` becomes descriptor `pipeAs` (1 or above), every other
// standard descriptor is /dev/null, and no other descriptor of this process
// is passed on. Signals take their default handling with none blocked.
// Returns 0 and the process in `pid`, or the error number.
int SpawnInGroupOfItsOwn(const std::vector<char*>& argv, char* const* environment, int input,
                         int pipe, int pipeAs, pid_t* pid);

}  // namespace com
