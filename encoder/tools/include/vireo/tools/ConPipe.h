// conpipe: runs the program of its own name without the extension, with its
// arguments, and copies the child's standard output and standard error (one
// pipe, so their order is kept) to its own standard output.
#pragma once

#include <string>

namespace conpipe {

// The child's path for the launcher invoked as `self`: the path without the
// extension of its file-name part. Empty when the name has no extension (the
// launcher would start itself) or ends in ".exe" in any case.
std::string child_path(const std::string& self);

// Runs the launcher: the child is child_path() of the launcher's own file, so it lies
// beside it, whatever PATH holds. Once the child has closed its output, returns the
// child's exit code (128 plus the signal when a signal ended it), or its own when it
// failed first; a name that gives no child is said on stderr with the usage (1).
int run(int argc, char** argv);

}  // namespace conpipe
