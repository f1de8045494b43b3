// For tests: a folder of their own under the system's temp folder, removed
// with everything in it when the object goes. mkdtemp names it, so tests that
// run side by side (CTest runs each case in a process of its own) never meet.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace com::testing {

// The temp folder for what a test hands to another user: the system's where
// every folder on the way to it lets others pass, the shared /tmp otherwise
// (a user's own TMPDIR may be closed to others, as a checkout may be).
inline std::filesystem::path TempBaseOthersCanPass() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (std::filesystem::path at = std::filesystem::absolute(base);; at = at.parent_path()) {
        struct stat info {};
        if (::stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return "/tmp";
        if (at == at.root_path()) return base;
    }
}

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "zintra-test",
                     const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temp folder from " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace com::testing
