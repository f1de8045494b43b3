/*
 * Runs a program as a child process and waits for it by polling, so that the caller can cancel,
 * set a time limit or do work meanwhile. The child leads its own process group. Each round first
 * tries to reap it, then looks at the cancel flag and the timeout; either one ends the whole group
 * and still reaps the child, so no zombie stays behind.
 */
#include "win/Shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace win {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr auto kGrace = std::chrono::milliseconds(500);

// Our environment with the additions, as "NAME=value" strings.
std::vector<std::string> BuildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& additions) {
    // The map holds one entry per name, so an addition replaces an inherited variable. Splitting
    // at the first '=' keeps later ones in the value: "A=b=c" gives "A" and "b=c".
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : additions) vars[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged until the spawn has returned. The closing null ends the list, as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Waits without blocking; true when the child has ended.
bool Reap(pid_t pid, ShellResult& result) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;
    if (r < 0) return errno != EINTR;  // the child is gone
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return true;
}

// Ends the child's process group: SIGTERM, then SIGKILL after a grace period.
void Terminate(pid_t pid, ShellResult& result) {
    ::kill(-pid, SIGTERM);
    // The grace period is polled, so a child that heeds SIGTERM at once does not cost the full 500
    // ms.
    auto deadline = Clock::now() + kGrace;
    while (Clock::now() < deadline) {
        if (Reap(pid, result)) {
            ::kill(-pid, SIGKILL);  // whatever it started and left behind
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

ShellResult ShellAndWait(const std::string& program, const std::vector<std::string>& args,
                         const ShellOptions& options) {
    ShellResult result;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = BuildEnvironment(options.environment);
    std::vector<char*> argvP = Pointers(argv), envP = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Its own process group, so that a cancel also ends what it starts.
    posix_spawnattr_setpgroup(&attr, 0);
    // Ignored signals stay ignored across an exec, and the calling thread's mask is inherited.
    // Without both resets the child could start deaf to the SIGTERM that Terminate sends first.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());

    pid_t pid = 0;
    // Returns the error number itself instead of setting errno, hence strerror(rc) below.
    int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argvP.data(), envP.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        result.error = "could not start " + program + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;

    auto start = Clock::now();
    // Reaping comes first, so a child that has already ended is not reported as cancelled or timed
    // out. With both due in one round, cancel wins.
    while (!Reap(pid, result)) {
        if (options.cancel && options.cancel->load()) {
            result.cancelled = true;
            Terminate(pid, result);
            break;
        }
        if (options.timeout && Clock::now() - start >= *options.timeout) {
            result.timedOut = true;
            Terminate(pid, result);
            break;
        }
        // Runs on the waiting thread: a slow callback delays the next look at the child, the flag
        // and the timeout.
        if (options.whileWaiting) options.whileWaiting();
        std::this_thread::sleep_for(kPoll);
    }
    return result;
}

}  // namespace win
