// The plug-in remover: asks, removes the plug-in's files from its own
// installation folder and the product's keys.
#pragma once

#include <string>

namespace remover {

// `program_folder` is the folder the remover lies in. Message boxes go through
// the prompt service. Returns the exit code (0).
int run(const std::string& program_folder);

}  // namespace remover
