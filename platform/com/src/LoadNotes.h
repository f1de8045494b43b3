// The note of the library the program is loading itself (see LoadNotes in
// com/CheckLibrary.h), for the registry that loads and the check that reads
// what the last start left.
#pragma once

#include <optional>
#include <string>

#include "com/CheckLibrary.h"

namespace com {

// What identifies one content of the file at `path` (CheckLibrary's stamp),
// or nothing when it cannot be read.
std::optional<std::string> FileStamp(const std::string& path);

// Why this content of `path` is left out for the way the last starts ended
// while loading it, or "": a start that ended of a crash in the load blames
// it at once, one that was killed there (no crash) only when the start
// before ended in the same load too.
std::string EndedInLoad(const std::string& path, const std::string& stamp);

// LibraryDamage of the file at `path`, checked once per content of the file
// in this process; `stamp` is the file's stamp when the caller has it.
std::string KnownDamage(const std::string& path, const std::optional<std::string>& stamp);
// Takes this content of `path` as one that passed LibraryDamage (a verdict
// kept from an earlier start says so).
void PassedDamage(const std::string& path, const std::string& stamp);

}  // namespace com
