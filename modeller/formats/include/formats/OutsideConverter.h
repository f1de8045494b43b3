// The outside converters of the Shockwave and flight-simulator exports:
// found through a setting, run in a private folder with an argument list,
// their result put in place of the user's file in one step.
#pragma once

#include <string>
#include <vector>

namespace formats::OutsideConverter {

// The program the setting (section "Application") names; without it the
// file of that name in the program's System folder.
std::string Configured(const std::string& setting, const std::string& file);
// An executable regular file named by a path (a bare name is never looked
// up in PATH).
bool Usable(const std::string& program);
// Runs the program in folder, events processed while it works; false when
// it could not be started.
bool Run(const std::string& program, const std::vector<std::string>& args,
         const std::string& folder);
// The result, a regular file, replaces target through a file beside it;
// false (why says it) when there is none or it cannot be copied, the
// target then as it was.
bool Place(const std::string& result, const std::string& target, std::string* why = nullptr);

}  // namespace formats::OutsideConverter
