// A small file system of its own for the journeys that fill a disk: the
// home or a folder of the user's, mounted while it lives (root only).
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <win/testing/SmallDisk.h>

namespace journey {

// The system's words for a full disk.
inline const std::string kDiskFull = std::strerror(ENOSPC);

struct SmallDisk {
    SmallDisk(const std::string& path, const char* size) : path(path) {
        std::filesystem::create_directories(path);
        mounted = win::testing::MountSmallDisk(path, size, undo).empty();
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Fills what is left, to the last page; Empty() gives the room back.
    bool Fill() const {
        win::testing::LeaveFree(path, 0);
        return std::filesystem::exists(path + "/filler") && win::testing::FreeBytes(path) == 0;
    }
    void Empty() const { std::filesystem::remove(path + "/filler"); }
    // Names in it that start like a staged file's.
    std::vector<std::string> Staged() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.path().filename().string().rfind(".~z", 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }
    std::string path;
    bool mounted = false;

private:
    std::shared_ptr<void> undo;
};

}  // namespace journey
