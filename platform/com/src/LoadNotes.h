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

// Whether the last start ended while it was loading this content of `path`.
bool EndedAtLastStart(const std::string& path, const std::string& stamp);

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
