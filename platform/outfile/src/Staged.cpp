#include "Staged.h"

#include "outfile/Output.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

namespace outfile::staged {

namespace {

// A staged name: the prefix, one digit (base 36) giving the length of the
// body, the body, and nothing else or a journal's ending. The body is random
// letters, "-" the writer's pid, "-" its start (base 36), "-" the tags of its
// kernel's boot, its pid namespace and its machine (an earlier release's
// names lack the machine's), and a check of all before. A name
// without room for that (random letters alone) is never taken by its name,
// which a user's own file may have too: its writer and a check of the name
// are in an attribute of the file, where the file system keeps them.
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kRandom = 6, kFewestRandom = 3;
constexpr size_t kLongestBody = 35;
constexpr size_t kBootTag = 5, kSpaceTag = 4, kMachineTag = 4, kCheck = 4;
constexpr const char* kMark = "user.zintra.staged";
// What SQLite puts beside a database it writes.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};
// Without a lock that tells, the staged file of a writer on another machine
// or in another pid namespace is taken only once nothing has touched it for
// this long: no write waits that long between two of its bytes.
constexpr time_t kFarOlder = 30 * 24 * 3600;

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

// FNV-1a: the same on every machine and in every release, as the names it checks.
unsigned long long Hash(std::string_view text) {
    unsigned long long h = 14695981039346656037ull;
    for (const char c : text) h = (h ^ (unsigned char)c) * 1099511628211ull;
    return h;
}

// `count` base-36 digits of a hash of `text`.
std::string Tag(std::string_view text, size_t count) {
    unsigned long long h = Hash(text);
    std::string s;
    for (size_t i = 0; i < count; ++i) s += kDigits[h % 36], h /= 36;
    return s;
}

std::string FirstLine(const char* path) {
    std::FILE* f = std::fopen(path, "re");
    if (f == nullptr) return {};
    char line[128] = "";
    if (std::fgets(line, sizeof line, f) == nullptr) line[0] = '\0';
    std::fclose(f);
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Where a pid and a start mean this process's: the kernel's boot (its host
// name where the boot is not told), the pid namespace and the machine, each
// as a short tag; empty where neither of the first two can be read, the
// machine's alone empty where it is not told.
struct Place {
    std::string boot, space, machine;
};

Place Here() {
    std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
    if (boot.empty()) {
        char host[256] = "";
        if (::gethostname(host, sizeof host - 1) == 0) boot = host;
    }
    char ns[64] = "";
    const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
    if (boot.empty() || n <= 0) return {};
    const std::string machine = FirstLine("/etc/machine-id");
    return {Tag(boot, kBootTag), Tag(std::string_view(ns, size_t(n)), kSpaceTag),
            machine.empty() ? std::string() : Tag(machine, kMachineTag)};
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

// The body's end that names this writer: "-" pid "-" start "-" its place;
// empty where they cannot be read. Read once a process (a forked child is
// another), not at every staged file.
std::string Writer() {
    thread_local pid_t readFor = 0;
    thread_local std::string writer;
    if (readFor == ::getpid()) return writer;
    const unsigned long long start = StartOf("/proc/self/stat");
    const Place here = Here();
    writer = start == 0 || here.boot.empty()
                 ? std::string()
                 : "-" + Base36((unsigned long long)::getpid()) + "-" + Base36(start) + "-" +
                       here.boot + here.space + here.machine;
    readFor = ::getpid();
    return writer;
}

// A body from its random letters and its writer's end, with the check.
std::string Checked(const std::string& body) {
    return body + Tag(body, kCheck);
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
    Place place;
};

// The companion's ending a staged name may have after its own `length` bytes.
bool OwnOrCompanion(const std::string& entry, size_t length) {
    const std::string rest = entry.substr(length);
    if (rest.empty()) return true;
    for (const char* c : kCompanions)
        if (rest == c) return true;
    return false;
}

// The writer's end of a body ("-" pid "-" start "-" place), without its check.
bool ParseWriter(const std::string& end, Parsed& out) {
    std::vector<std::string> fields{{}};
    for (const char c : end) {
        if (c == '-')
            fields.emplace_back();
        else if (DigitValue(c) < 0)
            return false;
        else
            fields.back() += c;
    }
    if (fields.size() != 4 || !fields[0].empty() || fields[1].empty() || fields[1].size() > 12 ||
        fields[2].empty() || fields[2].size() > 12 ||
        (fields[3].size() != kBootTag + kSpaceTag &&
         fields[3].size() != kBootTag + kSpaceTag + kMachineTag))
        return false;
    out.pid = std::strtoull(fields[1].c_str(), nullptr, 36);
    out.start = std::strtoull(fields[2].c_str(), nullptr, 36);
    out.place = {fields[3].substr(0, kBootTag), fields[3].substr(kBootTag, kSpaceTag),
                 fields[3].substr(kBootTag + kSpaceTag)};
    return true;
}

// A short name's shape: random letters alone, as long as its digit says.
bool ShortShape(const std::string& entry, size_t& length) {
    const size_t head = kStagedPrefix.size();
    if (entry.size() < head + 2 || entry.compare(0, head, kStagedPrefix) != 0) return false;
    const int body = DigitValue(entry[head]);
    if (body < 1 || entry.size() < head + 1 + size_t(body)) return false;
    for (size_t i = head + 1; i < head + 1 + size_t(body); ++i)
        if (DigitValue(entry[i]) < 0) return false;
    length = head + 1 + size_t(body);
    return OwnOrCompanion(entry, length);
}

// A short name's writer, from the mark of the file `fd` made under `name`.
bool ParseMark(int fd, const std::string& name, Parsed& out) {
    char value[64];
    const ssize_t n = ::fgetxattr(fd, kMark, value, sizeof value);
    if (n <= ssize_t(kCheck)) return false;
    const std::string mark(value, size_t(n));
    const std::string end = mark.substr(0, mark.size() - kCheck);
    if (Tag(name + end, kCheck) != mark.substr(end.size())) return false;
    out.length = name.size();
    return ParseWriter(end, out);
}

// A name this routine made with its writer in it, the check matching. The
// earlier releases' ".~zo" and eight letters, and short names without their
// writer, are not: nothing in them tells them from a user's file of that name.
bool Parse(const std::string& entry, Parsed& out) {
    const size_t head = kStagedPrefix.size();
    if (entry.size() < head + 2 || entry.compare(0, head, kStagedPrefix) != 0) return false;
    const int length = DigitValue(entry[head]);
    if (length < 1 || entry.size() < head + 1 + size_t(length)) return false;
    const std::string body = entry.substr(head + 1, size_t(length));
    const size_t dash = body.find('-');
    if (dash == std::string::npos || dash < kFewestRandom || body.size() < dash + kCheck)
        return false;
    for (size_t i = 0; i < dash; ++i)
        if (DigitValue(body[i]) < 0) return false;
    const std::string unchecked = body.substr(0, body.size() - kCheck);
    if (Checked(unchecked) != body || !ParseWriter(unchecked.substr(dash), out)) return false;
    out.length = head + 1 + size_t(length);
    return OwnOrCompanion(entry, out.length);
}

// The staged name a directory entry is or lies beside, or empty: a full
// one, or one of a short name's shape, which its mark must then confirm.
std::string StagedBase(const std::string& entry) {
    Parsed p;
    if (Parse(entry, p)) return entry.substr(0, p.length);
    size_t length = 0;
    return ShortShape(entry, length) ? entry.substr(0, length) : std::string();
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

// Nothing has written (and, unless `writtenOnly`, changed) the file for far
// longer than a write takes.
bool Untouched(int fd, bool writtenOnly = false) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    const time_t now = ::time(nullptr),
                 last = writtenOnly ? st.st_mtime : std::max(st.st_mtime, st.st_ctime);
    return now > last && now - last > kFarOlder;
}

// Whether a staged file whose lock was tried (`locked`) is one whose writer has ended.
bool Ended(const Parsed& p, Locked locked, int fd, const Place& here) {
    if (locked == Locked::Held || locked == Locked::Failed) return false;
    // An earlier boot of this machine: its writers have all ended.
    if (p.place.boot != here.boot && !here.machine.empty() && p.place.machine == here.machine)
        return true;
    // Another machine's lock may be its own alone (a network mount without its
    // lock service), and its pids are not this one's.
    if (p.place.boot != here.boot) return Untouched(fd);
    // This kernel's lock is the same for every namespace.
    if (locked == Locked::Yes) return true;
    // Without the lock, only this namespace's pids can be looked at.
    if (p.place.space != here.space) return Untouched(fd);
    return !Runs(p);
}

bool Mine(int dirfd, const std::string& name) {
    struct stat st;
    return ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// The folders this process has swept, each by its device and inode, with what
// tells a folder made again under a freed inode number from the one removed:
// its birth, else its inode's generation, else its last change. That last is
// moved by every write there: this process's own writes move it on with them,
// and another's has the folder listed again. A crowded folder is listed once,
// not at every write.
using FolderId = std::pair<dev_t, ino_t>;
enum class Told { Birth, Generation, Change };
using FolderMark = std::tuple<Told, long long, long long>;
std::map<FolderId, FolderMark>* swept = nullptr;

std::map<FolderId, FolderMark>& Swept() {
    if (swept == nullptr) swept = new std::map<FolderId, FolderMark>;
    // A forked child is a process of its own, which has swept nothing yet.
    static pid_t owner = 0;
    if (owner != ::getpid()) swept->clear(), owner = ::getpid();
    return *swept;
}

// `listing` is the folder opened for reading (the generation is asked of it).
bool FirstSweep(int listing) {
    struct statx st {};
    if (::statx(listing, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME | STATX_CTIME, &st) != 0)
        return true;
    const FolderId id{makedev(st.stx_dev_major, st.stx_dev_minor), ino_t(st.stx_ino)};
    long generation = 0;
    FolderMark mark;
    if (st.stx_mask & STATX_BTIME)
        mark = {Told::Birth, st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
    else if (::ioctl(listing, FS_IOC_GETVERSION, &generation) == 0)
        mark = {Told::Generation, generation, 0};
    else
        mark = {Told::Change, st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec};
    std::lock_guard<std::mutex> lock(sweptLock);
    auto [at, made] = Swept().try_emplace(id, mark);
    if (made) return true;
    if (at->second == mark) return false;
    at->second = mark;
    return true;
}

// A short name's file on a file system that keeps no marks, not written for
// far longer than a write takes: what a writer there left. Its last change
// may be a copy's or a backup's of the folder; its writer's last write is not.
bool UnmarkedLeftover(int fd, Locked locked) {
    if (locked == Locked::Held || locked == Locked::Failed) return false;
    const bool keepsNoMarks =
        ::fgetxattr(fd, kMark, nullptr, 0) < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP);
    return keepsNoMarks && Untouched(fd, true);
}

}  // namespace

bool IsStaged(int fd, const std::string& name) {
    Parsed p;
    return Parse(name, p) || ParseMark(fd, name, p);
}

void Unmark(int fd) {
    (void)::fremovexattr(fd, kMark);
}

void Touched(int dirfd) {
    struct statx st {};
    if (::statx(dirfd, "", AT_EMPTY_PATH, STATX_INO | STATX_CTIME, &st) != 0) return;
    const FolderId id{makedev(st.stx_dev_major, st.stx_dev_minor), ino_t(st.stx_ino)};
    std::lock_guard<std::mutex> lock(sweptLock);
    auto& folders = Swept();
    const auto at = folders.find(id);
    if (at != folders.end() && std::get<0>(at->second) == Told::Change)
        at->second = {Told::Change, st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec};
}

int Create(int dirfd, size_t room, int flags, mode_t mode, std::string& name, bool& flagsTaken) {
    const size_t head = kStagedPrefix.size() + 1;
    if (room < head + 1) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const std::string writer = Writer();
    // The random letters give way to the writer's end where the name is bounded.
    const size_t longest = std::min(room - head, kLongestBody);
    const size_t whole = writer.size() + kCheck;
    const size_t letters = longest > whole ? std::min(kRandom, longest - whole) : 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string body = !writer.empty() && letters >= kFewestRandom
                                     ? Checked(RandomLetters(letters) + writer)
                                     : RandomLetters(longest);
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
        // Without the lock the name tells the writer; a short name's mark does
        // (a sweep meanwhile leaves a short name without its mark alone).
        if (same && (locked == Locked::Yes || locked == Locked::Unsupported)) {
            if (body.find('-') == std::string::npos && !writer.empty()) {
                const std::string mark = writer + Tag(candidate + writer, kCheck);
                (void)::fsetxattr(fd, kMark, mark.data(), mark.size(), 0);
            }
            name = candidate;
            Touched(dirfd);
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
    const int listing = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    if (!always && !FirstSweep(listing)) {
        ::close(listing);
        return;
    }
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
    const Place here = Here();
    std::set<std::string> taken;
    for (const std::string& base : bases) {
        Parsed p;
        if (!Mine(dirfd, base)) continue;
        const int fd = ::openat(dirfd, base.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // The name tells its writer, or a short one's mark does; else it is not
        // one of these, unless its file system keeps no marks and it is old.
        if (!Parse(base, p) && !ParseMark(fd, base, p)) {
            if (UnmarkedLeftover(fd, Lock(fd)) && ::unlinkat(dirfd, base.c_str(), 0) == 0)
                taken.insert(base);
            ::close(fd);
            continue;
        }
        // A live writer holds the lock; one that ended has let it go. Without
        // the lock, the writer its name gives no longer runs.
        if (Ended(p, Lock(fd), fd, here) && ::unlinkat(dirfd, base.c_str(), 0) == 0)
            taken.insert(base);
        ::close(fd);
    }
    // A journal outlives its database only where the writer ended: one beside
    // a name that tells its writer, or a short name's taken now (whose mark
    // told; one left alone earlier tells nothing).
    for (const std::string& companion : companions) {
        struct stat st;
        Parsed p;
        const std::string base = StagedBase(companion);
        if ((Parse(base, p) || taken.count(base) != 0) && Mine(dirfd, companion) &&
            ::fstatat(dirfd, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            ::unlinkat(dirfd, companion.c_str(), 0);
    }
    ::closedir(dir);
    Touched(dirfd);
}

}  // namespace outfile::staged
