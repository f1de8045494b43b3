// The plug-in remover: asks, removes the plug-in's files from its own
// installation folder and the product's keys.
#pragma once

#include <string>

#include "win/Language.h"

namespace remover {

// `program_folder` is the folder the remover lies in. Message boxes go through
// the prompt service. The records go only once every file they name is gone;
// returns the exit code: 0, or 1 when files were left (the box says which).
int run(const std::string& program_folder);

// The remover's Japanese texts, installed into the running application when
// the user's language is Japanese (or VIREOSP_LANG=ja) or `force`; true when
// installed.
win::TextTable japanese_texts();
bool install_texts(bool force = false);

}  // namespace remover
