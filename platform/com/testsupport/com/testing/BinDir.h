// For tests: the suite's program folder, found beside the folder of the test
// programs (build/tests and build/bin) when a test first asks. Found at run
// time rather than written into the tests, so that their objects are the same
// in every clone and a compiler cache shares them.
#pragma once

#include <filesystem>
#include <string>

namespace com::testing {

inline const char* BinDir() {
    static const std::string dir = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return (exe.parent_path().parent_path() / "bin").string();
    }();
    return dir.c_str();
}

}  // namespace com::testing
