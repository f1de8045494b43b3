// For tests: a pipe as a writer's named output whose reader takes the first
// bytes and goes, and a writer run in a child that handles SIGPIPE as the
// programs do, so that what the writer made of EPIPE shows.
#pragma once

#include <outfile/BrokenPipe.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

namespace outfile::testing {

struct StoppedRun {
    bool ok = false;   // the writer said it succeeded
    std::string said;  // what it said otherwise
    int signal = 0;    // the signal that ended the child, 0 when it exited
    size_t got = 0;    // what the reader took before it went
};

// Makes a FIFO at `name`, runs `write` in a child with the programs' SIGPIPE
// handling, and reads `bytes` of it before closing the pipe. The writer must
// write more than the pipe holds (64 KiB) to meet the closed end. The reader
// is this process, with the pipe open before the child starts, so that the
// child's open finds it there.
inline StoppedRun WriteToStoppingReader(const std::string& name,
                                        const std::function<bool(std::string&)>& write,
                                        size_t bytes = 100) {
    StoppedRun run;
    if (::mkfifo(name.c_str(), 0600) != 0) return run;
    const int fifo = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    int p[2];
    if (fifo < 0 || ::pipe(p) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fifo);
        ::close(p[0]);
        outfile::FailWritesToClosedPipes();
        std::string error;
        const bool ok = write(error);
        (void)!::write(p[1], error.data(), error.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(p[1]);
    // Until the bytes are in, or the child has ended (it closes its end of p).
    while (run.got < bytes) {
        pollfd fds[2] = {{fifo, POLLIN, 0}, {p[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) break;
        if (!(fds[0].revents & POLLIN)) break;
        char buffer[256];
        const ssize_t n = ::read(fifo, buffer, std::min(sizeof buffer, bytes - run.got));
        if (n <= 0) break;
        run.got += size_t(n);
    }
    ::close(fifo);
    char buffer[512];
    for (ssize_t n; (n = ::read(p[0], buffer, sizeof buffer)) > 0;)
        run.said.append(buffer, size_t(n));
    ::close(p[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

}  // namespace outfile::testing
