// The note of the library the program is loading itself (see LoadNotes in
// com/CheckLibrary.h), for the registry that loads and the check that reads
// what the last start left.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace com {

class LoadNotes;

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

// While one lives, the program is noted as loading the library at `path`;
// its end clears the note. A load inside another (a library's entry loading
// one more) is counted as the outer one's.
class LoadingLibrary {
public:
    explicit LoadingLibrary(const std::string& path);
    ~LoadingLibrary();
    LoadingLibrary(const LoadingLibrary&) = delete;
    LoadingLibrary& operator=(const LoadingLibrary&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    LoadNotes* noted_ = nullptr;
};

}  // namespace com
