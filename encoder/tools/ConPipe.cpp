#include "vireo/tools/ConPipe.h"

#include "vireo/tools/Help.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace conpipe {

namespace {

int fail(const char* call, int code) {
    std::printf("%s : error %d: %s\n", call, code, std::strerror(code));
    std::fflush(stdout);
    return code;
}

bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

std::string child_path(const std::string& self) {
    const size_t slash = self.find_last_of('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = self.find_last_of('.');
    if (dot == std::string::npos || dot < name || dot == name) return {};
    if (::strcasecmp(self.c_str() + dot, ".exe") == 0) return {};
    return self.substr(0, dot);
}

namespace {

constexpr const char* kUsage =
    "Usage: NAME.com [arguments...]\n"
    "Runs the program NAME beside it with the arguments as they are and copies its\n"
    "standard output and standard error, in order, to standard output. Installed as\n"
    "vireosp.com, it shows the encoder program's messages in a console.\n";

// The launcher's own file: the name it lies under, not the one it was called by.
std::string own_path() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

}  // namespace

int run(int argc, char** argv) {
    if (argc < 1) return 1;
    const std::string self = own_path();
    if (self.empty()) return fail("readlink(\"/proc/self/exe\")", errno);
    // The program beside the launcher, by its full path: a PATH search could find another.
    const std::string child = child_path(self);
    // Under a program's name a help request is the program's to answer.
    if (child.empty() && vireo_tools::help_asked(argc, argv))
        return vireo_tools::print_usage(kUsage);
    if (child.empty()) {
        const std::string name = self.substr(self.find_last_of('/') + 1);
        const bool exe =
            name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0;
        std::fprintf(stderr, "conpipe: \"%s\" names no program to run: %s.\n%s", name.c_str(),
                     exe ? "its name ends in \".exe\"" : "its name has no extension", kUsage);
        return 1;
    }

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail("pipe", errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);

    // The arguments go to the child as they are: no shell sees them.
    std::vector<char*> args;
    args.push_back(const_cast<char*>(child.c_str()));
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, child.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return fail(("posix_spawn(\"" + child + "\")").c_str(), rc);
    }

    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("read", errno);
        if (n == 0) break;
        if (!write_all(STDOUT_FILENO, buffer, size_t(n))) return fail("write", errno);
    }
    ::close(fds[0]);
    // A script checks the status: the child's failure is the launcher's, as a shell reports it.
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid) break;
        if (errno != EINTR) return fail("waitpid", errno);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace conpipe
