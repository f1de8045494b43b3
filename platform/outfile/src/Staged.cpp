#include "Staged.h"

#include "outfile/Output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

namespace outfile::staged {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandom = 8;
// What SQLite puts beside a database it writes.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

std::string RandomLetters(size_t count) {
    static std::mutex m;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(m);
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string s;
    for (size_t i = 0; i < count; ++i) s += kLetters[pick(engine)];
    return s;
}

// One byte far past any content, so that a by-name writer's own locks (SQLite's
// lie at 1 GiB) never meet it. An open file description's lock: it stays while
// this descriptor is open, whatever other descriptors of the file close.
bool Lock(int fd) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = off_t(1) << 62;
    l.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// The staged name a directory entry is or lies beside, or empty.
std::string StagedBase(const std::string& entry) {
    const size_t full = kStagedPrefix.size() + kRandom;
    if (entry.size() < full || entry.compare(0, kStagedPrefix.size(), kStagedPrefix) != 0)
        return {};
    for (size_t i = kStagedPrefix.size(); i < full; ++i)
        if (std::strchr(kLetters, entry[i]) == nullptr || entry[i] == '\0') return {};
    const std::string rest = entry.substr(full);
    if (rest.empty()) return entry;
    for (const char* c : kCompanions)
        if (rest == c) return entry.substr(0, full);
    return {};
}

bool Mine(int dirfd, const std::string& name) {
    struct stat st;
    return ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

}  // namespace

bool IsStagedName(const std::string& name) {
    return !StagedBase(name).empty();
}

int Create(int dirfd, size_t room, int flags, std::string& name, bool& flagsTaken) {
    if (room < 4) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const size_t full = kStagedPrefix.size() + kRandom;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = room >= full ? std::string(kStagedPrefix) + RandomLetters(kRandom)
                            : "." + RandomLetters(room - 1);
        flagsTaken = flags != 0;
        int fd = ::openat(dirfd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | flags, 0600);
        if (fd < 0 && flags != 0 && errno == EINVAL) {
            flagsTaken = false;
            fd = ::openat(dirfd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A sweep may have taken the file between its creation and the lock:
        // then the name is no longer this file, and another is made.
        struct stat mine, named;
        if (Lock(fd) && ::fstat(fd, &mine) == 0 &&
            ::fstatat(dirfd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void Sweep(int dirfd) {
    const int listing = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    std::vector<std::string> bases, companions;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        const std::string base = StagedBase(entry);
        if (base.empty()) continue;
        (base == entry ? bases : companions).push_back(entry);
    }
    for (const std::string& base : bases) {
        if (!Mine(dirfd, base)) continue;
        const int fd = ::openat(dirfd, base.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A live writer holds the lock; one that ended has let it go.
        if (Lock(fd)) ::unlinkat(dirfd, base.c_str(), 0);
        ::close(fd);
    }
    // A journal outlives its database only where the writer ended.
    for (const std::string& companion : companions) {
        struct stat st;
        const std::string base = StagedBase(companion);
        if (Mine(dirfd, companion) &&
            ::fstatat(dirfd, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            ::unlinkat(dirfd, companion.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace outfile::staged
