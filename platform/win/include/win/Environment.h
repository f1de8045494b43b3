// Environment variables.
#pragma once

#include <optional>
#include <string>

namespace win {

// The value, nullopt when the variable is not set.
std::optional<std::string> GetEnv(const std::string& name);
// VB's Environ: the value, empty when not set.
std::string Environ(const std::string& name);
// False for an invalid name (empty or with "="). Not safe while other threads
// read the environment.
bool SetEnv(const std::string& name, const std::string& value);
bool UnsetEnv(const std::string& name);

}  // namespace win
