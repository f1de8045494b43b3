// A figure taken in a process of its own, forked for it: what a process's
// first steps cost (caches, names read once) is measured anew each run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace benchstats {

// `work()` run in a fresh child; its result, or a value-initialised T where
// the child could not be made, failed or sent nothing whole.
template <class T, class F>
T InFreshProcess(F&& work) {
    static_assert(std::is_trivially_copyable_v<T>, "sent through a pipe as bytes");
    int p[2];
    if (::pipe(p) != 0) return T{};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(p[0]);
        ::close(p[1]);
        return T{};
    }
    if (pid == 0) {
        ::close(p[0]);
        const T mine = work();
        const bool sent = ::write(p[1], &mine, sizeof mine) == ssize_t(sizeof mine);
        ::_exit(sent ? 0 : 1);
    }
    ::close(p[1]);
    T got{};
    if (::read(p[0], &got, sizeof got) != ssize_t(sizeof got)) got = T{};
    ::close(p[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) got = T{};
    return got;
}

}  // namespace benchstats
