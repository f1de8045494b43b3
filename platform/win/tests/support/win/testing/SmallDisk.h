// A small disk of a test's own, to fill up: a tmpfs mounted in a mount
// namespace of the test process and its children where it can be (root
// only).
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace win::testing {

// Mounts a tmpfs of `size` ("64k", other tmpfs options may follow after a
// comma: "3m,nr_inodes=8") at `folder`, undone when `undo` goes; why it
// cannot (not root), empty when mounted.
inline std::string MountSmallDisk(const std::string& folder, const std::string& size,
                                  std::shared_ptr<void>& undo) {
    if (::geteuid() != 0) return "needs root";
    // A process that runs threads already cannot leave its namespace: the
    // disk is mounted where others see it then, in the test's own folder.
    [[maybe_unused]] static const bool moved =
        ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("store-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("no tmpfs: ") + std::strerror(errno);
    undo =
        std::shared_ptr<void>(nullptr, [folder](void*) { ::umount2(folder.c_str(), MNT_DETACH); });
    return {};
}

// The bytes still free on the disk of `folder`.
inline unsigned long long FreeBytes(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return 0;
    return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
}

// Fills the disk of `folder` with the file `filler` in it until no more
// than `left` bytes are free.
inline void LeaveFree(const std::string& folder, unsigned long long left) {
    const int fd =
        ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(4096, 'f');
    while (FreeBytes(folder) > left && ::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

// Uses up the inodes of the disk of `folder` with empty files.
inline void FillInodes(const std::string& folder) {
    for (int i = 0;; ++i) {
        const int fd = ::open((folder + "/inode" + std::to_string(i)).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ::close(fd);
    }
}

}  // namespace win::testing
