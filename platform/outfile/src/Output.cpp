#include "outfile/Output.h"

#include "Staged.h"

#include "outfile/PipeWait.h"

#include <com/MessageText.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace outfile {

namespace {

// Holds SIGPIPE back from this thread while it writes to a pipe, so that a
// reader that went away is the write's failure (EPIPE), not the process's end
// where the program has not set the signal aside.
class PipeSignalHeld {
public:
    explicit PipeSignalHeld(bool hold) : hold_(hold) {
        if (!hold_) return;
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHeld() {
        if (!hold_) return;
        const int code = errno;
        // The signal this thread's write raised goes; one raised before stays.
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec now{};
            while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        errno = code;
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    bool hold_;
    bool wasPending_ = false;
    sigset_t old_{};
};

// A pipe's descriptor without waiting in write, so that a full pipe is seen
// and the thread's waiter asked; the flag goes back after.
class PipeNonBlocking {
public:
    PipeNonBlocking(int fd, bool pipe) : fd_(fd) {
        if (!pipe || !CurrentPipeWaiter()) return;
        flags_ = ::fcntl(fd, F_GETFL);
        if (flags_ >= 0 && !(flags_ & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flags_ | O_NONBLOCK) == 0)
            set_ = true;
    }
    ~PipeNonBlocking() {
        const int code = errno;
        if (set_) (void)::fcntl(fd_, F_SETFL, flags_);
        errno = code;
    }
    PipeNonBlocking(const PipeNonBlocking&) = delete;
    PipeNonBlocking& operator=(const PipeNonBlocking&) = delete;
    bool Set() const noexcept { return set_; }

private:
    int fd_, flags_ = -1;
    bool set_ = false;
};

// Waits until the pipe takes more, asking the thread's waiter every 100 ms;
// false with ECANCELED where it gives the write up.
bool AwaitRoom(int fd, const std::string& name) {
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int n = ::poll(&p, 1, 100);
        if (n > 0) return true;  // room, or the reader's end, which the write then says
        if (n < 0 && errno != EINTR) return false;
        if (n == 0 && !CurrentPipeWaiter()(name)) {
            errno = ECANCELED;
            return false;
        }
    }
}

bool WriteAll(int fd, const char* p, size_t left, bool pipe, const std::string& name) {
    const PipeSignalHeld held(pipe);
    const PipeNonBlocking nonBlocking(fd, pipe);
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && nonBlocking.Set()) {
            if (!AwaitRoom(fd, name)) return false;
            continue;
        }
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// The path the kernel reached for a descriptor; empty where it has none.
std::string OpenedPath(int fd) {
    char link[64], buffer[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer || buffer[0] != '/') return {};
    std::string path(buffer, size_t(n));
    if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) return {};
    return path;
}

// Where a by-name writer stages for a file that is written in place and whose
// folder is not the user's to write.
std::string TempFolder() {
    const char* t = std::getenv("TMPDIR");
    return t != nullptr && *t == '/' ? t : "/tmp";
}

int OpenFolder(const std::string& folder) {
    return ::open(folder.empty() ? "/" : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The folder is one the user may make and remove names in, this file's among them.
bool MayRename(int dirfd, const struct stat& file) {
    struct stat dir;
    if (::fstat(dirfd, &dir) != 0) return false;
    if (::faccessat(dirfd, ".", W_OK | X_OK, AT_EACCESS) != 0) return false;
    const uid_t me = ::geteuid();
    return me == 0 || !(dir.st_mode & S_ISVTX) || file.st_uid == me || dir.st_uid == me;
}

// How the kernel follows a link where fs.protected_symlinks is on: one in a
// sticky folder others may write only for its owner or the folder's.
bool MayFollow(const std::string& link, const struct stat& entry) {
    static const bool guarded = [] {
        std::FILE* f = std::fopen("/proc/sys/fs/protected_symlinks", "re");
        if (f == nullptr) return true;
        int on = 1;
        if (std::fscanf(f, "%d", &on) != 1) on = 1;
        std::fclose(f);
        return on != 0;
    }();
    if (!guarded || entry.st_uid == ::geteuid()) return true;
    const size_t slash = link.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : link.substr(0, slash + 1);
    struct stat dir;
    if (::stat(folder.c_str(), &dir) != 0) return true;
    return !((dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH)) || dir.st_uid == entry.st_uid;
}

// The carried attributes: the user's, the access ACL, and the system's own
// where it takes them.
bool MustCarry(const char* name) {
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, "system.posix_acl_access") == 0;
}

// The names of a file's attributes; false where they cannot be listed (a
// file system without attributes has none).
bool AttributeNames(int fd, std::vector<char>& names) {
    for (;;) {
        const ssize_t n = ::flistxattr(fd, nullptr, 0);
        if (n < 0) return errno == ENOTSUP;
        names.resize(size_t(n));
        if (n == 0) return true;
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) return names.resize(size_t(got)), true;
        if (errno != ERANGE) return false;
    }
}

bool DiskFull(int code) {
    return code == ENOSPC || code == EDQUOT;
}

std::string SizeText(unsigned long long n) {
    char text[32];
    if (n < 1024)
        std::snprintf(text, sizeof text, "%llu bytes", n);
    else if (n < (1ull << 20))
        std::snprintf(text, sizeof text, "%llu KB", (n + 1023) / 1024);
    else if (n < (1ull << 30))
        std::snprintf(text, sizeof text, "%.1f MB", double(n) / double(1ull << 20));
    else
        std::snprintf(text, sizeof text, "%.1f GB", double(n) / double(1ull << 30));
    return text;
}

// What the disk of `fd` has free against what a write there needs.
std::string FreeAgainst(int fd, unsigned long long needed, bool atLeast = false) {
    struct statvfs v {};
    const std::string free = ::fstatvfs(fd, &v) == 0
                                 ? SizeText((unsigned long long)v.f_bavail * v.f_frsize) + " free"
                                 : "free room unknown";
    return " (" + free + ", " + (atLeast ? "at least " : "") + SizeText(needed) + " needed)";
}

off_t SizeOf(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

}  // namespace

// The end of a chain of links whose last leads to nothing: the path there,
// followed as the kernel follows links (its protection of sticky folders,
// ELOOP past 40). 0 with `end` empty where the chain now ends in a file.
int Output::DanglingEnd(const std::string& name, std::string& end) {
    std::string at = name;
    for (int links = 0;; ++links) {
        struct stat entry;
        if (::lstat(at.c_str(), &entry) != 0) {
            if (errno != ENOENT) return errno;
            end = at;
            return 0;
        }
        if (!S_ISLNK(entry.st_mode)) return 0;
        if (links == 40) return ELOOP;
        if (!MayFollow(at, entry)) return EACCES;
        std::vector<char> target(size_t(entry.st_size > 0 ? entry.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        if (size_t(n) >= target.size()) return ENAMETOOLONG;
        const std::string to(target.data(), size_t(n));
        const size_t slash = at.find_last_of('/');
        at = to[0] == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
    }
}

// The old file's ACL and attributes onto the staged one, and no ACL where it
// had none (the folder's default gave the staged file one): 0, or the errno
// of one that cannot be carried.
int Output::CarryAttributes(int from, int to) {
    std::vector<char> names;
    if (!AttributeNames(from, names)) return errno != 0 ? errno : EPERM;
    bool acl = false;
    std::vector<char> value;
    for (size_t i = 0; i < names.size(); i += std::strlen(names.data() + i) + 1) {
        const char* name = names.data() + i;
        if (*name == '\0') continue;
        const bool must = MustCarry(name);
        acl = acl || std::strcmp(name, "system.posix_acl_access") == 0;
        ssize_t n = ::fgetxattr(from, name, nullptr, 0);
        if (n >= 0) {
            value.resize(size_t(n) + 1);
            n = ::fgetxattr(from, name, value.data(), value.size());
        }
        if (n < 0 || ::fsetxattr(to, name, value.data(), size_t(n), 0) != 0) {
            if (must) return errno != 0 ? errno : EPERM;
        }
    }
    if (!acl && ::fremovexattr(to, "system.posix_acl_access") != 0 && errno != ENODATA &&
        errno != ENOTSUP)
        return errno;
    return 0;
}

Output::~Output() {
    if (!done_) Abandon();
}

void Output::Reset() {
    name_.clear(), real_.clear(), stagedPath_.clear(), stagedName_.clear();
    fd_ = stagedFd_ = dirfd_ = -1;
    staged_ = regular_ = pipe_ = created_ = flagsTaken_ = done_ = intoStaged_ = false;
    dev_ = ino_ = 0;
    error_.clear(), reason_.clear();
    errno_ = 0;
}

bool Output::Fail(const char* what, int code) {
    errno_ = code;
    // A pipe's reader that went is the pipe's end; only a waiter the user
    // stopped gives a write up with ECANCELED.
    reason_ = pipe_ && code == EPIPE ? "the program reading this pipe stopped reading"
              : code == ECANCELED    ? "the write was stopped"
                                     : std::strerror(code);
    error_ = std::string(what) + " " + com::DisplayPath(name_) + ": " + reason_;
    return false;
}

bool Output::Open(const std::string& name, const Options& options) {
    if (fd_ >= 0 && !done_) Abandon();
    Reset();
    name_ = real_ = name;
    struct stat entry;
    if (::lstat(name.c_str(), &entry) != 0) {
        // Nothing at the name: it appears only when the content stands whole,
        // and a writer that ends leaves nothing there.
        if (errno == ENOENT) return OpenNew(name, options);
        return Fail("cannot write", errno);
    }
    struct stat before {};
    bool had = ::stat(name.c_str(), &before) == 0;
    bool gone = !had && errno == ENOENT;
    if (gone && S_ISLNK(entry.st_mode)) {
        // A link to a file not there yet: that file appears as a new one would.
        std::string end;
        const int code = DanglingEnd(name, end);
        if (code != 0) return Fail("cannot write", code);
        if (!end.empty()) return OpenNew(end, options);
        had = ::stat(name.c_str(), &before) == 0;
        gone = !had && errno == ENOENT;
    }
    // Through the kernel, without O_TRUNC: what the name leads to is judged
    // before anything of it is lost. As a plain create asks, so that the
    // kernel's protections of sticky folders hold, and waiting as it would
    // (for another's lease to be given up). A pipe without waiting: one
    // nobody reads answers at once instead of holding the caller (a window).
    const bool fifo = had && S_ISFIFO(before.st_mode);
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (fifo ? O_NONBLOCK : 0);
    fd_ = ::open(name.c_str(), flags, 0666);
    if (fd_ < 0) {
        const int code = errno;
        struct stat named;
        if (code == ENXIO && ::stat(name.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) {
            errno_ = code;
            reason_ = "no program reads this pipe";
            error_ = "cannot write " + com::DisplayPath(name_) + ": " + reason_;
            return false;
        }
        return Fail("cannot write", code);
    }
    // The writes themselves wait as a plain open's would.
    const int opened_flags = ::fcntl(fd_, F_GETFL);
    struct stat st;
    if (opened_flags < 0 || ::fcntl(fd_, F_SETFL, opened_flags & ~O_NONBLOCK) != 0 ||
        ::fstat(fd_, &st) != 0) {
        const int code = errno;
        Abandon();
        return Fail("cannot write", code);
    }
    // The name went between the look and the open, and the open made this
    // file: it is this writer's, to remove again if the write is dropped.
    if ((gone || (had && (before.st_ino != st.st_ino || before.st_dev != st.st_dev))) &&
        S_ISREG(st.st_mode) && st.st_size == 0 && st.st_nlink == 1 && st.st_uid == ::geteuid())
        created_ = true;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    regular_ = S_ISREG(st.st_mode);
    pipe_ = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    const std::string opened = OpenedPath(fd_);
    if (!opened.empty()) real_ = opened;
    const size_t slash = real_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : real_.substr(0, slash);
    const std::string base = slash == std::string::npos ? real_ : real_.substr(slash + 1);
    int dirfd = opened.empty() ? -1 : OpenFolder(folder);
    if (dirfd >= 0) staged::Sweep(dirfd);
    // A writer that is handed another's staged file (a converter writing where an export
    // stages) writes into it: staging again would leave that name without its writer's lock.
    if (regular_ && staged::IsStaged(fd_, base)) {
        if (dirfd >= 0) ::close(dirfd);
        intoStaged_ = true;
        if (options.byName) {
            stagedPath_ = real_;
        } else if (::ftruncate(fd_, 0) != 0) {
            // Its earlier bytes are no one's content: they go at once.
            const int code = errno;
            Abandon();
            return Fail("cannot write", code);
        }
        return true;
    }
    bool replace = regular_ && st.st_nlink == 1 && dirfd >= 0;
    if (replace) {
        // The name in that folder is still the file opened, and a rename there keeps it whole.
        struct stat named;
        replace = ::fstatat(dirfd, base.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                  named.st_dev == st.st_dev && named.st_ino == st.st_ino && MayRename(dirfd, st);
    }
    if (replace) {
        const Kept kept{st.st_mode & 07777, st.st_uid, st.st_gid, fd_};
        const Staging how = StageIn(dirfd, folder, &kept, options);
        if (how == Staging::Made) {
            staged_ = true;
            return true;
        }
        // Nothing can be made beside it (no inode, no block, a quota): the
        // old file stays whole and the system's reason is the answer.
        if (how == Staging::Failed) {
            const int code = errno;
            ::close(dirfd);
            Abandon();
            return Fail("cannot write", code);
        }
        // A new file could not keep its owner, mode or attributes: in place.
    }
    if (dirfd >= 0) ::close(dirfd);
    // A file written in place keeps its old content until the new one stands
    // whole: that goes to a staged file first, whose bytes go into the file at
    // Commit. A pipe or a device takes the stream itself, but a by-name
    // writer needs a name for it.
    if (!regular_ && !options.byName) return true;
    const Options copied{.longest = options.longest};
    int code = 0;
    if (regular_ && !opened.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0) {
        dirfd = OpenFolder(folder);
        if (dirfd >= 0 && StageIn(dirfd, folder, nullptr, copied) == Staging::Made) return true;
        code = errno;
        if (dirfd >= 0) ::close(dirfd);
    }
    // The temp folder the environment names may not be this user's (a program
    // started under another's environment): the system's own is tried next.
    for (const std::string& temp : {TempFolder(), std::string("/tmp")}) {
        dirfd = OpenFolder(temp);
        if (dirfd >= 0) staged::Sweep(dirfd);
        if (dirfd >= 0 && StageIn(dirfd, temp, nullptr, copied) == Staging::Made) return true;
        if (code == 0) code = errno;
        if (dirfd >= 0) ::close(dirfd);
    }
    Abandon();
    return Fail("cannot write", code);
}

bool Output::OpenNew(const std::string& path, const Options& options) {
    const size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string given = slash == std::string::npos ? "." : path.substr(0, slash);
    if (base.empty() || base == "." || base == "..") return Fail("cannot write", EISDIR);
    if (base.size() > NAME_MAX) return Fail("cannot write", ENAMETOOLONG);
    const int dirfd = OpenFolder(given);
    if (dirfd < 0) return Fail("cannot write", errno);
    std::string folder = OpenedPath(dirfd);
    if (folder.empty()) folder = given.empty() ? "/" : given;
    if (::faccessat(dirfd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const int code = errno;
        ::close(dirfd);
        return Fail("cannot write", code);
    }
    staged::Sweep(dirfd);
    real_ = (folder == "/" ? std::string() : folder) + "/" + base;
    // What a plain create there gives: the mask's mode or the folder's
    // default ACL, the folder's group where it hands its group on.
    struct stat st;
    if (StageIn(dirfd, folder, nullptr, options, 0666) != Staging::Made ||
        ::fstat(stagedFd_, &st) != 0 || (fd_ = ::dup(stagedFd_)) < 0) {
        const int code = errno != 0 ? errno : EIO;
        if (stagedFd_ < 0) ::close(dirfd);
        Abandon();
        return Fail("cannot write", code);
    }
    // The staged file stands for the named one until Commit puts it there.
    dev_ = st.st_dev, ino_ = st.st_ino;
    regular_ = staged_ = created_ = true;
    return true;
}

Output::Staging Output::StageIn(int dirfd, const std::string& folder, const Kept* kept,
                                const Options& options, unsigned mode) {
    const size_t used = folder.size() + 1;
    const size_t room = options.longest > used ? options.longest - used : 0;
    std::string name;
    const int fd = staged::Create(dirfd, room, options.stagedFlags, mode, name, flagsTaken_);
    if (fd < 0) return Staging::Failed;
    const auto drop = [&](int code) {
        ::unlinkat(dirfd, name.c_str(), 0);
        ::close(fd);
        errno = code;
    };
    if (kept != nullptr) {
        // The staged file is what the name will be: its owner where the user
        // may give it, then its mode (a change of owner clears set-id bits),
        // then its ACL and attributes.
        if (kept->uid != ::geteuid() || kept->gid != ::getegid())
            (void)::fchown(fd, kept->uid, kept->gid);
        (void)::fchmod(fd, kept->mode);
        const int carried = CarryAttributes(kept->from, fd);
        struct stat st;
        if (carried == 0 && ::fstat(fd, &st) != 0) {
            drop(errno);
            return Staging::Failed;
        }
        if (carried != 0 || (st.st_mode & 07777) != kept->mode || st.st_uid != kept->uid ||
            st.st_gid != kept->gid) {
            // Out of room for the attributes is the system's answer too.
            const bool full = carried == ENOSPC || carried == EDQUOT || carried == EIO;
            drop(carried != 0 ? carried : EPERM);
            return full ? Staging::Failed : Staging::CannotKeep;
        }
    }
    stagedName_ = name;
    stagedFd_ = fd;
    dirfd_ = dirfd;
    stagedPath_ = folder + "/" + stagedName_;
    return Staging::Made;
}

int Output::Fd() {
    return staged_ || (regular_ && stagedFd_ >= 0 && !intoStaged_) ? stagedFd_ : fd_;
}

bool Output::Write(std::string_view data) {
    if (fd_ < 0 || done_) return Fail("cannot write", errno_ != 0 ? errno_ : EBADF);
    const int fd = Fd();
    // Only the staged copy of a file written in place has its room said.
    const bool inPlace = regular_ && !staged_ && fd == stagedFd_;
    const off_t before = inPlace ? ::lseek(fd, 0, SEEK_CUR) : 0;
    if (WriteAll(fd, data.data(), data.size(), pipe_, name_)) return true;
    const int code = errno;
    Fail("cannot write", code);
    // The new content of a file written in place is kept first beside it.
    if (DiskFull(code) && inPlace && before >= 0) {
        const std::string why = NoRoomWords((unsigned long long)before + data.size(), true);
        reason_ += why, error_ += why;
    }
    return false;
}

void Output::DropStaged() {
    if (dirfd_ >= 0 && !stagedName_.empty()) {
        ::unlinkat(dirfd_, stagedName_.c_str(), 0);
        for (const char* c : {"-journal", "-wal", "-shm"})
            ::unlinkat(dirfd_, (stagedName_ + c).c_str(), 0);
        staged::Touched(dirfd_);
    }
    stagedName_.clear();
}

// All of `in` from its start to `out` from its start: 0 or the errno.
int Output::CopyAll(int in, int out) const {
    if (regular_ && ::lseek(out, 0, SEEK_SET) < 0) return errno;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(in, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (!WriteAll(out, buffer, size_t(n), pipe_, name_)) return errno;
        at += n;
    }
}

// A copy of the file's old content, beside the staged file, to put back
// where the copy-in fails: -1 with errno where none can be made.
int Output::KeepOld(std::string& name) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    const int old = ::open(self, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (old < 0) return -1;
    bool taken = false;
    const int kept = staged::Create(dirfd_, std::string::npos, 0, 0600, name, taken);
    int code = kept < 0 ? errno : CopyAll(old, kept);
    if (code == 0 && ::fsync(kept) != 0) code = errno;
    ::close(old);
    if (code == 0) return kept;
    if (kept >= 0) {
        ::unlinkat(dirfd_, name.c_str(), 0);
        ::close(kept);
    }
    errno = code;
    return -1;
}

// The staged file `from` under a name the sweep never takes, beside the file's
// own: `<name><tag>~`, or where the user has one, `<name><tag>.~N~`. The new
// name, or empty with errno.
std::string Output::KeepAs(const std::string& from, const char* tag) {
    std::string base = real_.substr(real_.find_last_of('/') + 1);
    const size_t room = NAME_MAX - std::strlen(tag) - 6;
    if (base.size() > room) base.resize(room);
    for (int n = 0; n < 100; ++n) {
        const std::string to = base + tag + (n == 0 ? "~" : ".~" + std::to_string(n) + "~");
        if (::renameat2(dirfd_, from.c_str(), dirfd_, to.c_str(), RENAME_NOREPLACE) == 0 ||
            ((errno == EINVAL || errno == ENOSYS) &&
             ::linkat(dirfd_, from.c_str(), dirfd_, to.c_str(), 0) == 0 &&
             ::unlinkat(dirfd_, from.c_str(), 0) == 0)) {
            staged::Touched(dirfd_);
            return to;
        }
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

// Why a file written in place does not fit: it keeps its old content while
// its new content is staged and then reserved, the staged copy on its disk
// too where it stages beside it. `atLeast`: the size is what came so far.
std::string Output::NoRoomWords(unsigned long long size, bool atLeast) const {
    struct stat file, folder;
    const bool shared =
        ::fstat(fd_, &file) == 0 && ::fstat(dirfd_, &folder) == 0 && file.st_dev == folder.st_dev;
    if (atLeast && !shared)
        return ": the file is written in place, so its new content is first kept in " +
               com::DisplayPath(OpenedPath(dirfd_)) + FreeAgainst(dirfd_, size, true);
    return std::string(shared
                           ? ": the file is written in place, so its disk must hold its new size "
                             "a second time"
                           : ": the file is written in place, so its disk must hold its new size "
                             "besides its old content") +
           FreeAgainst(fd_, size, atLeast);
}

// The staged bytes into the file written in place. The whole size is reserved
// first, so that a full disk is said while the old file is whole; the old
// content is copied aside, to be put back where the copy fails. Until the new
// content stands, the copies are under names the sweep never takes, so that
// a writer killed meanwhile leaves a whole one; the cut to a shorter size
// comes last.
bool Output::CopyStagedIn() {
    const int in = ::openat(dirfd_, stagedName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail("cannot write", errno);
    struct stat st, was;
    if (!regular_) {
        const int code = CopyAll(in, fd_);
        ::close(in);
        return code == 0 || Fail("cannot write", code);
    }
    if (::fstat(in, &st) != 0 || ::fstat(fd_, &was) != 0) {
        const int code = errno;
        ::close(in);
        return Fail("cannot write", code);
    }
    const off_t size = st.st_size, old = was.st_size;
    int kept = -1;
    std::string keptName;
    const auto refuse = [&](int code, const std::string& why = {}) {
        ::close(in);
        if (kept >= 0) {
            ::unlinkat(dirfd_, keptName.c_str(), 0);
            ::close(kept);
        }
        Fail("cannot write", code);
        reason_ += why, error_ += why;
        return false;
    };
    bool reserved = true;
    if (size > 0 && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0) {
        const int code = errno;
        if (DiskFull(code)) return refuse(code, NoRoomWords((unsigned long long)size));
        if (code == EFBIG || code == EIO) return refuse(code);
        reserved = false;
    }
    // A cut the system refuses (a network file system) is said while nothing is lost.
    if (size < old && ::ftruncate(fd_, old) != 0) return refuse(errno);
    if (old > 0 && (kept = KeepOld(keptName)) < 0) {
        const int code = errno;
        // Where the room is reserved, the whole new content is the copy kept.
        if (!reserved)
            return refuse(code, DiskFull(code) ? ": the file is written in place, so a copy of its "
                                                 "old content must be kept first" +
                                                     FreeAgainst(dirfd_, (unsigned long long)old)
                                               : std::string());
    }
    std::string oldAside, newAside;
    if (kept >= 0 && (oldAside = KeepAs(keptName, "")).empty()) {
        const int code = errno;
        ::unlinkat(dirfd_, keptName.c_str(), 0);
        ::close(kept);
        kept = -1;
        if (!reserved) return refuse(code);
    }
    newAside = KeepAs(stagedName_, ".new");
    if (newAside.empty() && kept < 0) return refuse(errno);
    // The names stand before the file changes, through a power cut too.
    if (const int names = ::openat(dirfd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); names >= 0) {
        (void)::fsync(names);
        ::close(names);
    }
    int code = CopyAll(in, fd_);
    if (code == 0 && size < old && ::ftruncate(fd_, size) != 0) code = errno;
    if (code == 0 && ::fsync(fd_) != 0) code = errno;
    ::close(in);
    const auto forget = [&](const std::string& name) {
        if (!name.empty()) ::unlinkat(dirfd_, name.c_str(), 0);
    };
    bool back = false;
    if (code != 0 && kept >= 0)
        back = CopyAll(kept, fd_) == 0 && (SizeOf(fd_) == old || ::ftruncate(fd_, old) == 0) &&
               ::fsync(fd_) == 0;
    if (kept >= 0) ::close(kept);
    if (code == 0 || back) {
        forget(oldAside), forget(newAside);
        staged::Touched(dirfd_);
        if (code == 0) return true;
        Fail("cannot write", code);
        const std::string why = (DiskFull(code) ? NoRoomWords((unsigned long long)size) : "") +
                                "; the file keeps its old content";
        reason_ += why, error_ += why;
        return false;
    }
    // Half new: the copies stay, named.
    const std::string folder = OpenedPath(dirfd_) + "/";
    std::string why = ": the file is half written;";
    if (!oldAside.empty())
        why += " its old content is kept in " + com::DisplayPath(folder + oldAside);
    if (!oldAside.empty() && !newAside.empty()) why += " and";
    if (!newAside.empty())
        why += " its whole new content is kept in " + com::DisplayPath(folder + newAside);
    Fail("cannot write", code);
    reason_ += why, error_ += why;
    return false;
}

// Closes every descriptor: 0, or the errno of syncing or closing the one written.
int Output::CloseAll(bool sync) {
    int code = 0;
    const int written = staged_ ? stagedFd_ : fd_;
    if (sync && regular_ && written >= 0 && ::fsync(written) != 0) code = errno;
    for (int* fd : {&fd_, &stagedFd_, &dirfd_})
        if (*fd >= 0) {
            const bool mine = *fd == written;
            if (::close(*fd) != 0 && code == 0 && mine) code = errno;
            *fd = -1;
        }
    return code;
}

bool Output::Commit() {
    if (done_) return errno_ == 0;
    if (fd_ < 0) return Fail("cannot write", errno_ != 0 ? errno_ : EBADF);
    if (staged_) {
        const int written = stagedFd_;
        staged::Unmark(written);
        if (::fsync(written) != 0) {
            const int code = errno;
            Abandon();
            return Fail("cannot write", code);
        }
        const size_t slash = real_.find_last_of('/');
        const std::string base = real_.substr(slash + 1);
        if (::renameat(dirfd_, stagedName_.c_str(), dirfd_, base.c_str()) != 0) {
            const int code = errno;
            Abandon();
            return Fail("cannot replace", code);
        }
        stagedName_.clear();
        staged::Touched(dirfd_);
        const int folder = ::openat(dirfd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            (void)::fsync(folder);
            ::close(folder);
        }
        done_ = true;
        created_ = false;
        // The new content was synced before it took the name: the file is
        // replaced, whatever a close says after.
        (void)CloseAll(false);
        return true;
    }
    // A file written in place gets the staged bytes, synced there: it then
    // holds them, whatever a close says after. A device's close may still fail.
    if (!stagedName_.empty()) {
        const bool copied = CopyStagedIn();
        DropStaged();
        if (!copied) {
            Abandon();  // keeps the failure said
            return false;
        }
        done_ = true;
        const int code = CloseAll(!regular_);
        if (code != 0 && !regular_) return Fail("cannot write", code);
        return true;
    }
    done_ = true;
    created_ = false;
    if (const int code = CloseAll(true)) return Fail("cannot write", code);
    return true;
}

void Output::Abandon() {
    DropStaged();
    if (created_ && fd_ >= 0) {
        // Only the file this Open made, still under its name.
        struct stat st;
        if (::lstat(real_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_)
            ::unlink(real_.c_str());
    }
    created_ = false;
    done_ = true;
    (void)CloseAll(false);
}

bool WriteWhole(const std::string& name, std::string_view data, std::string* error) {
    Output out(name);
    if (out.IsOpen() && out.Write(data) && out.Commit()) return true;
    if (error != nullptr) *error = out.Error();
    return false;
}

void RemoveDeadStaged(const std::string& folder) {
    const int dirfd = OpenFolder(folder);
    if (dirfd < 0) return;
    staged::Sweep(dirfd, true);
    ::close(dirfd);
}

}  // namespace outfile
