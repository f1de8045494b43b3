// The file dialogs of encoder control lists, for every command that chooses
// a list to save or to open.
#pragma once

#include <string>

namespace vireosp {

// A save dialog that asks before replacing an existing file (its No goes
// back to the dialog), starting at `current`; the chosen path, empty when
// cancelled.
std::string choose_control_list_to_save(const std::string& current);
// An open dialog of existing files only; the chosen path, empty when cancelled.
std::string choose_control_list_to_open();

}  // namespace vireosp
