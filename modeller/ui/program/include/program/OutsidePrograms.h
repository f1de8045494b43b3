// Where the outside programs the modeller runs are installed, read from the
// registry's registered open commands.
#pragma once

#include <win/Registry.h>

#include <string>
#include <string_view>

namespace program::modMain {

// The text between the first two double quotes when it has three characters
// or more; else "".
std::string FirstQuotedText(std::string_view value);
// The POV-Ray program from its registered open command.
std::string PovRayPathFromCommand(std::string_view value);
std::string GetPOVRayPath();
std::string GetTrainSimulatorPath();
// The default (empty name) or named value of a key as text; false and ""
// when the key or value cannot be read or is longer than 1024 bytes.
bool QueryValue(win::Hive root, const std::string& key, const std::string& valueName,
                std::string& text);

}  // namespace program::modMain
