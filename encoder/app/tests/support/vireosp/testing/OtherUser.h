// Another local user at the window's socket names, for the hand-over's tests: a child process
// as uid 65534 where the test runs as root (as the test's own user otherwise) that listens
// first at names a start may try, or that sends a start's words to a window.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace vireosp::test {

// A name "@name" is the abstract socket "name"; any other is a path, opened to everyone.
struct SocketAddress {
    sockaddr_un a{};
    socklen_t size = 0;
    explicit SocketAddress(const std::string& name) {
        a.sun_family = AF_UNIX;
        const bool abstract = !name.empty() && name[0] == '@';
        std::strncpy(a.sun_path + (abstract ? 1 : 0), name.c_str() + (abstract ? 1 : 0),
                     sizeof a.sun_path - 2);
        size = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + name.size())
                        : socklen_t(sizeof a);
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&a); }
};

// In a child: becomes the other user where the test runs as root; false when that fails.
inline bool become_other_user() {
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
            ::setresuid(65534, 65534, 65534) == 0);
}

// Listeners in a child process: each takes what a start sends, answers "ok" as a window would,
// and passes what it took to the test; or, not `accepting`, takes no connection at all, so that
// its queue fills.
class OtherUsersListener {
public:
    explicit OtherUsersListener(const std::vector<std::string>& names, bool accepting = true) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(heard_) != 0 || ::pipe(accepted_) != 0) return;
        // The child allocates nothing: another thread may hold the allocator's lock at the fork.
        std::vector<SocketAddress> addresses;
        for (const std::string& n : names) addresses.emplace_back(n);
        std::vector<pollfd> fds;
        fds.reserve(names.size());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(heard_[0]);
            ::close(accepted_[0]);
            if (!become_other_user()) ::_exit(1);
            for (size_t i = 0; i < addresses.size(); ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::bind(fd, addresses[i].get(), addresses[i].size) != 0 ||
                    (names[i][0] != '@' && ::chmod(addresses[i].a.sun_path, 0777) != 0) ||
                    ::listen(fd, accepting ? 8 : 0) != 0)
                    ::_exit(2);
                fds.push_back({fd, POLLIN, 0});
            }
            [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
            while (!accepting) ::pause();
            for (;;) {
                if (::poll(fds.data(), fds.size(), -1) <= 0) continue;
                for (pollfd& p : fds) {
                    if (!(p.revents & POLLIN)) continue;
                    const int c = ::accept(p.fd, nullptr, nullptr);
                    n = ::write(accepted_[1], "c", 1);
                    pollfd in{c, POLLIN, 0};
                    char buffer[4096];
                    ssize_t got = 0;
                    while (::poll(&in, 1, 3000) > 0 &&
                           (got = ::read(c, buffer, sizeof buffer)) > 0) {
                        n = ::write(heard_[1], buffer, size_t(got));
                        n = ::write(c, "ok", 2);
                    }
                    ::close(c);
                }
            }
        }
        ::close(ready[1]);
        ::close(heard_[1]);
        ::close(accepted_[1]);
        char c = 0;
        listening_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        ::fcntl(heard_[0], F_SETFL, O_NONBLOCK);
        ::fcntl(accepted_[0], F_SETFL, O_NONBLOCK);
    }
    ~OtherUsersListener() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(heard_[0]);
        ::close(accepted_[0]);
    }
    OtherUsersListener(const OtherUsersListener&) = delete;
    OtherUsersListener& operator=(const OtherUsersListener&) = delete;
    bool Listening() const { return listening_; }
    // What the starts sent so far.
    std::string Heard() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(heard_[0], buffer, sizeof buffer)) > 0) heard.append(buffer, size_t(n));
        return heard;
    }
    // How many connections it took so far, whoever made them.
    int Connections() {
        char buffer[64];
        ssize_t n;
        while ((n = ::read(accepted_[0], buffer, sizeof buffer)) > 0) connections += int(n);
        return connections;
    }

private:
    pid_t pid_ = -1;
    int heard_[2] = {-1, -1}, accepted_[2] = {-1, -1};
    int connections = 0;
    bool listening_ = false;
    std::string heard;
};

// Another user's flood of connections at the socket `name`: `processes` children that connect
// and close at once, as fast as they can, until the object goes. Full() once one of them has
// found the listener's queue full.
class OtherUsersFlood {
public:
    explicit OtherUsersFlood(const std::string& name, int processes = 4) {
        if (::pipe(full_) != 0) return;
        const SocketAddress address(name);
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(full_[0]);
                if (!become_other_user()) ::_exit(1);
                for (bool said = false;;) {
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                    if (::connect(fd, address.get(), address.size) != 0 && errno == EAGAIN && !said)
                        said = ::write(full_[1], "f", 1) == 1;
                    ::close(fd);
                }
            }
            if (pid > 0) pids_.push_back(pid);
        }
        ::close(full_[1]);
        ::fcntl(full_[0], F_SETFL, O_NONBLOCK);
    }
    ~OtherUsersFlood() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
        ::close(full_[0]);
    }
    OtherUsersFlood(const OtherUsersFlood&) = delete;
    OtherUsersFlood& operator=(const OtherUsersFlood&) = delete;
    bool Full() {
        char c;
        full = full || ::read(full_[0], &c, 1) == 1;
        return full;
    }

private:
    std::vector<pid_t> pids_;
    int full_[2] = {-1, -1};
    bool full = false;
};

// Sends `block` to the socket `name` as the other user and waits up to three seconds for the
// answer; what came back ("ok" from a window that took the words), or "no connection".
inline std::string send_as_other_user(const std::string& name, const std::string& block) {
    int answer[2];
    if (::pipe(answer) != 0) return "no pipe";
    const SocketAddress address(name);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(answer[0]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (!become_other_user() || ::connect(fd, address.get(), address.size) != 0) {
            [[maybe_unused]] ssize_t n = ::write(answer[1], "no connection", 13);
            ::_exit(1);
        }
        [[maybe_unused]] ssize_t n = ::write(fd, block.data(), block.size());
        pollfd in{fd, POLLIN, 0};
        char buffer[64];
        ssize_t got = 0;
        while (::poll(&in, 1, 3000) > 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0)
            n = ::write(answer[1], buffer, size_t(got));
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[64];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    ::close(answer[0]);
    ::waitpid(pid, nullptr, 0);
    return said;
}

}  // namespace vireosp::test
