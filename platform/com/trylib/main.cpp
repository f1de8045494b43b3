// trylib PATH [SYMBOL]: loads one library and writes on descriptor 3 how that
// went, one line: "=" (and the int32_t SYMBOL when asked for), "?" when the
// library lacks SYMBOL, "!" and the loader's text when it refuses the
// library, "+" when loading it started a process that lives on. A program runs it for each library
// of a folder that users fill before it loads the library itself, since a damaged or hostile
// library can end, hang or harm the process that loads it. It links nothing but the C and C++
// runtimes, so what the library does cannot reach the program's own state, and the library's code
// alone decides the answer.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kAnswer = 3;

[[noreturn]] void Answer(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    line += "\n";
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(kAnswer, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(2);
        done += size_t(n);
    }
    // No exit handler of the library runs: its destructors are not tried.
    ::_exit(0);
}

// Whether a process the library started still runs. Every descendant comes
// to this process when its own parent ends, so a helper started through a
// process that ended at once is seen as well.
bool LeftAProcess() {
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended > 0) continue;
        if (ended < 0 && errno == EINTR) continue;
        return ended == 0;
    }
}

// The processes whose parent is this one.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    DIR* all = ::opendir("/proc");
    if (!all) return children;
    while (const dirent* entry = ::readdir(all)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        // Read with the system's calls: a process that ends meanwhile makes
        // the read fail, which a stream would throw for.
        const int fd =
            ::open(("/proc/" + std::string(entry->d_name) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char buffer[1024];
        const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
        ::close(fd);
        if (n <= 0) continue;
        const std::string stat(buffer, size_t(n));
        // "pid (name) state ppid ...": the name may hold anything but ends at
        // the last parenthesis.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == self)
            children.push_back(pid);
    }
    ::closedir(all);
    return children;
}

// Kills every process the library started, and what they started in turn
// (they come to this process as their parents end), whatever process group
// or session they moved to.
void EndDescendants() {
    for (;;) {
        for (const pid_t child : Children()) ::kill(child, SIGKILL);
        int status = 0;
        const pid_t ended = ::waitpid(-1, &status, WNOHANG);
        if (ended < 0 && errno == ECHILD) return;
        if (ended == 0) ::usleep(1000);
    }
}

}  // namespace

// In the sanitizer builds: a library that ends the process through exit()
// ends it with its own status, not with a leak report's.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: trylib PATH [SYMBOL] (answers on descriptor 3)\n");
        return 64;
    }
    // A fault ends the process by its signal, so that the caller reads which
    // one: a sanitizer's handler would turn it into an exit of its own.
    for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP})
        ::signal(fault, SIG_DFL);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    void* handle = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = ::dlerror();
        Answer("!" + std::string(text ? text : "cannot load " + std::string(argv[1])));
    }
    if (LeftAProcess()) {
        EndDescendants();
        Answer("+");
    }
    if (argc < 3) Answer("=");
    const auto* number = static_cast<const int32_t*>(::dlsym(handle, argv[2]));
    Answer(number ? "=" + std::to_string(*number) : "?");
}
