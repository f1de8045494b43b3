// Staged files: their names, how a live writer's is told from a dead one's
// (the lock it holds, or where the system has no such lock, the writer named
// in the file's name), and the removal of those whose writer has ended.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace outfile::staged {

// Creates a new staged file in the folder `dirfd` under a name of its own, no
// longer than `room` bytes, with `mode` as a plain create's (the mask or the
// folder's default ACL apply), opened for reading and writing with `flags`
// where the system takes them (`flagsTaken`), and holds its lock where the
// system has one. The descriptor and its name, or -1 with errno set and
// nothing left in the folder.
int Create(int dirfd, size_t room, int flags, mode_t mode, std::string& name, bool& flagsTaken);

// The file `fd`, named `name` in its folder, is a staged file this routine
// made (the name says so, or a short name's mark).
bool IsStaged(int fd, const std::string& name);

// Takes a short name's mark off the file before it becomes the named one.
void Unmark(int fd);

// This process changed the folder `dirfd` (made, renamed or removed a name
// there): where the folder is told by its last change, that change is not
// taken for another folder's, so that it is not listed again.
void Touched(int dirfd);

// Removes what writers that have ended left in the folder `dirfd`: once a
// process for each folder, or every time where `always`.
void Sweep(int dirfd, bool always = false);

}  // namespace outfile::staged
