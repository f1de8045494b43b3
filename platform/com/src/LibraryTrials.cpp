#include "LibraryTrials.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace com {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kChecker = "trylib";
// More than a whole answer (the loader's text) never comes from the checker.
constexpr size_t kMostSaid = 4096;

std::string Failed(int error) {
    return std::strerror(error);
}

// A trial under way.
struct Running {
    size_t index = 0;
    pid_t pid = -1;
    int pipe = -1;   // the answer's read end
    int pidfd = -1;  // readable when the checker has ended; -1 where the kernel has none
    Clock::time_point deadline;
    std::string said;
    bool overflow = false;
    bool ended = false;  // ended, not yet reaped
};

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads what the pipe holds now; false at its end or on an error.
bool Drain(Running& r) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(r.pipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        if (r.said.size() + size_t(n) <= kMostSaid)
            r.said.append(buffer, size_t(n));
        else
            r.overflow = true;
    }
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        const char* name = ::sigabbrev_np(WTERMSIG(status));
        return name ? "SIG" + std::string(name) : "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

std::string Limit(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    return "no end after " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
}

// Starts the checker on one library: descriptors 0-2 on /dev/null, the
// answer pipe as 3 and nothing else, default signal handling, a process
// group of its own.
bool Start(const std::string& checker, const std::vector<const char*>& environment,
           const TrialRequest& request, Running& r, std::string* why) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        *why = Failed(errno);
        return false;
    }
    // Ends that took a standard descriptor's number would be overwritten.
    for (int& end : ends)
        if (end < 3) {
            const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
            ::close(end);
            end = moved;
        }
    if (ends[0] < 0 || ends[1] < 0) {
        *why = Failed(errno);
        CloseFd(ends[0]), CloseFd(ends[1]);
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, ends[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&files, 4);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv{const_cast<char*>(checker.c_str()),
                            const_cast<char*>(request.path.c_str())};
    if (request.symbol) argv.push_back(const_cast<char*>(request.symbol));
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&r.pid, checker.c_str(), &files, &attributes, argv.data(),
                                      const_cast<char**>(environment.data()));
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (spawned != 0) {
        *why = Failed(spawned);
        ::close(ends[0]);
        return false;
    }
    r.pipe = ends[0];
    ::fcntl(r.pipe, F_SETFL, O_NONBLOCK);
    r.pidfd = int(::syscall(SYS_pidfd_open, r.pid, 0));
    return true;
}

// Ends the trial: whatever of its group lives on is killed, then the
// checker is reaped (until then its number names no other group).
TrialOutcome Finish(Running& r, bool timedOut, std::chrono::milliseconds limit) {
    TrialOutcome out;
    ::kill(-r.pid, SIGKILL);
    int status = 0;
    while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
    }
    CloseFd(r.pipe);
    CloseFd(r.pidfd);
    if (timedOut) {
        out.ending = TrialOutcome::End::TimedOut;
        out.how = Limit(limit);
        return out;
    }
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool oneLine =
        !r.said.empty() && r.said.back() == '\n' && r.said.find('\n') == r.said.size() - 1;
    if (!exitedWell || r.said.empty()) {
        out.ending = TrialOutcome::End::Ended;
        out.how = HowItEnded(status);
    } else if (r.overflow || !oneLine || std::strchr("=?!+", r.said[0]) == nullptr) {
        out.ending = TrialOutcome::End::Garbled;
    } else if (r.said[0] == '+') {
        out.ending = TrialOutcome::End::LeftProcess;
    } else {
        out.ending = TrialOutcome::End::Answered;
        out.said = r.said.substr(0, r.said.size() - 1);
    }
    return out;
}

