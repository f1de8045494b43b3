// A small file system of its own for the journeys that fill a disk: the
// home or a folder of the user's, mounted while it lives (root only).
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace journey {

// The system's words for a full disk.
inline const std::string kDiskFull = std::strerror(ENOSPC);

struct SmallDisk {
    SmallDisk(const std::string& path, const char* size) : path(path) {
        std::filesystem::create_directories(path);
        mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0,
                          (std::string("size=") + size + ",mode=0755").c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Fills what is left, to the last page; Empty() gives the room back.
    bool Fill() const {
        const int fd =
            ::open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const std::string block(1 << 16, 'f');
        for (size_t size = block.size(); size >= 1; size /= 16)
            while (::write(fd, block.data(), size) == ssize_t(size)) {
            }
        ::close(fd);
        return true;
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
};

}  // namespace journey
