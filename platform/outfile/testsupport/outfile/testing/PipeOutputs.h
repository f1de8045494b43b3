// For tests: what a writer sends to a pipe it is given by name, read whole:
// a FIFO whose reader takes everything, and the process's own output as
// /dev/stdout where that is a pipe, as a shell's "| wc -c" gives it.
#pragma once

#include <outfile/BrokenPipe.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace outfile::testing {

struct Delivered {
    bool ok = false;    // the writer said it succeeded
    std::string said;   // what it said otherwise
    std::string bytes;  // what the reader took
};

// Runs `write` with `name` and `said`; true when it wrote.
using NamedWrite = std::function<bool(const std::string& name, std::string& said)>;

namespace pipe_detail {

// Everything from `fd` until its writers have gone; the descriptor is closed.
inline std::string Drain(int fd) {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 120000) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace pipe_detail

// A thread that takes everything from `fd` until its writers have gone, as a
// reader that lets a held pipe go; `fd` stays open.
inline std::thread ReadAllInThread(int fd) {
    return std::thread([fd] {
        char buffer[1 << 16];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            (void)::poll(&p, 1, -1);
            if (::read(fd, buffer, sizeof buffer) == 0) break;
        }
    });
}

// A FIFO made at `name`, `write` given it while a thread reads it whole.
inline Delivered WriteToReadFifo(const std::string& name, const NamedWrite& write) {
    Delivered run;
    if (::mkfifo(name.c_str(), 0600) != 0) return run;
    // Its end says nothing until a writer has come and gone.
    const int in = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return run;
    std::string bytes;
    std::thread reader([&] { bytes = pipe_detail::Drain(in); });
    run.ok = write(name, run.said);
    // A writer that never opened the pipe leaves its reader waiting for one.
    const int end = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (end >= 0) ::close(end);
    reader.join();
    run.bytes = std::move(bytes);
    return run;
}

// `write` given "/dev/stdout" in a child whose standard output is a pipe
// into this process, with the programs' SIGPIPE handling.
inline Delivered WriteToStdoutPipe(const NamedWrite& write) {
    Delivered run;
    int out[2], said[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    if (::pipe2(said, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        outfile::FailWritesToClosedPipes();
        std::string error;
        const bool ok = write("/dev/stdout", error);
        (void)!::write(said[1], error.data(), error.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(out[1]);
    ::close(said[1]);
    run.bytes = pipe_detail::Drain(out[0]);
    run.said = pipe_detail::Drain(said[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// One output a write was given by name, what it took, and whether a reader
// should have got bytes.
struct PipeOutput {
    const char* what;
    Delivered run;
    bool delivers;
};

// `write` given each output that is no file: a FIFO at `fifo` read whole,
// the process's own output as /dev/stdout, and /dev/null, which delivers
// nothing.
inline std::vector<PipeOutput> WriteToEveryOutput(const std::string& fifo,
                                                  const NamedWrite& write) {
    std::vector<PipeOutput> outputs;
    outputs.push_back({"a FIFO read whole", WriteToReadFifo(fifo, write), true});
    outputs.push_back({"the output as /dev/stdout", WriteToStdoutPipe(write), true});
    Delivered null;
    null.ok = write("/dev/null", null.said);
    outputs.push_back({"/dev/null", std::move(null), false});
    return outputs;
}

// Each output took the write, bytes came where a reader was, none of them
// names `absent`, and the FIFO got what the process's own output got.
inline void ExpectDeliveredAlike(const std::vector<PipeOutput>& outputs,
                                 const std::string& absent) {
    for (const PipeOutput& o : outputs) {
        SCOPED_TRACE(o.what);
        EXPECT_TRUE(o.run.ok) << o.run.said;
        EXPECT_EQ(o.run.bytes.empty(), !o.delivers);
        EXPECT_EQ(o.run.bytes.find(absent), std::string::npos) << o.run.bytes.substr(0, 60);
    }
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].run.bytes, outputs[1].run.bytes);
}

}  // namespace outfile::testing
