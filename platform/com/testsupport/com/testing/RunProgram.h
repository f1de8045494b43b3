// For tests: runs a program with its words as a list, no shell between, so
// that a path with a space, a quote or a `$` reaches it as it is, and gives
// back how it ended and what it wrote. Where a test truly needs a shell line
// (a pipeline, a limit set by the shell), ShellLine quotes every word.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace com::testing {

struct RunOptions {
    // Each initialised, so that a designated initializer may leave any out.
    std::string folder{};                                    // working folder; empty: the test's
    std::vector<std::pair<std::string, std::string>> env{};  // set or replaced for the program
    std::string input{};                                     // standard input, then its end
    bool errIntoOut = false;                                 // standard error into `out`
};

struct RunResult {
    int status = -1;  // the exit status; -1 where a signal ended it
    int signal = 0;   // the signal that ended it, or 0
    std::string out, err;
    bool ok() const { return status == 0; }
};

namespace run_detail {

inline void CloseBoth(int fds[2]) {
    for (int i = 0; i < 2; ++i)
        if (fds[i] >= 0) ::close(fds[i]), fds[i] = -1;
}

inline std::vector<std::string> Environment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : changes)
            replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced) env.push_back(entry);
    }
    for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
    return env;
}

}  // namespace run_detail

// The program (found on the PATH where it has no slash) and its words. A
// program that cannot start ends with 127 and says why in `err`, as a shell
// would.
inline RunResult RunProgram(const std::vector<std::string>& words, const RunOptions& options = {}) {
    RunResult result;
    if (words.empty()) {
        result.status = 127;
        result.err = "no program to run";
        return result;
    }
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        run_detail::CloseBoth(in), run_detail::CloseBoth(out), run_detail::CloseBoth(err);
        result.status = 127;
        result.err = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_adddup2(&files, options.errIntoOut ? out[1] : err[1], 2);
    // Nothing else of the test's open files: a pipe of another run left open
    // here would keep that run from seeing its end.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&files, options.folder.c_str());
    // The test's own blocked or ignored signals stay its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = run_detail::Environment(options.env);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]), ::close(out[1]), ::close(err[1]);
    if (failed != 0) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        result.status = 127;
        result.err = "cannot start " + words[0] + ": " + std::strerror(failed);
        return result;
    }

    // Input written and both outputs read as each is ready, so that neither
    // side waits on a full pipe.
    size_t written = 0;
    int input = in[1];
    if (options.input.empty()) ::close(input), input = -1;
    if (input >= 0) ::fcntl(input, F_SETFL, O_NONBLOCK);
    int readers[2] = {out[0], err[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    // A program that has gone before reading all of its input leaves a pipe
    // that would raise SIGPIPE here.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    if (input >= 0) ::sigaction(SIGPIPE, &ignore, &previous);
    const bool restore = input >= 0;
    while (input >= 0 || readers[0] >= 0 || readers[1] >= 0) {
        pollfd fds[3] = {{input, POLLOUT, 0}, {readers[0], POLLIN, 0}, {readers[1], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (input >= 0 && fds[0].revents != 0) {
            const ssize_t n =
                ::write(input, options.input.data() + written, options.input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == options.input.size())
                ::close(input), input = -1;
        }
        for (int i = 0; i < 2; ++i) {
            if (readers[i] < 0 || fds[i + 1].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(readers[i], buffer, sizeof buffer);
            if (n > 0)
                sinks[i]->append(buffer, static_cast<size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                ::close(readers[i]), readers[i] = -1;
        }
    }
    if (restore) ::sigaction(SIGPIPE, &previous, nullptr);
    for (int fd : {input, readers[0], readers[1]})
        if (fd >= 0) ::close(fd);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

// Words from fixed text split at each space, every `{}` in it taking the
// next of `paths` whole (a path may hold a space): Words("ffmpeg -i {} -f
// rawvideo {}", {in, out}). The fixed text is no shell's: no quotes.
inline std::vector<std::string> Words(const std::string& fixed,
                                      const std::vector<std::string>& paths = {}) {
    std::vector<std::string> words;
    size_t next = 0;
    for (size_t start = 0; start < fixed.size();) {
        const size_t end = std::min(fixed.find(' ', start), fixed.size());
        if (end > start) {
            std::string word;
            for (size_t at = start; at < end; ++at) {
                if (fixed.compare(at, 2, "{}") == 0 && at + 1 < end) {
                    if (next == paths.size()) throw std::logic_error("too few paths for " + fixed);
                    word += paths[next++];
                    ++at;
                } else {
                    word += fixed[at];
                }
            }
            words.push_back(word);
        }
        start = end + 1;
    }
    if (next != paths.size()) throw std::logic_error("too many paths for " + fixed);
    return words;
}

// The words of both lists, in order.
inline std::vector<std::string> Joined(std::vector<std::string> first,
                                       const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// One word for a POSIX shell: in single quotes, each quote of its own
// closed, escaped and opened again.
inline std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The words as one shell command, each quoted.
inline std::string ShellLine(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& word : words) line += (line.empty() ? "" : " ") + ShellQuote(word);
    return line;
}

}  // namespace com::testing
