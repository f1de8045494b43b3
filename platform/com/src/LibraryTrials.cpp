#include "LibraryTrials.h"

#include "Spawn.h"
#include "TrialReport.h"

#include <com/RunInChild.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace com {

namespace {

using Clock = std::chrono::steady_clock;
using trial::Report;

constexpr const char* kChecker = "trylib";
// Trials that hang hold their place until the one deadline, so that many
// run at once; beyond this many a file waits for a place.
constexpr size_t kMostAtOnce = 64;
// What the checker may take past the deadline to end what its trial left.
constexpr std::chrono::seconds kGrace(2);
// What the reap of a checker that was killed, or has reported, may take.
constexpr std::chrono::seconds kReap(1);
// A report is an answer and a line: more comes from no checker.
constexpr size_t kMostReport = trial::kMostSaid + 64;

std::string Failed(int error) {
    return std::strerror(error);
}

// A trial under way.
struct Running {
    size_t index = 0;
    pid_t pid = -1;    // the checker, which keeps the trial
    pid_t trial = -1;  // the trial's process and group, once the checker said
    int pipe = -1;     // the report's read end
    std::string got;
    Report report;
    bool reported = false;
    bool killed = false;  // by this process, at the limit
};

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads what the pipe holds now; false at its end, on an error, or once
// the whole report is in.
bool Drain(Running& r) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(r.pipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        r.got.append(buffer, std::min(size_t(n), kMostReport + 1 - r.got.size()));
        if (r.got.size() > kMostReport) return false;
        long trial = 0;
        if (r.trial < 0 && trial::TakeStarted(&r.got, &trial)) r.trial = pid_t(trial);
        if (trial::Decode(r.got, &r.report)) {
            r.reported = true;
            return false;
        }
    }
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        const char* name = ::sigabbrev_np(WTERMSIG(status));
        return name ? "SIG" + std::string(name) : "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

std::string Duration(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Starts the checker on one library with `left` for it: descriptors 0-2 on
// /dev/null, the report pipe as 3 and nothing else, default signal
// handling, a process group of its own.
bool Start(const std::string& checker, const std::vector<const char*>& environment,
           const TrialRequest& request, std::chrono::milliseconds left, Running& r,
           std::string* why) {
    std::string questions;
    if (request.questions) {
        questions = (std::filesystem::path(checker).parent_path() / request.questions).string();
        if (::access(questions.c_str(), R_OK) != 0) {
            *why = std::string("no ") + request.questions + " beside the program";
            return false;
        }
    }
    int ends[2];
    if (!PipeClearOfStandard(ends)) {
        *why = Failed(errno);
        return false;
    }
    const std::string ms = std::to_string(std::max<int64_t>(1, left.count()));
    std::vector<char*> argv{const_cast<char*>(checker.c_str()), const_cast<char*>(ms.c_str()),
                            const_cast<char*>(request.path.c_str())};
    if (request.symbol) argv.push_back(const_cast<char*>(request.symbol));
    if (request.symbol && request.questions) argv.push_back(questions.data());
    argv.push_back(nullptr);
    const int spawned =
        SpawnInGroupOfItsOwn(argv, const_cast<char**>(environment.data()), -1, ends[1], 3, &r.pid);
    ::close(ends[1]);
    if (spawned != 0) {
        *why = Failed(spawned);
        ::close(ends[0]);
        return false;
    }
    r.pipe = ends[0];
    ::fcntl(r.pipe, F_SETFL, O_NONBLOCK);
    return true;
}

// The checker's end by `until`, or false (it is then left: a process that a
// kill does not end at once waits in the system, and no wait here is
// without bound). One that is no child any more was reaped by another wait
// of this process: it is gone, and its number is no longer its to kill.
bool Reap(pid_t pid, int* status, Clock::time_point until) {
    for (;;) {
        const pid_t ended = ::waitpid(pid, status, WNOHANG);
        if (ended == pid || (ended < 0 && errno == ECHILD)) return true;
        if (ended < 0 && errno != EINTR) return false;
        if (Clock::now() >= until) return false;
        ::usleep(1000);
    }
}

// Ends the trial's group, which its checker can no longer end: the trial
// itself ends with its checker. What was in the group is gone by `until`,
// or left (this process reaps none of it).
void EndTrialGroup(const Running& r, Clock::time_point until) {
    if (r.trial <= 0) return;
    ::kill(-r.trial, SIGKILL);
    while (::kill(-r.trial, 0) == 0 && Clock::now() < until) ::usleep(1000);
}

void Kill(Running& r) {
    ::kill(r.pid, SIGKILL);
    ::kill(-r.pid, SIGKILL);
    r.killed = true;
}

// Ends the trial, reaping the checker by `reapUntil`: one that has not
// reported by then is killed (until it is reaped its number names no other
// process).
TrialOutcome Finish(Running& r, std::chrono::milliseconds limit, Clock::time_point reapUntil) {
    TrialOutcome out;
    CloseFd(r.pipe);
    int status = 0;
    // One that ended without a report closed its pipe as it ended: it is
    // reaped as it ended, before any kill of this process (on a busy machine
    // its end may take a while past the pipe's).
    bool reaped = Reap(r.pid, &status, reapUntil);
    if (!reaped) {
        Kill(r);
        reaped = Reap(r.pid, &status, std::max(reapUntil, Clock::now() + kReap / 10));
    }
    if (!r.reported) {
        // Ended without a report: the deadline and its grace passed, or
        // something (the library's trial) ended the checker by a signal.
        const bool ranOut = !reaped || r.killed;
        out.ending = ranOut ? TrialOutcome::End::TimedOut : TrialOutcome::End::Ended;
        out.how = ranOut ? "no end after " + Duration(limit) : HowItEnded(status);
        EndTrialGroup(r, std::max(reapUntil, Clock::now() + kReap / 10));
        return out;
    }
    const Report& report = r.report;
    if (report.kind == Report::NoProcess) {
        out.how = Failed(int(report.number));
        return out;
    }
    if (report.kind == Report::Unsent) {
        out.ending = TrialOutcome::End::Unsent;
        out.how = Failed(int(report.number));
        return out;
    }
    if (report.kind == Report::TimedOut) {
        out.ending = TrialOutcome::End::TimedOut;
        out.how = "no end after " + Duration(limit);
        return out;
    }
    status = int(report.number);
    const std::string& said = report.said;
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool oneLine = !said.empty() && said.back() == '\n' && said.find('\n') == said.size() - 1;
    if (!exitedWell || said.empty()) {
        // The trial answers that the library loads before it exits.
        const bool answered = !report.overflow && oneLine && said[0] == '=';
        out.ending = answered ? TrialOutcome::End::EndedAtExit : TrialOutcome::End::Ended;
        out.how = HowItEnded(status);
    } else if (report.overflow || !oneLine || std::strchr("=?!+", said[0]) == nullptr) {
        out.ending = TrialOutcome::End::Garbled;
    } else if (said[0] == '+') {
        out.ending = TrialOutcome::End::LeftProcess;
    } else {
        out.ending = TrialOutcome::End::Answered;
        out.said = said.substr(0, said.size() - 1);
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

}  // namespace

std::string CheckerPath() {
    return ProgramBeside(kChecker, reinterpret_cast<const void*>(&CheckerPath));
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
    // One deadline for the whole scan: files that hang cost it once together.
    const auto deadline = Clock::now() + limit;
    std::vector<Running> running;
    size_t next = 0;
    for (;;) {
        auto now = Clock::now();
        while (next < requests.size() && running.size() < kMostAtOnce && now < deadline) {
            Running r;
            r.index = next++;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            if (Start(checker, environment.pointers, requests[r.index], left, r,
                      &outcomes[r.index].how))
                running.push_back(std::move(r));
        }
        if (running.empty() && (next == requests.size() || now >= deadline)) break;
        // A report, or the deadline with its grace: the checkers end their
        // trials at the deadline and report at once.
        std::vector<pollfd> watched;
        for (const Running& r : running) watched.push_back({r.pipe, POLLIN, 0});
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline + kGrace - now);
        const int ready =
            ::poll(watched.data(), nfds_t(watched.size()), int(std::max<int64_t>(0, wait.count())));
        const bool failed = ready < 0 && errno != EINTR;
        now = Clock::now();
        const bool over = failed || now >= deadline + kGrace;
        // Checkers past their grace are killed together, and reaped within
        // one bound.
        if (over)
            for (Running& r : running) Kill(r);
        const auto reapUntil = now + kReap;
        std::vector<Running> still;
        for (size_t i = 0; i < running.size(); ++i) {
            Running& r = running[i];
            const bool done = (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) && !Drain(r);
            if (done || over)
                outcomes[r.index] = Finish(r, limit, reapUntil);
            else
                still.push_back(std::move(r));
        }
        running = std::move(still);
    }
    // Files the deadline came before are taken as hanging at this start.
    for (; next < requests.size(); ++next) {
        outcomes[next].ending = TrialOutcome::End::NotTried;
        outcomes[next].how = "the scan's " + Duration(limit) + " passed first";
    }
    return outcomes;
}

}  // namespace com
