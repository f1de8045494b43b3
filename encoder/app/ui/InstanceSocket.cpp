#include "vireosp/ui/InstanceSocket.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

#include "vireosp/model/Settings.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace vireosp {

namespace {

constexpr const char* kRecordValue = "Window socket";

// How long a start waits for room in a window's full queue before it gives that name up.
constexpr std::chrono::milliseconds kRoomWait{2000};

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

// The address of the abstract `name`; false (ENAMETOOLONG) where it does not fit.
bool abstract_address(const std::string& name, sockaddr_un& a, socklen_t& size) {
    if (name.size() + 1 > sizeof a.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    a = sockaddr_un{};
    a.sun_family = AF_UNIX;
    // A leading zero byte puts the name outside the file system; its length is its own.
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

// -1, with the errno of the failure that closes `fd`.
int closed(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// A non-blocking stream socket listening at the abstract `name`; -1 with errno set. Its queue
// is as long as the system allows, so that a burst of starts (one process per file) finds room
// while the window is busy for a moment.
int listener_at(const std::string& name) {
    sockaddr_un a;
    socklen_t size = 0;
    if (!abstract_address(name, a, size)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), size) != 0 ||
        ::listen(fd, SOMAXCONN) != 0)
        return closed(fd);
    return fd;
}

// A non-blocking stream socket connected to the abstract `name`; -1 with errno set. Where the
// listener's queue is full the connect waits for room, woken by the system as soon as the
// listener takes a connection, but never longer than `wait` (none at all for a zero `wait`:
// EAGAIN at once): a listener that never accepts (another user's, or a window that does not
// answer) keeps a start only that long.
int connected_to(const std::string& name, std::chrono::milliseconds wait) {
    sockaddr_un a;
    socklen_t size = 0;
    if (!abstract_address(name, a, size)) return -1;
    const bool waits = wait.count() > 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (waits ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0) return -1;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (waits) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                errno = EAGAIN;
                return closed(fd);
            }
            // Never a zero time: that would wait without end.
            const timeval t{time_t(left.count() / 1000000), suseconds_t(left.count() % 1000000)};
            if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t) != 0) return closed(fd);
        }
        // A local connection is made at once, or refused (EAGAIN: the queue is full).
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), size) == 0) break;
        // A signal ends the wait early; the rest of the time is still the start's.
        if (errno != EINTR) return closed(fd);
    }
    if (!waits) return fd;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return closed(fd);
    return fd;
}

}  // namespace

std::vector<std::string> instance_socket_names() {
    std::vector<std::string> names = {first_name()};
    if (std::string second = recorded_name(); !second.empty() && second != names[0])
        names.push_back(second);
    return names;
}

int connect_to_window() {
    // The recorded name first: it exists only because another user held the first one, and
    // may hold it still, with a queue that never empties.
    std::vector<std::string> names = instance_socket_names();
    std::reverse(names.begin(), names.end());
    // Every name once without waiting; only a name whose queue was full is waited on, so that
    // another user's full queue never keeps a start from the user's window at the other name.
    std::vector<std::string> full;
    for (const int pass : {0, 1}) {
        for (const std::string& name : pass == 0 ? names : full) {
            const int fd = connected_to(name, pass == 0 ? std::chrono::milliseconds(0) : kRoomWait);
            if (fd >= 0 && peer_runs_as(fd, ::getuid())) return fd;
            // Another user's listener is passed over: it hears not a word.
            if (fd >= 0) ::close(fd);
            if (fd < 0 && pass == 0 && errno == EAGAIN) full.push_back(name);
        }
    }
    return -1;
}

int listen_for_starts(std::string* why) {
    std::string taken;
    for (const std::string& name : instance_socket_names()) {
        const int fd = listener_at(name);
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
    const int fd = listener_at(name);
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

bool take_waiting_starts(int listener, const std::function<void(int)>& take, int most) {
    for (int taken = 0; taken < most; ++taken) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // EAGAIN: nobody waits. Anything else (no descriptor left) leaves the queue for later.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        // Anyone can reach the name: another user's connection is closed before a word is read.
        if (!peer_runs_as(fd, ::getuid())) {
            ::close(fd);
            continue;
        }
        take(fd);
    }
    return true;
}

bool peer_runs_as(int socket, uid_t uid) {
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return socket >= 0 && ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
           size == sizeof cred && cred.uid == uid;
}

}  // namespace vireosp
