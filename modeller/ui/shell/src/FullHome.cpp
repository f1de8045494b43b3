/*
 * Measures the room on a folder's disk, words the refusal of a start for want of it, and
 * recognises errors that mean a full disk. A count from FreeRoom, including its -1 for unknown,
 * can go straight into FullHomeWords.
 */
#include "FullHome.h"

#include <com/Error.h>
#include <com/MessageText.h>

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace shell {

intmax_t FreeRoom(const std::string& folder) {
    std::filesystem::path at(folder);
    struct statvfs disk {};
    // The cache folder may not be made yet: its disk is its parent's.
    while (::statvfs(at.c_str(), &disk) != 0) {
        // Only a missing path climbs to its parent; any other error gives -1. The root is its own
        // parent, which ends the loop.
        if (errno != ENOENT || !at.has_parent_path() || at.parent_path() == at) return -1;
        at = at.parent_path();
    }
    return intmax_t(disk.f_bavail) * intmax_t(disk.f_frsize);
}

std::string FullHomeWords(const std::string& folder, intmax_t free) {
    const auto kb = [](intmax_t bytes) {
        constexpr intmax_t mb = 1024 * 1024;
        // Whole megabytes are shown as MB, all else as KB rounded up: 1048576 gives "1 MB" and
        // 1500 gives "2 KB".
        return bytes >= mb && bytes % mb == 0 ? std::to_string(bytes / mb) + " MB"
                                              : std::to_string((bytes + 1023) / 1024) + " KB";
    };
    std::string words = "Zintra cannot start: the disk of its working folder " +
                        com::DisplayPath(folder) + " is full";
    if (free >= 0) words += " (" + kb(free) + " free)";
    return words + ". Zintra keeps the scene it works on there and needs at least " +
           kb(intmax_t(kStartRoom)) +
           " free on that disk. Free some room on it (in your home folder), then start Zintra "
           "again.";
}

bool IsFullDisk(const com::Error& e) {
    // The file layer's "disk full", the database's, or either's words passed
    // on under another number.
    constexpr int32_t kDiskFull = 61, kDatabaseDiskFull = 3026;
    if (e.Number() == kDiskFull || e.Number() == kDatabaseDiskFull) return true;
    const std::string& text = e.Description();
    // strerror's text follows the locale, so this matches only words made under the same one.
    return text.find(std::strerror(ENOSPC)) != std::string::npos ||
           text.find("Not enough space on disk") != std::string::npos;
}

}  // namespace shell
