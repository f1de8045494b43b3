// For tests that need something from outside the suite: a program (ffmpeg,
// sox, povray, assimp, convert…), a package's files, a processor feature or
// an OpenGL context. Where it is missing the test (or one check of it) is
// skipped, but under CI=true it fails: a CI machine without it would
// otherwise pass having tested nothing of it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace com::testing {

inline bool UnderCI() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

// Whether `program` is an executable on the PATH (or, with a slash, there).
inline bool HaveTool(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path) return false;
    for (std::string_view rest = path;;) {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        const std::string file = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// For a check the test does only where `available` holds. Under CI=true
// its absence fails the test, which goes on without the check.
inline bool AvailableForCheck(bool available, const std::string& what) {
    if (!available && UnderCI()) ADD_FAILURE() << what << " is missing (CI=true)";
    return available;
}

// The same for a check that needs `program` on the PATH.
inline bool HaveToolForCheck(const std::string& program) {
    return AvailableForCheck(HaveTool(program), program);
}

}  // namespace com::testing

// In a test body: goes on only where `available` holds; otherwise skips, or
// under CI=true fails, naming `what` is missing.
#define REQUIRE_OUTSIDE(available, what)                                                \
    do {                                                                                \
        if (!(available)) {                                                             \
            if (::com::testing::UnderCI()) FAIL() << (what) << " is missing (CI=true)"; \
            GTEST_SKIP() << (what) << " is missing";                                    \
        }                                                                               \
    } while (false)

// In a test body: goes on only where the program is on the PATH.
#define REQUIRE_TOOL(program) REQUIRE_OUTSIDE(::com::testing::HaveTool(program), program)
