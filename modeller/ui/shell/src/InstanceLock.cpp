#include "shell/InstanceLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell {

std::unique_ptr<InstanceLock> InstanceLock::Take(const std::string& file, bool* heldByAnother,
                                                 std::string* why) {
    *heldByAnother = false;
    auto fail = [&](int error) -> std::unique_ptr<InstanceLock> {
        if (why) *why = std::strerror(error);
        return nullptr;
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(
            file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != ELOOP) return fail(errno);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const int error = errno;
                ::close(fd);
                return fail(error);
            }
            if (S_ISREG(st.st_mode)) {
                // A record lock, not flock: it belongs to this process alone,
                // where a forked copy would share a flock on the descriptor
                // and hold it after this process ended.
                struct flock whole {};
                whole.l_type = F_WRLCK;
                whole.l_whence = SEEK_SET;
                if (::fcntl(fd, F_SETLK, &whole) != 0) {
                    const int error = errno;
                    ::close(fd);
                    if (error == EAGAIN || error == EACCES) {
                        *heldByAnother = true;
                        return nullptr;
                    }
                    return fail(error);
                }
                // The holder's number, for whoever looks.
                const std::string pid = std::to_string(::getpid()) + "\n";
                if (::ftruncate(fd, 0) == 0) {
                    [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
                }
                return std::unique_ptr<InstanceLock>(new InstanceLock(file, fd));
            }
            ::close(fd);
        }
        if (::unlink(file.c_str()) != 0) return fail(errno);
    }
    return fail(EEXIST);
}

// The file stays: removing it could let a start that opened it meanwhile lock
// a name no other start will find.
InstanceLock::~InstanceLock() {
    ::close(fd_);
}

}  // namespace shell
