// Undo IDs: the program-wide increasing counter that the editing viewports
// and the main window's commands draw from, so that each user command is one
// step of the undo stack and no two commands share an ID.
#pragma once

#include <cstdint>

namespace util {

// The millisecond tick count, or one more than the ID given last when the
// clock has not moved on since (two commands in one millisecond, or a clock
// that wrapped). Increasing in the wrapping 32-bit sense.
int32_t NextUndoID();

}  // namespace util
