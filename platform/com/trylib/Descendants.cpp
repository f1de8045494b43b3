#include "Descendants.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace trylib {

std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    DIR* all = ::opendir("/proc");
    if (!all) return children;
    while (const dirent* entry = ::readdir(all)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        // Read with the system's calls: a process that ends meanwhile makes
        // the read fail, which a stream would throw for.
        const int fd =
            ::open(("/proc/" + std::string(entry->d_name) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char buffer[1024];
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (n <= 0) continue;
        const std::string stat(buffer, size_t(n));
        // "pid (name) state ppid ...": the name may hold anything but ends at
        // the last parenthesis.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == self)
            children.push_back(pid);
    }
    ::closedir(all);
    return children;
}

namespace {

// Reaps every child that has ended, those made by clone() with another end
// signal too, and drops them from `killed`; false when this process has no
// child left.
bool ReapEnded(std::vector<pid_t>* killed = nullptr) {
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG | __WALL);
        if (ended > 0) {
            if (killed)
                killed->erase(std::remove(killed->begin(), killed->end(), ended), killed->end());
            continue;
        }
        if (ended < 0 && errno == EINTR) continue;
        return !(ended < 0 && errno == ECHILD);
    }
}

}  // namespace

bool LeftAProcess() {
    return ReapEnded();
}

void EndDescendants(std::chrono::milliseconds within) {
    // A child is not reaped before it is killed, so its number names no
    // other process meanwhile. Each look reads all of /proc: the next comes
    // once those killed are all reaped, when what they started has come to
    // this process.
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        std::vector<pid_t> killed = Children();
        for (const pid_t child : killed) ::kill(child, SIGKILL);
        for (bool first = true;; first = false) {
            const size_t before = killed.size();
            if (!ReapEnded(&killed)) return;
            if (std::chrono::steady_clock::now() >= until) return;
            if (killed.empty() && !first) break;
            if (killed.size() == before) ::usleep(1000);
        }
    }
}

}  // namespace trylib
