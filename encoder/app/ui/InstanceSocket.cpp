#include "vireosp/ui/InstanceSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "win/Files.h"
#include "win/Settings.h"

namespace vireosp {

namespace {

// Whether `path` is a folder (not a link to one) of this user's that no one
// else can enter; `repair` closes one of the user's own that is open to
// others. Checked on the open folder, so that nothing can swap it meanwhile.
bool private_folder(const std::string& path, bool repair, std::string* why) {
    const auto fail = [&](const std::string& reason) {
        if (why) *why = path + ": " + reason;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        return fail(::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)
                        ? "it is a symbolic link"
                        : std::strerror(error));
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    std::string reason = ok ? std::string() : std::strerror(errno);
    if (ok && st.st_uid != ::getuid()) {
        ok = false;
        reason = "it belongs to another user";
    } else if (ok && (st.st_mode & 077) != 0) {
        ok = repair && ::fchmod(fd, 0700) == 0;
        if (!ok) reason = "others can reach it";
    }
    ::close(fd);
    return ok || fail(reason);
}

}  // namespace

std::string instance_socket_folder(std::string* why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && private_folder(runtime, false, nullptr)) return runtime;
    const std::string own =
        win::JoinPath(win::TempFolder(), "vireosp-" + std::to_string(::getuid()));
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = own + ": " + std::strerror(errno);
        return {};
    }
    return private_folder(own, true, why) ? own : std::string();
}

std::string instance_socket_path(std::string* why) {
    const std::string folder = instance_socket_folder(why);
    if (folder.empty()) return {};
    const QByteArray key = QByteArray::fromStdString(win::SettingsRoot());
    return win::JoinPath(
        folder,
        "vireosp-" +
            QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16).toStdString());
}

bool peer_runs_as(int socket, uid_t uid) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return socket >= 0 && ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
           size == sizeof cred && cred.uid == uid;
}

}  // namespace vireosp