// This process's environment, where the loader looks first in the program
// folder: a plug-in needs the program's libraries, which the program has
// loaded already but the checker has not.
struct Environment {
    explicit Environment(const std::string& folder) {
        std::string path = "LD_LIBRARY_PATH=" + folder;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "LD_LIBRARY_PATH=", 16) == 0)
                path += std::string(":") + (*e + 16);
            else
                pointers.push_back(*e);
        libraryPath = std::move(path);
        pointers.push_back(libraryPath.c_str());
        pointers.push_back(nullptr);
    }
    std::string libraryPath;
    std::vector<const char*> pointers;
};

// Trials mostly wait (on the loader, on a library that hangs), but each maps
// a plug-in's libraries anew.
size_t Parallel() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 4, 8);
}

}  // namespace

std::string CheckerPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> folders;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) folders.push_back(exe.parent_path());
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&CheckerPath), &self) && self.dli_fname)
        folders.push_back(fs::weakly_canonical(self.dli_fname, ec).parent_path());
    for (const auto& folder : folders) {
        const fs::path checker = folder / kChecker;
        if (::access(checker.c_str(), X_OK) == 0) return checker.string();
    }
    return {};
}

std::vector<TrialOutcome> RunTrials(const std::vector<TrialRequest>& requests,
                                    std::chrono::milliseconds limit) {
    namespace fs = std::filesystem;
    std::vector<TrialOutcome> outcomes(requests.size());
    if (requests.empty()) return outcomes;
    const std::string checker = CheckerPath();
    if (checker.empty()) {
        for (auto& o : outcomes) o.how = std::string("no ") + kChecker + " beside the program";
        return outcomes;
    }
    const Environment environment(fs::path(checker).parent_path().string());
    std::vector<Running> running;
    size_t next = 0;
    while (next < requests.size() || !running.empty()) {
        while (next < requests.size() && running.size() < Parallel()) {
            Running r;
            r.index = next++;
            r.deadline = Clock::now() + limit;
            if (Start(checker, environment.pointers, requests[r.index], r, &outcomes[r.index].how))
                running.push_back(std::move(r));
        }
        if (running.empty()) break;
        // The checker's end, its answer, or the nearest time limit.
        std::vector<pollfd> watched;
        bool polling = false;  // a checker without a pidfd is looked at by turns
        auto nearest = running.front().deadline;
        for (const Running& r : running) {
            nearest = std::min(nearest, r.deadline);
            watched.push_back({r.pipe, short(r.pipe >= 0 ? POLLIN : 0), 0});
            watched.push_back({r.pidfd, POLLIN, 0});
            polling = polling || r.pidfd < 0;
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now());
        if (polling) wait = std::min(wait, std::chrono::milliseconds(10));
        const int ready =
            ::poll(watched.data(), nfds_t(watched.size()), int(std::max<int64_t>(0, wait.count())));
        if (ready < 0 && errno != EINTR) {
            for (Running& r : running) outcomes[r.index] = Finish(r, true, limit);
            running.clear();
            break;
        }
        const auto now = Clock::now();
        std::vector<Running> still;
        for (size_t i = 0; i < running.size(); ++i) {
            Running& r = running[i];
            // The pipe is read whenever it holds something, so that a library
            // that fills it does not hang the checker's answer behind it.
            if (r.pipe >= 0 && (watched[2 * i].revents & (POLLIN | POLLHUP | POLLERR)))
                if (!Drain(r)) CloseFd(r.pipe);
            if (r.pidfd < 0 || (watched[2 * i + 1].revents & POLLIN)) {
                siginfo_t info{};
                ::waitid(P_PID, id_t(r.pid), &info, WEXITED | WNOHANG | WNOWAIT);
                r.ended = info.si_pid == r.pid;
            }
            if (r.ended) {
                if (r.pipe >= 0) Drain(r);
                outcomes[r.index] = Finish(r, false, limit);
            } else if (now >= r.deadline) {
                outcomes[r.index] = Finish(r, true, limit);
            } else {
                still.push_back(std::move(r));
            }
        }
        running = std::move(still);
    }
    return outcomes;
}

}  // namespace com
