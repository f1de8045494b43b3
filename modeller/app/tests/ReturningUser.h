// The settings store of a user who has run the program before, for the
// journeys that start the program as a process of its own: no first-run
// checks, tips or recovery questions.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace journey {

// Written under `configHome`, the program's XDG_CONFIG_HOME; `more` adds
// settings of the section "Application" (key, value).
inline void WriteReturningUserSettings(
    const std::string& configHome,
    const std::vector<std::pair<std::string, std::string>>& more = {}) {
    std::filesystem::create_directories(configHome + "/zintra/registry");
    std::ofstream ini(configHome + "/zintra/registry/HKEY_CURRENT_USER.ini");
    const std::string key = "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\";
    ini << "[Software]\n"
        << key << "601ValidSystem=1\n"
        << key << "CompatibilityMode=0\n"
        << key << "LoadComplete=1\n"
        << key << "TipOfTheDay=0\n";
    for (const auto& [name, value] : more) ini << key << name << "=" << value << "\n";
}

}  // namespace journey
