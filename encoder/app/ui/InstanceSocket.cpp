#include "vireosp/ui/InstanceSocket.h"

#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "vireosp/model/Settings.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace vireosp {

namespace {

constexpr const char* kRecordValue = "Window socket";

std::string own_prefix() {
    return "vireosp-" + std::to_string(::getuid()) + "-";
}

std::string first_name() {
    const QByteArray key = QByteArray::fromStdString(win::SettingsRoot());
    return own_prefix() +
           QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16).toStdString();
}

// The name the settings record, when it is one of this user's that fits.
std::string recorded_name() {
    win::RegKey key;
    std::string name;
    if (win::RegKey::Open(win::Hive::CurrentUser, kProductKey, key) != win::RegResult::Success ||
        key.QueryString(kRecordValue, name) != win::RegResult::Success)
        return {};
    const bool fits = name.size() < sizeof(sockaddr_un::sun_path) - 1 &&
                      name.rfind(own_prefix(), 0) == 0 && name.find('\0') == std::string::npos;
    return fits ? name : std::string();
}

// A stream socket bound (listen) or connected to the abstract `name`; -1 with
// errno set.
int socket_at(const std::string& name, bool listen) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof a.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // A leading zero byte puts the name outside the file system; its length is its own.
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    // A connect does not wait: a listener that never accepts fills its queue, and a start
    // would wait on it for ever.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (listen ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0) return -1;
    const auto* address = reinterpret_cast<const sockaddr*>(&a);
    if (listen ? ::bind(fd, address, size) == 0 && ::listen(fd, 16) == 0
               : ::connect(fd, address, size) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

std::vector<std::string> instance_socket_names() {
    std::vector<std::string> names = {first_name()};
    if (std::string second = recorded_name(); !second.empty() && second != names[0])
        names.push_back(second);
    return names;
}

int connect_to_window() {
    for (const std::string& name : instance_socket_names()) {
        const int fd = socket_at(name, false);
        if (fd >= 0 && peer_runs_as(fd, ::getuid())) return fd;
        // Another user's listener is passed over: it hears not a word.
        if (fd >= 0) ::close(fd);
    }
    return -1;
}

int listen_for_starts(std::string* why) {
    std::string taken;
    for (const std::string& name : instance_socket_names()) {
        const int fd = socket_at(name, true);
        if (fd >= 0) return fd;
        taken += (taken.empty() ? "" : ", ") + name + ": " + std::strerror(errno);
    }
    // Every name is held (by another user, or by a window that does not answer): a new one of
    // chance, so that no one can take it first, recorded for the next start.
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        if (why) *why = taken + "; no name of chance: " + std::strerror(errno);
        return -1;
    }
    const std::string name =
        own_prefix() +
        QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex().toStdString();
    const int fd = socket_at(name, true);
    if (fd < 0) {
        if (why) *why = taken + "; " + name + ": " + std::strerror(errno);
        return -1;
    }
    win::RegKey key;
    win::RegResult r = win::RegKey::Create(win::Hive::CurrentUser, kProductKey, key);
    if (r == win::RegResult::Success) r = key.SetString(kRecordValue, name);
    if (r != win::RegResult::Success) {
        // A window no start can find is no better than none.
        ::close(fd);
        if (why) *why = taken + "; the settings cannot record another: " + win::RegResultText(r);
        return -1;
    }
    return fd;
}

bool peer_runs_as(int socket, uid_t uid) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return socket >= 0 && ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
           size == sizeof cred && cred.uid == uid;
}

}  // namespace vireosp
