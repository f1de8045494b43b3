// For tests: a file system that refuses what some do. Linked into a test (or
// preloaded), it answers as the variables set say; unset, every call goes
// through.
//   ZINTRA_REFUSE_TRUNCATE=INODE  ftruncate of that inode fails with EPERM (a
//                                  network file system refusing SETATTR)
//   ZINTRA_NO_FALLOCATE=1          fallocate fails with EOPNOTSUPP (NFSv3, FUSE)
//   ZINTRA_REFUSE_CLOSE_OF=PATH    a close of the file now at PATH fails with
//                                  EIO after closing it (a late write error)
//   ZINTRA_FAIL_WRITE=INODE:FROM:COUNT:ERRNO
//                                  the FROM-th write of this process to that
//                                  inode and the COUNT-1 after it (0: every one
//                                  after) fail with ERRNO, or with "kill" the
//                                  process is killed there (a failing disk, a
//                                  writer killed mid-write)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename F>
F Next(const char* symbol) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

bool TruncateRefused(int fd) {
    const char* inode = std::getenv("ZINTRA_REFUSE_TRUNCATE");
    struct stat st;
    return inode != nullptr && ::fstat(fd, &st) == 0 &&
           st.st_ino == ino_t(std::strtoull(inode, nullptr, 10));
}

bool FallocateRefused() {
    const char* no = std::getenv("ZINTRA_NO_FALLOCATE");
    return no != nullptr && std::strcmp(no, "1") == 0;
}

bool CloseRefused(int fd) {
    const char* path = std::getenv("ZINTRA_REFUSE_CLOSE_OF");
    struct stat at, st;
    return path != nullptr && ::fstat(fd, &st) == 0 && ::stat(path, &at) == 0 &&
           at.st_ino == st.st_ino && at.st_dev == st.st_dev;
}

struct WriteFault {
    ino_t inode = 0;
    unsigned long long from = 0, count = 0;
    int code = 0;  // -1: the process is killed
};

// The write fault asked for, and this write's number among those to its inode;
// false where this write goes through.
bool WriteFails(int fd, int& code) {
    const char* asked = std::getenv("ZINTRA_FAIL_WRITE");
    if (asked == nullptr) return false;
    static std::string parsedFrom;
    static WriteFault fault;
    static unsigned long long seen = 0;
    if (parsedFrom != asked) {
        parsedFrom = asked;
        seen = 0;
        char kind[16] = "";
        unsigned long long inode = 0;
        fault = {};
        if (std::sscanf(asked, "%llu:%llu:%llu:%15s", &inode, &fault.from, &fault.count, kind) ==
            4) {
            fault.inode = ino_t(inode);
            fault.code = std::strcmp(kind, "kill") == 0 ? -1 : std::atoi(kind);
        }
    }
    struct stat st;
    if (fault.inode == 0 || ::fstat(fd, &st) != 0 || st.st_ino != fault.inode) return false;
    ++seen;
    if (seen < fault.from || (fault.count != 0 && seen >= fault.from + fault.count)) return false;
    if (fault.code < 0) ::kill(::getpid(), SIGKILL);
    code = fault.code;
    return true;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    int code = 0;
    if (WriteFails(fd, code)) return errno = code, -1;
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return next(fd, data, size);
}

int ftruncate(int fd, off_t length) {
    if (TruncateRefused(fd)) return errno = EPERM, -1;
    static const auto next = Next<int (*)(int, off_t)>("ftruncate");
    return next(fd, length);
}

int ftruncate64(int fd, off_t length) {
    if (TruncateRefused(fd)) return errno = EPERM, -1;
    static const auto next = Next<int (*)(int, off_t)>("ftruncate64");
    return next(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
    if (FallocateRefused()) return errno = EOPNOTSUPP, -1;
    static const auto next = Next<int (*)(int, int, off_t, off_t)>("fallocate");
    return next(fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off_t offset, off_t length) {
    if (FallocateRefused()) return errno = EOPNOTSUPP, -1;
    static const auto next = Next<int (*)(int, int, off_t, off_t)>("fallocate64");
    return next(fd, mode, offset, length);
}

int close(int fd) {
    const bool refused = CloseRefused(fd);
    static const auto next = Next<int (*)(int)>("close");
    const int closed = next(fd);
    if (closed == 0 && refused) return errno = EIO, -1;
    return closed;
}

// Named by a test so that the linker keeps the library.
int zintra_file_refusals_loaded() {
    return 1;
}
}
