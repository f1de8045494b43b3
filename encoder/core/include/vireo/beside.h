// New files beside their targets, for the core and the hosts that write a
// file whole and then rename it over the old one.
#pragma once

#include <cstddef>
#include <string>

namespace vireo {

// The file a chain of symbolic links at `path` leads to (the path itself when
// it is no link), whether or not that file exists yet: a writer replaces that
// file in its own folder, and the link stays.
std::string link_target(const std::string& path);

// Creates a new file for writing in the folder of `target`, under a short
// hidden name of its own (".vf" and random letters), so that a target whose
// name is as long as the system allows still has one beside it. A path is
// made no longer than `longest` bytes: the name shrinks to fit, down to four
// bytes. `flags` are added to the open's; the file is opened close-on-exec.
// Returns its descriptor and sets `temp`, or -1 with errno set.
int create_beside(const std::string& target, std::string& temp, int flags = 0,
                  size_t longest = std::string::npos);

}  // namespace vireo
