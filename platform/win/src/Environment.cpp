/*
 * Reads and changes the process environment, refusing an empty name or one with "=" before the C
 * library sees it.
 */
#include "win/Environment.h"

#include <cstdlib>

namespace win {

namespace {
bool ValidName(const std::string& name) {
    return !name.empty() && name.find('=') == std::string::npos;
}
}  // namespace

std::optional<std::string> GetEnv(const std::string& name) {
    if (!ValidName(name)) return std::nullopt;
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

// An unset variable, an empty one and a refused name all give an empty string here; GetEnv tells
// unset from empty.
std::string Environ(const std::string& name) {
    return GetEnv(name).value_or(std::string());
}

bool SetEnv(const std::string& name, const std::string& value) {
    return ValidName(name) && setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool UnsetEnv(const std::string& name) {
    return ValidName(name) && unsetenv(name.c_str()) == 0;
}

}  // namespace win
