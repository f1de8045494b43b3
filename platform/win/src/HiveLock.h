// The lock beside a hive's file: QLockFile's, where a lock its writer left
// without its process number (killed between making the file and writing
// it) stops holding the store once it is older than any write takes,
// rather than after QLockFile's 30 seconds.
#pragma once

#include <QLockFile>

#include <string>

namespace win::detail {

// Takes `lock`, the lock at `path`, waiting at most `timeoutMs` for a
// holder. False with lock.error() (and errno) when it cannot be taken.
bool TakeHiveLock(QLockFile& lock, const std::string& path, int timeoutMs);

// Removes the lock at `path` when no writer holds it: a regular file that
// holds no process number QLockFile can read, or that cannot be read, older
// than a second and not held open by a writer. True when it was removed.
bool RemoveDeadHiveLock(const std::string& path);

}  // namespace win::detail
