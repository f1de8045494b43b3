#include "com/RunInChild.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace com {

namespace {

constexpr size_t kMostSaid = 4096;

std::string Failed() {
    return std::strerror(errno);
}

[[noreturn]] void RunChild(const std::function<std::string()>& work, int out) {
    // The work's own faults end the child by their signal, so that the parent
    // reads which one: a handler the parent installed (a sanitizer's report,
    // a crash record) is not the child's business.
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP})
        ::signal(fault, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO), ::dup2(null, STDERR_FILENO);
    std::string text;
    try {
        text = work();
    } catch (...) {
        ::_exit(3);  // as a stop: the program's own run would throw too
    }
    text.resize(std::min(text.size(), kMostSaid));
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(out, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(2);
        done += size_t(n);
    }
    ::_exit(0);
}

// Reads the child's answer until it closes its end; false when the limit
// passed first.
bool ReadAnswer(int in, std::chrono::milliseconds limit, std::string* said) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    char buffer[1024];
    for (;;) {
        if (limit.count() > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{in, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return false;
        }
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        if (said->size() < kMostSaid) said->append(buffer, size_t(n));
    }
}

}  // namespace

ChildRun RunInChild(const std::function<std::string()>& work, std::chrono::milliseconds limit) {
    ChildRun run;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.How = Failed();
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.How = Failed();
        ::close(pipeEnds[0]), ::close(pipeEnds[1]);
        return run;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        RunChild(work, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    const bool answered = ReadAnswer(pipeEnds[0], limit, &run.Said);
    ::close(pipeEnds[0]);
    if (!answered) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            run.How = Failed();
            return run;
        }
    if (!answered) {
        run.Ending = ChildRun::End::Stopped;
        const auto ms = limit.count();
        run.How = "no end after " +
                  (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
        run.Said.clear();
        return run;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.Ending = ChildRun::End::Finished;
        return run;
    }
    // A signal, or an exit of the code's own (a handler that caught the
    // signal and ended the process).
    run.Ending = ChildRun::End::Stopped;
    run.Said.clear();
    run.How = "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    if (WIFSIGNALED(status)) {
        const char* name = ::sigabbrev_np(WTERMSIG(status));
        run.How = name ? "SIG" + std::string(name) : "signal " + std::to_string(WTERMSIG(status));
    }
    return run;
}

}  // namespace com
