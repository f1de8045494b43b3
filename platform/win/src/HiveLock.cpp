#include "HiveLock.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

namespace win::detail {

namespace {

// A write of the store takes milliseconds: a lock this old without its
// number has lost its writer.
constexpr long long kDeadAfterMs = 1000;

bool OlderThanAWrite(const struct stat& st) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long ageMs =
        (now.tv_sec - st.st_mtim.tv_sec) * 1000LL + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000LL;
    // A time ahead of the clock is as old as it is ahead, as QLockFile takes it.
    return std::llabs(ageMs) > kDeadAfterMs;
}

// Whether QLockFile reads a process number in the lock's first bytes: the
// first line, less its last character, a number above 0.
bool HoldsNumber(int fd) {
    char buffer[64];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    QByteArray line(buffer, n);
    const qsizetype end = line.indexOf('\n');
    line.truncate(end < 0 ? line.size() : end + 1);
    line.chop(1);
    bool ok = false;
    return line.toLongLong(&ok) > 0 && ok;
}

}  // namespace

bool RemoveDeadHiveLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        // One that cannot be read is never taken by QLockFile: it would hold
        // the store for good.
        return errno == EACCES && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               OlderThanAWrite(st) && ::unlink(path.c_str()) == 0;
    }
    bool removed = false;
    // A writer holds its lock's flock from just after making it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && OlderThanAWrite(st) && !HoldsNumber(fd) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat now {};
        removed = ::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
                  now.st_ino == st.st_ino && ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

bool TakeHiveLock(QLockFile& lock, const std::string& path, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::milliseconds(5);
    for (;;) {
        RemoveDeadHiveLock(path);
        // Takes one whose writer is gone at once.
        if (lock.tryLock(0)) return true;
        if (lock.error() != QLockFile::LockFailedError) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, until - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
}

}  // namespace win::detail
