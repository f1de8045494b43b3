// For tests that need an outside program: a missing one skips the test on a developer's
// machine and fails it under CI (CI=true), where it must be installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vireo::testing {

// True when `name` cannot be run (then the caller skips); under CI a failure is added too.
inline bool tool_missing(const char* name) {
    if (std::system((std::string(name) + " -version >/dev/null 2>&1").c_str()) == 0) return false;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") ADD_FAILURE() << name << " is needed";
    return true;
}

}  // namespace vireo::testing
