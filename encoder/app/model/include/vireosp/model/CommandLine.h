// The program's command-line words: files become jobs at the end of the list;
// options turn on verbose output, start the whole list (auto, batch), attach
// an audio file to the last job, read a control list or load a template.
#pragma once

#include <string>
#include <vector>

#include "vireosp/model/JobList.h"

namespace vireosp {

// Processes words[1..]; returns true when the Encode command is to be posted
// (once per call). Relative paths are taken in `folder`, the current one when
// it is empty: a second start hands over the folder it was started in.
bool process_command_line(JobList& list, const std::vector<std::string>& words,
                          const std::string& folder = {});

// A word that begins with "-", or with "/" and holds no further "/", unless
// it names an existing file and its letter is none of the options'.
bool is_option_word(const std::string& word);

// The uninstall switch: the only word after the program is "-uninstall" or
// "/uninstall" exactly.
bool is_uninstall_command(const std::vector<std::string>& words);

}  // namespace vireosp
