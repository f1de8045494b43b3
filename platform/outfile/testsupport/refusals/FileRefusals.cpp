// For tests: a file system that refuses what some do. Linked into a test (or
// preloaded), it answers as the variables set say; unset, every call goes
// through.
//   ZINTRA_REFUSE_TRUNCATE=INODE  ftruncate of that inode fails with EPERM (a
//                                  network file system refusing SETATTR)
//   ZINTRA_NO_FALLOCATE=1          fallocate fails with EOPNOTSUPP (NFSv3, FUSE)
//   ZINTRA_REFUSE_CLOSE_OF=PATH    a close of the file now at PATH fails with
//                                  EIO after closing it (a late write error)
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

}  // namespace

extern "C" {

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
