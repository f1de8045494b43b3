#include "Staged.h"

#include "outfile/Output.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace outfile::staged {

namespace {

// A staged name: the prefix, one digit (base 36) giving the length of the
// body, the body, and nothing else or a journal's ending. The body is random
// letters, then where there is room "-" and the writer's pid and start (base
// 36), by which a writer on a system without its lock is still known.
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kRandom = 6;
constexpr size_t kLongestBody = 35;
// What SQLite puts beside a database it writes.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

int DigitValue(char c) {
    const char* p = c != '\0' ? std::strchr(kDigits, c) : nullptr;
    return p != nullptr ? int(p - kDigits) : -1;
}

std::string Base36(unsigned long long v) {
    std::string s;
    do s.insert(s.begin(), kDigits[v % 36]), v /= 36;
    while (v != 0);
    return s;
}

// The lock of the name engine and the lock of the folders swept.
std::mutex randomLock, sweptLock;

std::string RandomLetters(size_t count) {
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(randomLock);
    std::uniform_int_distribution<size_t> pick(0, sizeof kDigits - 2);
    std::string s;
    for (size_t i = 0; i < count; ++i) s += kDigits[pick(engine)];
    return s;
}

// A fork while another thread holds one of them leaves the child a free one.
const bool forkSafe = [] {
    pthread_atfork(
        [] {
            randomLock.lock();
            sweptLock.lock();
        },
        [] {
            sweptLock.unlock();
            randomLock.unlock();
        },
        [] {
            sweptLock.unlock();
            randomLock.unlock();
        });
    return true;
}();

// When the process started, in clock ticks since boot (field 22 of its
// stat); 0 where it cannot be read.
unsigned long long StartOf(const std::string& stat) {
    std::FILE* f = std::fopen(stat.c_str(), "re");
    if (f == nullptr) return 0;
    char line[1024];
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // The command name (field 2) may hold blanks and parentheses: count from its end.
    const char* p = std::strrchr(line, ')');
    if (p == nullptr) return 0;
    unsigned long long start = 0;
    // Fields 3 to 21 lie between.
    for (int field = 3; field <= 22 && p != nullptr; ++field) {
        p = std::strchr(p + 1, ' ');
        if (p != nullptr && field == 22) start = std::strtoull(p + 1, nullptr, 10);
    }
    return start;
}

// The body that names this writer: "-" pid "-" start; empty where its start is unknown.
std::string Writer() {
    const unsigned long long start = StartOf("/proc/self/stat");
    if (start == 0) return {};
    return "-" + Base36((unsigned long long)::getpid()) + "-" + Base36(start);
}

enum class Locked { Yes, Held, Unsupported, Failed };

// One byte far past any content, so that a by-name writer's own locks (SQLite's
// lie at 1 GiB) never meet it. An open file description's lock: it stays while
// this descriptor is open, whatever other descriptors of the file close.
Locked Lock(int fd) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = off_t(1) << 62;
    l.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &l) == 0) return Locked::Yes;
    // Kernels before these locks refuse the command; a network file system
    // without its lock service has none.
    if (errno == EINVAL || errno == ENOLCK) return Locked::Unsupported;
    if (errno == EAGAIN || errno == EACCES) return Locked::Held;
    return Locked::Failed;
}

struct Parsed {
    size_t length = 0;  // of the staged name itself, without a companion's ending
    unsigned long long pid = 0, start = 0;
};

bool Parse(const std::string& entry, Parsed& out) {
    const size_t head = kStagedPrefix.size();
    if (entry.size() < head + 2 || entry.compare(0, head, kStagedPrefix) != 0) return false;
    const int body = DigitValue(entry[head]);
    if (body < 1 || entry.size() < head + 1 + size_t(body)) return false;
    const std::string b = entry.substr(head + 1, size_t(body));
    // Random letters, or random letters, a pid and a start.
    const size_t first = b.find('-'),
                 second = first == std::string::npos ? first : b.find('-', first + 1);
    for (char c : b)
        if (c != '-' && DigitValue(c) < 0) return false;
    if (first != std::string::npos) {
        if (first == 0 || second == std::string::npos || second == first + 1 ||
            second + 1 == b.size() || b.find('-', second + 1) != std::string::npos)
            return false;
        out.pid = std::strtoull(b.substr(first + 1, second - first - 1).c_str(), nullptr, 36);
        out.start = std::strtoull(b.substr(second + 1).c_str(), nullptr, 36);
    }
    out.length = head + 1 + size_t(body);
    const std::string rest = entry.substr(out.length);
    if (rest.empty()) return true;
    for (const char* c : kCompanions)
        if (rest == c) return true;
    return false;
}

