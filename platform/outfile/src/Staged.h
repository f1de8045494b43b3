// Staged files: their names, the lock a live writer holds on each, and the
// removal of those whose writer has ended.
#pragma once

#include <cstddef>
#include <string>

namespace outfile::staged {

// Creates a new staged file in the folder `dirfd` under a short name of its
// own, no longer than `room` bytes (four at least), opened for reading and
// writing with `flags` where the system takes them (`flagsTaken`), and holds
// its lock. The descriptor, or -1 with errno set.
int Create(int dirfd, size_t room, int flags, std::string& name, bool& flagsTaken);

// The name is a staged file's (or a journal's beside one).
bool IsStagedName(const std::string& name);

// Removes what writers that have ended left in the folder `dirfd`.
void Sweep(int dirfd);

}  // namespace outfile::staged
