// What a plug-in does about a run that may take long or need much memory:
// it shows the program's progress window for long jobs, which Cancel,
// Escape or closing stop, and it weighs a result against the memory free.
#pragma once

#include <dialogs/ProgressRun.h>

#include <cstdint>
#include <optional>

namespace plugframe {

using dialogs::kInterrupted;
using dialogs::ProgressRun;

// Bytes free for new work: the system's MemAvailable (/proc/meminfo), or
// 4 GiB when that cannot be read; or what SetAvailableMemory set.
uint64_t AvailableMemory();
// Puts a fixed figure in place of the system's (nullopt: the system's).
void SetAvailableMemory(std::optional<uint64_t> bytes);

}  // namespace plugframe