// The staged name a directory entry is or lies beside, or empty.
std::string StagedBase(const std::string& entry) {
    Parsed p;
    return Parse(entry, p) ? entry.substr(0, p.length) : std::string();
}

// A writer named in a staged name still runs: its pid is there and started
// when the name says. Where that cannot be read, it is taken to run.
bool Runs(const Parsed& p) {
    const std::string stat = "/proc/" + std::to_string(p.pid) + "/stat";
    struct stat st;
    if (::stat(stat.c_str(), &st) != 0) return errno != ENOENT;
    const unsigned long long start = StartOf(stat);
    return start == 0 || start == p.start;
}

bool Mine(int dirfd, const std::string& name) {
    struct stat st;
    return ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The folders this process has swept, each by its device, inode and birth
// (an inode number comes again for a folder made after one removed): a
// crowded folder is listed once, not at every write.
std::set<std::tuple<dev_t, ino_t, long long, long long>>* swept = nullptr;

bool FirstSweep(int dirfd) {
    struct statx st {};
    if (::statx(dirfd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) return true;
    const auto key =
        std::make_tuple(makedev(st.stx_dev_major, st.stx_dev_minor), ino_t(st.stx_ino),
                        (st.stx_mask & STATX_BTIME) ? (long long)st.stx_btime.tv_sec : -1LL,
                        (st.stx_mask & STATX_BTIME) ? (long long)st.stx_btime.tv_nsec : -1LL);
    std::lock_guard<std::mutex> lock(sweptLock);
    if (swept == nullptr) swept = new std::set<std::tuple<dev_t, ino_t, long long, long long>>;
    // A forked child is a process of its own, which has swept nothing yet.
    static pid_t owner = 0;
    if (owner != ::getpid()) swept->clear(), owner = ::getpid();
    return swept->insert(key).second;
}

}  // namespace

bool IsStagedName(const std::string& name) {
    return !StagedBase(name).empty();
}

int Create(int dirfd, size_t room, int flags, mode_t mode, std::string& name, bool& flagsTaken) {
    const size_t head = kStagedPrefix.size() + 1;
    if (room < head + 1) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const std::string writer = Writer();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string body = RandomLetters(kRandom) + writer;
        if (writer.empty() || head + body.size() > room || body.size() > kLongestBody)
            body = RandomLetters(std::min(room - head, kLongestBody));
        const std::string candidate = std::string(kStagedPrefix) + kDigits[body.size()] + body;
        flagsTaken = flags != 0;
        int fd =
            ::openat(dirfd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | flags, mode);
        if (fd < 0 && flags != 0 && errno == EINVAL) {
            flagsTaken = false;
            fd = ::openat(dirfd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        }
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        const Locked locked = Lock(fd);
        // A sweep may have taken the file between its creation and the lock:
        // then the name is no longer this file, and another is made.
        struct stat mine, named;
        const bool same = ::fstat(fd, &mine) == 0 &&
                          ::fstatat(dirfd, candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                          mine.st_ino == named.st_ino && mine.st_dev == named.st_dev;
        // Without the lock the name tells the writer; a short one that cannot
        // is kept too, and a sweep without the lock leaves it.
        if (same && (locked == Locked::Yes || locked == Locked::Unsupported)) {
            name = candidate;
            return fd;
        }
        // Given up: gone at once, where the name is still this file.
        if (same) ::unlinkat(dirfd, candidate.c_str(), 0);
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void Sweep(int dirfd, bool always) {
    if (!always && !FirstSweep(dirfd)) return;
    const int listing = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    std::vector<std::string> bases, companions;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.' || e->d_name[1] != '~') continue;
        const std::string entry = e->d_name;
        const std::string base = StagedBase(entry);
        if (base.empty()) continue;
        (base == entry ? bases : companions).push_back(entry);
    }
    for (const std::string& base : bases) {
        if (!Mine(dirfd, base)) continue;
        const int fd = ::openat(dirfd, base.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A live writer holds the lock; one that ended has let it go. Without
        // the lock, the writer its name gives no longer runs.
        Parsed p;
        const Locked locked = Lock(fd);
        if (locked == Locked::Yes ||
            (locked == Locked::Unsupported && Parse(base, p) && p.pid != 0 && !Runs(p)))
            ::unlinkat(dirfd, base.c_str(), 0);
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
