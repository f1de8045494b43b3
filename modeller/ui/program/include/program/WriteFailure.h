// A command that writes the user's file and meets a file it cannot make or
// write (a folder the user may not write or that is not there, a name the
// system refuses, a full disk) tells the user in a box and ends there: the
// program and its scene go on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace com {
class Error;
}

namespace program {

inline constexpr const char* kExportFailed = "Export failed.";

// "The file P could not be written: why", P as messages show a path.
std::string CouldNotWrite(const std::string& path, const std::string& why);

// Whether `number` is an error of a file that cannot be made, written or
// found.
bool IsFileError(int32_t number);

// Whether `number` is an error of the document database's file: a full
// disk, a failing one, or one the user may not write.
bool IsDatabaseWriteError(int32_t number);

// The cause alone of such an error, for words that name the file
// themselves: a full disk as the system says it, else the reason that
// follows the file the database named (which may be a file it staged).
std::string DatabaseWriteCause(const com::Error& e);
// The same for any write error: the reason after the file its words name
// ("The file F could not be written: reason"), or its words as they are.
std::string WriteCause(const com::Error& e);

// Runs `write`. A file error it raises is shown as `lead` and the error's
// own words (which name the file and the reason), and the answer is false.
// Any other error reaches the caller.
bool WriteOrSay(const std::function<void()>& write, const std::string& lead = kExportFailed);

// As above for a write that builds a database at `path`: a database error
// of its file is shown as `lead` and CouldNotWrite(path, its cause).
bool WriteOrSay(const std::string& path, const std::function<void()>& write,
                const std::string& lead);

}  // namespace program
