#include "outfile/Output.h"

#include "Staged.h"

#include <com/MessageText.h>
#include <com/ProcessState.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool WriteAll(int fd, const char* p, size_t left, bool pipe) {
    const PipeSignalHeld held(pipe);
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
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

}  // namespace

Output::~Output() {
    if (!done_) Abandon();
}

void Output::Reset() {
    name_.clear(), real_.clear(), stagedPath_.clear(), stagedName_.clear();
    fd_ = stagedFd_ = dirfd_ = -1;
    staged_ = regular_ = pipe_ = created_ = begun_ = flagsTaken_ = done_ = intoStaged_ = false;
    dev_ = ino_ = 0;
    error_.clear();
    errno_ = 0;
}

bool Output::Fail(const char* what, int code) {
    errno_ = code;
    error_ = std::string(what) + " " + com::DisplayPath(name_) + ": " + std::strerror(code);
    return false;
}

bool Output::Open(const std::string& name, const Options& options) {
    if (fd_ >= 0 && !done_) Abandon();
    Reset();
    name_ = real_ = name;
    // Through the kernel, without O_TRUNC: what the name leads to is judged
    // before anything of it is lost. Without waiting: a pipe nobody reads
    // answers at once instead of holding the caller (a window) for ever.
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    fd_ = ::open(name.c_str(), kFlags);
    if (fd_ < 0 && errno == ENOENT) {
        // Nothing at the name, not even a link: it appears only when the
        // content stands whole, and a writer that ends leaves nothing there.
        struct stat entry;
        if (::lstat(name.c_str(), &entry) != 0 && errno == ENOENT) return OpenNew(options);
        fd_ = ::open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        // A link to a file not there yet: the kernel creates what it leads to.
        if (fd_ < 0 && errno == EEXIST) fd_ = ::open(name.c_str(), kFlags | O_CREAT, 0666);
        created_ = fd_ >= 0;
    }
    if (fd_ < 0) {
        const int code = errno;
        struct stat named;
        if (code == ENXIO && ::stat(name.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) {
            errno_ = code;
            error_ = "cannot write " + com::DisplayPath(name_) + ": no program reads this pipe";
            return false;
        }
        return Fail("cannot write", code);
    }
    // The writes themselves wait as a plain open's would.
    const int flags = ::fcntl(fd_, F_GETFL);
    struct stat st;
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fstat(fd_, &st) != 0) {
        const int code = errno;
        Abandon();
        return Fail("cannot write", code);
    }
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
    if (regular_ && staged::IsStagedName(base)) {
        if (dirfd >= 0) ::close(dirfd);
        if (options.byName) {
            stagedPath_ = real_;
            intoStaged_ = true;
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
    if (replace && StageIn(dirfd, folder, st.st_mode & 07777, st.st_uid, st.st_gid, options)) {
        staged_ = true;
        return true;
    }
    if (dirfd >= 0) ::close(dirfd);
    if (!options.byName) return true;
    // A by-name writer needs a name: a staged file whose bytes go into the file at Commit.
    if (regular_ && !opened.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0) {
        dirfd = OpenFolder(folder);
        if (dirfd >= 0 && StageIn(dirfd, folder, 0600, ::geteuid(), ::getegid(), options))
            return true;
        if (dirfd >= 0) ::close(dirfd);
    }
    // The temp folder the environment names may not be this user's (a program
    // started under another's environment): the system's own is tried next.
    int code = 0;
    for (const std::string& temp : {TempFolder(), std::string("/tmp")}) {
        dirfd = OpenFolder(temp);
        if (dirfd >= 0) staged::Sweep(dirfd);
        if (dirfd >= 0 && StageIn(dirfd, temp, 0600, ::geteuid(), ::getegid(), options))
            return true;
        if (code == 0) code = errno;
        if (dirfd >= 0) ::close(dirfd);
    }
    Abandon();
    return Fail("cannot write", code);
}

bool Output::OpenNew(const Options& options) {
    const size_t slash = name_.find_last_of('/');
    const std::string base = slash == std::string::npos ? name_ : name_.substr(slash + 1);
    const std::string given = slash == std::string::npos ? "." : name_.substr(0, slash);
    if (base.empty() || base == "." || base == "..") return Fail("cannot write", EISDIR);
    if (base.size() > NAME_MAX) return Fail("cannot write", ENAMETOOLONG);
    const int dirfd = OpenFolder(given);
    if (dirfd < 0) return Fail("cannot write", errno);
    std::string folder = OpenedPath(dirfd);
    if (folder.empty()) folder = given.empty() ? "/" : given;
    struct stat dir;
    if (::fstat(dirfd, &dir) != 0 || ::faccessat(dirfd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const int code = errno;
        ::close(dirfd);
        return Fail("cannot write", code);
    }
    staged::Sweep(dirfd);
    real_ = (folder == "/" ? std::string() : folder) + "/" + base;
    // What a plain create there would give: the mask's mode, the folder's
    // group where the folder hands its group on.
    const gid_t group = (dir.st_mode & S_ISGID) ? dir.st_gid : ::getegid();
    if (!StageIn(dirfd, folder, 0666 & ~com::CurrentUmask(), ::geteuid(), group, options)) {
        const int code = errno != 0 ? errno : EIO;
        ::close(dirfd);
        return Fail("cannot write", code);
    }
    // The staged file stands for the named one until Commit puts it there.
    fd_ = ::dup(stagedFd_);
    if (fd_ < 0) {
        const int code = errno;
        Abandon();
        return Fail("cannot write", code);
    }
    struct stat st;
    if (::fstat(stagedFd_, &st) == 0) dev_ = st.st_dev, ino_ = st.st_ino;
    regular_ = staged_ = created_ = true;
    return true;
}

bool Output::StageIn(int dirfd, const std::string& folder, unsigned mode, unsigned uid,
                     unsigned gid, const Options& options) {
    const size_t used = folder.size() + 1;
    const size_t room = options.longest > used ? options.longest - used : 0;
    const int fd = staged::Create(dirfd, room, options.stagedFlags, stagedName_, flagsTaken_);
    if (fd < 0) return false;
    // The staged file is what the name will be: its owner where the user may
    // give it, then its mode (a change of owner clears set-id bits).
    if (uid != ::geteuid() || gid != ::getegid()) (void)::fchown(fd, uid, gid);
    (void)::fchmod(fd, mode);
    struct stat st;
    if (::fstat(fd, &st) != 0 || (st.st_mode & 07777) != mode || st.st_uid != uid ||
        st.st_gid != gid) {
        ::unlinkat(dirfd, stagedName_.c_str(), 0);
        ::close(fd);
        stagedName_.clear();
        return false;
    }
    stagedFd_ = fd;
    dirfd_ = dirfd;
    stagedPath_ = folder + "/" + stagedName_;
    return true;
}

int Output::Fd() {
    if (staged_) return stagedFd_;
    if (!begun_ && regular_ && fd_ >= 0) (void)::ftruncate(fd_, 0);
    begun_ = true;
    return fd_;
}

bool Output::Write(std::string_view data) {
    if (fd_ < 0 || done_) return Fail("cannot write", errno_ != 0 ? errno_ : EBADF);
    if (!WriteAll(Fd(), data.data(), data.size(), pipe_)) return Fail("cannot write", errno);
    return true;
}

void Output::DropStaged() {
    if (dirfd_ >= 0 && !stagedName_.empty()) {
        ::unlinkat(dirfd_, stagedName_.c_str(), 0);
        for (const char* c : {"-journal", "-wal", "-shm"})
            ::unlinkat(dirfd_, (stagedName_ + c).c_str(), 0);
    }
    stagedName_.clear();
}

bool Output::CopyStagedIn() {
    const int in = ::openat(dirfd_, stagedName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail("cannot write", errno);
    const int out = Fd();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(in);
            return Fail("cannot write", code);
        }
        if (n == 0) break;
        if (!WriteAll(out, buffer, size_t(n), pipe_)) {
            const int code = errno;
            ::close(in);
            return Fail("cannot write", code);
        }
    }
    ::close(in);
    return true;
}

bool Output::CloseAll(bool sync) {
    int code = 0;
    const int written = staged_ ? stagedFd_ : fd_;
    if (sync && regular_ && written >= 0 && ::fsync(written) != 0) code = errno;
    for (int* fd : {&fd_, &stagedFd_, &dirfd_})
        if (*fd >= 0) {
            const bool mine = *fd == written;
            if (::close(*fd) != 0 && code == 0 && mine) code = errno;
            *fd = -1;
        }
    if (code != 0) return Fail("cannot write", code);
    return true;
}

bool Output::Commit() {
    if (done_) return errno_ == 0;
    if (fd_ < 0) return Fail("cannot write", errno_ != 0 ? errno_ : EBADF);
    if (staged_) {
        const int written = stagedFd_;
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
        const int folder = ::openat(dirfd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            (void)::fsync(folder);
            ::close(folder);
        }
        done_ = true;
        created_ = false;
        return CloseAll(false);
    }
    if (!stagedName_.empty()) {
        const bool copied = CopyStagedIn();
        DropStaged();
        if (!copied) {
            const int code = errno_;
            Abandon();
            return Fail("cannot write", code);
        }
    } else if (!intoStaged_) {
        (void)Fd();  // nothing written is an empty file
    }
    done_ = true;
    created_ = false;
    return CloseAll(true);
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
    const int code = errno_;
    const std::string error = error_;
    CloseAll(false);
    errno_ = code;
    error_ = error;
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
    staged::Sweep(dirfd);
    ::close(dirfd);
}

}  // namespace outfile
