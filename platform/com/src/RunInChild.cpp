#include "com/RunInChild.h"

#include "Spawn.h"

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

std::string Failed(int error) {
    return std::strerror(error);
}

std::string Duration(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        const char* name = ::sigabbrev_np(WTERMSIG(status));
        return name ? "SIG" + std::string(name) : "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

pid_t Spawn(const ChildProgram& program, int out, int* error) {
    std::vector<char*> argv{const_cast<char*>(program.path.c_str())};
    for (const std::string& a : program.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    *error = SpawnInGroupOfItsOwn(argv, environ, program.input, out, 1, &pid);
    return *error == 0 ? pid : -1;
}

// Reads the child's output until it closes its end; false when the limit
// passed first.
bool ReadAnswer(int in, Clock::time_point deadline, bool limited, size_t most, ChildRun* run) {
    char buffer[65536];
    for (;;) {
        if (limited) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{in, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(std::min<int64_t>(left.count(), INT32_MAX)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return false;
        }
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        const size_t room = most - std::min(most, run->Said.size());
        run->Said.append(buffer, std::min(room, size_t(n)));
        run->Overflowed = run->Overflowed || size_t(n) > room;
    }
}

}  // namespace

ChildRun RunInChild(const ChildProgram& program, std::chrono::milliseconds limit, size_t most) {
    ChildRun run;
    const auto deadline = Clock::now() + limit;
    int ends[2];
    if (!PipeClearOfStandard(ends)) {
        run.How = Failed(errno);
        return run;
    }
    int error = 0;
    const pid_t child = Spawn(program, ends[1], &error);
    ::close(ends[1]);
    if (child < 0) {
        run.How = Failed(error);
        ::close(ends[0]);
        return run;
    }
    bool answered = ReadAnswer(ends[0], deadline, limit.count() > 0, most, &run);
    ::close(ends[0]);
    // Its end, left unreaped so that its number still names its group: what
    // it started there goes with it.
    for (;;) {
        siginfo_t info{};
        const int waited = ::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT | WNOHANG);
        if (waited < 0 && errno == EINTR) continue;
        if (waited < 0 || info.si_pid == child) break;
        if (!answered || (limit.count() > 0 && Clock::now() >= deadline)) {
            answered = false;
            ::kill(child, SIGKILL);
            break;
        }
        ::usleep(1000);
    }
    ::kill(-child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            run.How = Failed(errno);
            run.Said.clear();
            return run;
        }
    if (!answered) {
        run.Ending = ChildRun::End::OutOfTime;
        run.How = "no end after " + Duration(limit);
        run.Said.clear();
        return run;
    }
    run.Status = status;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.Ending = ChildRun::End::Finished;
        return run;
    }
    run.Ending = ChildRun::End::Stopped;
    run.How = HowItEnded(status);
    run.Said.clear();
    return run;
}

std::string ProgramBeside(const char* name, const void* inside) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> folders;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) folders.push_back(exe.parent_path());
    Dl_info library{};
    if (::dladdr(inside, &library) && library.dli_fname)
        folders.push_back(fs::weakly_canonical(library.dli_fname, ec).parent_path());
    for (const auto& folder : folders) {
        const fs::path program = folder / name;
        if (::access(program.c_str(), X_OK) == 0) return program.string();
    }
    return {};
}

}  // namespace com
