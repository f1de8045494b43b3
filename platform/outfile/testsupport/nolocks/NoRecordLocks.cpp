// For tests: a system without open-file-description locks. Preloaded (or
// linked into a test), it answers F_OFD_* as the system named by
// ZINTRA_NO_OFD_LOCKS does: "EINVAL" as a kernel that predates them,
// "ENOLCK" as a network file system without its lock service. Unset, every
// call goes through.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using Fcntl = int (*)(int, int, ...);

int Refusal(int cmd) {
    if (cmd != F_OFD_SETLK && cmd != F_OFD_SETLKW && cmd != F_OFD_GETLK) return 0;
    const char* as = std::getenv("ZINTRA_NO_OFD_LOCKS");
    if (as == nullptr) return 0;
    if (std::strcmp(as, "EINVAL") == 0) return EINVAL;
    if (std::strcmp(as, "ENOLCK") == 0) return ENOLCK;
    return 0;
}

int Call(const char* symbol, int fd, int cmd, void* arg) {
    if (const int refusal = Refusal(cmd)) {
        errno = refusal;
        return -1;
    }
    static const auto real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl64"));
    const Fcntl next = real != nullptr ? real : reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, symbol));
    return next(fd, cmd, arg);
}

}  // namespace

extern "C" {

// Every command's argument fits a pointer.
int fcntl(int fd, int cmd, ...) {
    va_list list;
    va_start(list, cmd);
    void* arg = va_arg(list, void*);
    va_end(list);
    return Call("fcntl", fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...) {
    va_list list;
    va_start(list, cmd);
    void* arg = va_arg(list, void*);
    va_end(list);
    return Call("fcntl64", fd, cmd, arg);
}

// Named by a test so that the linker keeps the library.
int zintra_no_record_locks_loaded() {
    return 1;
}
}
