// The plug-in's Japanese texts: its own dialogs and messages, beside the
// program's settings dialogs it shows. Installed into the host's application
// at start-up when the user's language is Japanese (or VIREOSP_LANG=ja), and
// taken out again at shut-down, before the library can be unloaded.
#pragma once

#include "win/Language.h"

namespace vireo_premiere {

win::TextTable japanese_texts();

// Installs the plug-in's and the program's Japanese texts when the user's
// language asks for it (or `force`) and a host application exists; true when
// they are installed.
bool install_texts(bool force = false);
void remove_texts();

}  // namespace vireo_premiere
