// The user's own folders. The program folder is read-only at run time and
// shared by every user: what a user adds or changes goes to the user's data
// folder, beside the program's shipped defaults.
#pragma once

#include <string>

namespace win {

// "zintra" in $XDG_DATA_HOME, else ~/.local/share/zintra. Not made here.
std::string UserDataFolder();
// A path under UserDataFolder(), its folders made; empty when they cannot
// be made.
std::string UserDataPath(const std::string& relative);
// Where file dialogs start before the user has picked a folder: the user's
// documents folder, else the home folder.
std::string DocumentsFolder();

}  // namespace win
