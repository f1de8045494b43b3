// trylib LIMIT_MS PATH [SYMBOL [QUESTIONS]]: tries one library in a process of its own
// and reports on descriptor 3 how that went (TrialReport.h). A program runs it
// for each library of a folder that users fill before it loads the library
// itself, since a damaged or hostile library can end, hang or harm the
// process that loads it. It links nothing but the C and C++ runtimes, so what
// the library does cannot reach the program's own state, and the library's
// code alone decides the answer.
//
// This process runs no code of the library: it keeps the trial. It is a
// subreaper, so that whatever the trial starts comes to it when its parent
// ends, whatever process group or session it moved to; at the limit it kills
// the trial by its number and its group, and before it reports it kills
// everything that came to it. A process still there when the trial has
// ended (one the trial made its sibling) is the library's doing. The trial
// ends with this process, and the program learns the trial's number first,
// so that a trial which kills or stops its keeper still ends with its group.
// The program's own process stays as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "../src/TrialReport.h"
#include "Descendants.h"
#include "Load.h"

namespace {

using Clock = std::chrono::steady_clock;
using com::trial::Report;

// What the end of a trial may take: killing and reaping what it left.
constexpr std::chrono::milliseconds kCleanUp(500);

void OnChild(int) {}

// Waits for a child's end, the pipe, or `until`, whichever comes first.
void Wait(int pipe, Clock::time_point until, const sigset_t& unblocked) {
    const auto left = std::max(Clock::duration::zero(), until - Clock::now());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{time_t(ns / 1000000000), long(ns % 1000000000)};
    pollfd watched{pipe, POLLIN, 0};
    ::ppoll(&watched, 1, &timeout, &unblocked);
}

// Reads what the pipe holds now; false at its end or on an error.
bool Drain(int pipe, Report& report) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        if (report.said.size() + size_t(n) <= com::trial::kMostSaid)
            report.said.append(buffer, size_t(n));
        else
            report.overflow = true;
    }
}

// The trial's end, or false when `until` passed first.
bool Reap(pid_t trial, int* status, Clock::time_point until, const sigset_t& unblocked) {
    for (;;) {
        const pid_t ended = ::waitpid(trial, status, WNOHANG);
        if (ended == trial) return true;
        if (ended < 0 && errno != EINTR) return false;
        if (Clock::now() >= until) return false;
        Wait(-1, until, unblocked);
    }
}

[[noreturn]] void Send(const Report& report) {
    trylib::Tell(com::trial::Encode(report));
}

}  // namespace

// In the sanitizer builds: a library that ends the process through exit()
// ends it with its own status, not with a leak report's.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    long ms = 0;
    const char* given = argc >= 3 ? argv[1] : "";
    const auto [end, ec] = std::from_chars(given, given + std::strlen(given), ms);
    if (argc < 3 || argc > 5 || ec != std::errc() || *end || ms <= 0 ||
        ::fcntl(trylib::kAnswer, F_GETFD) < 0) {
        std::fprintf(
            stderr, "usage: trylib LIMIT_MS PATH [SYMBOL [QUESTIONS]] (reports on descriptor 3)\n");
        return 64;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // A child's end wakes the waits below, and only them.
    sigset_t childEnds, unblocked;
    sigemptyset(&childEnds);
    sigaddset(&childEnds, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &childEnds, &unblocked);
    sigdelset(&unblocked, SIGCHLD);
    struct sigaction onChild {};
    onChild.sa_handler = OnChild;
    ::sigaction(SIGCHLD, &onChild, nullptr);

    Report report;
    // `told`: the trial starts once the program knows its number.
    int ends[2], told[2];
    if (::pipe2(ends, O_CLOEXEC) != 0 || ::pipe2(told, O_CLOEXEC) != 0) {
        report.number = errno;
        Send(report);
    }
    // Where the trial says its answer could not be sent: memory shared
    // with it survives a library that closes every descriptor.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* unsent = shared == MAP_FAILED ? nullptr : new (shared) std::atomic<int>(0);
    const pid_t keeper = ::getpid();
    const pid_t trial = ::fork();
    if (trial < 0) {
        report.number = errno;
        Send(report);
    }
    if (trial == 0) {
        // A group of its own, so that what it sends to its group misses the
        // keeper; the answer pipe in place of the report, which it never holds.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != keeper) ::_exit(2);
        ::close(told[1]);
        char none;
        while (::read(told[0], &none, 1) < 0 && errno == EINTR) {
        }
        ::close(told[0]);
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &plain, nullptr);
        ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
        // A fault ends the process by its signal, so that the caller reads
        // which one: a sanitizer's handler would turn it into an exit of its own.
        for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP})
            ::signal(fault, SIG_DFL);
        if (::dup2(ends[1], trylib::kAnswer) < 0) ::_exit(2);
        ::close(ends[0]);
        ::close(ends[1]);
        trylib::Load(argv[2], argc > 3 ? argv[3] : nullptr, argc > 4 ? argv[4] : nullptr, unsent);
    }
    ::setpgid(trial, trial);
    ::close(told[0]);
    if (!trylib::WriteAll(trylib::kAnswer, com::trial::EncodeStarted(trial))) {
        ::kill(trial, SIGKILL);
        ::_exit(2);
    }
    ::close(told[1]);
    ::close(ends[1]);
    int pipe = ends[0];
    ::fcntl(pipe, F_SETFL, O_NONBLOCK);

    int status = 0;
    bool ended = false;
    while (!(ended = Reap(trial, &status, Clock::now(), unblocked)) && Clock::now() < deadline) {
        Wait(pipe, deadline, unblocked);
        // Read whenever it holds something, so that a library that fills the
        // pipe does not hang the answer behind it.
        if (pipe >= 0 && !Drain(pipe, report)) {
            ::close(pipe);
            pipe = -1;
        }
    }
    if (ended) {
        if (pipe >= 0) Drain(pipe, report);
        report.kind = Report::Ended;
        report.number = status;
        if (unsent && *unsent != 0 && report.said.empty()) {
            report.kind = Report::Unsent;
            report.number = *unsent;
        }
        // A process still running now was started by the library, wherever
        // it came from (one the trial made its sibling is this one's child).
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.said.empty() &&
            trylib::LeftAProcess()) {
            report.said = "+\n";
            report.overflow = false;
        }
    } else {
        // The trial may have moved to another group: its number reaches it.
        ::kill(trial, SIGKILL);
        ::kill(-trial, SIGKILL);
        Reap(trial, &status, Clock::now() + kCleanUp, unblocked);
        report = Report{};
        report.kind = Report::TimedOut;
    }
    trylib::EndDescendants(kCleanUp);
    Send(report);
}
