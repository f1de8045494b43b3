#include "com/ProcessState.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>

#include "LimitNames.h"

namespace com {

namespace {

pid_t started = 0;
// Set in a copy made by fork, in its own memory: a copy that shares the
// program's memory (vfork) reads the program's 0 here.
pid_t copied = 0;

// A copy made by fork writes its own stdout when no thread the fork left
// behind holds it. What other streams buffered was the program's and would
// be written twice.
[[noreturn]] void EndCopy(int status) {
    if (::getpid() == copied && ::ftrylockfile(stdout) == 0) {
        ::fflush_unlocked(stdout);
        ::funlockfile(stdout);
    }
    ::_exit(status);
}

// Runs first among the copy's exit handlers, being the last registered: for
// an exit that does not come through this library's exit below.
void EndCopyAtExit(int status, void*) {
    if (::getpid() != started) EndCopy(status);
}

// In the new copy, right after the fork: whatever the program and its
// libraries registered before, this handler comes after them.
void InCopy() {
    copied = ::getpid();
    ::on_exit(EndCopyAtExit, nullptr);
}

void OnFileSize(int) {}

using limits::LimitWords;

bool SameMask(const sigset_t& a, const sigset_t& b) {
    for (int signal = 1; signal < NSIG; ++signal)
        if (::sigismember(&a, signal) != ::sigismember(&b, signal)) return false;
    return true;
}

bool IsFolder(const struct stat& st, dev_t dev, ino_t ino) {
    return st.st_dev == dev && st.st_ino == ino;
}

// Where the settings and the user's folders are found: a library that sets
// one would send the rest of the run's settings elsewhere. Every XDG_ one is
// kept too (the data and cache folders, the runtime folder).
constexpr const char* kKeptVariables[] = {"HOME", "XDG_CONFIG_HOME", "ZINTRA_CONFIG_DIR"};
constexpr const char kKeptPrefix[] = "XDG_";

// The names of the variables kept, the fixed ones first, then every XDG_ one
// that is set now, in name order.
std::vector<std::string> KeptNames() {
    std::vector<std::string> names(std::begin(kKeptVariables), std::end(kKeptVariables));
    std::vector<std::string> prefixed;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, kKeptPrefix, sizeof kKeptPrefix - 1) == 0)
            if (const char* equals = std::strchr(*e, '='))
                prefixed.emplace_back(*e, size_t(equals - *e));
    std::sort(prefixed.begin(), prefixed.end());
    for (std::string& name : prefixed)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    return names;
}

// The signals whose handling a process may set: not SIGKILL and SIGSTOP,
// nor those the C library keeps for its threads (its sigaction refuses them).
bool Settable(int signal) {
    return signal != SIGKILL && signal != SIGSTOP;
}

// The C library adds its own return path to every handling it sets, which
// a handling read before it was ever set lacks; a default or an ignored
// signal has no flags or mask that count.
constexpr int kLibraryRestorer = 0x04000000;

bool SameAction(const struct sigaction& a, const struct sigaction& b) {
    if (a.sa_handler != b.sa_handler) return false;
    if (a.sa_handler == SIG_DFL || a.sa_handler == SIG_IGN) return true;
    return (a.sa_flags & ~kLibraryRestorer) == (b.sa_flags & ~kLibraryRestorer) &&
           SameMask(a.sa_mask, b.sa_mask);
}

std::string SignalWords(int signal) {
    const char* name = ::sigabbrev_np(signal);
    return "handling of " + (name ? "SIG" + std::string(name) : "signal " + std::to_string(signal));
}

std::optional<std::string> Variable(const char* name) {
    const char* value = ::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

void EndForkedCopiesAtExit() {
    static std::once_flag once;
    std::call_once(once, [] {
        started = ::getpid();
        ::pthread_atfork(nullptr, nullptr, InCopy);
    });
}

mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found) return mode_t(value);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

void FailWritesPastFileSizeLimit() {
    struct sigaction action {};
    action.sa_handler = OnFileSize;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

std::string LibraryOf(const Object& object) {
    const void* table = *reinterpret_cast<const void* const*>(&object);
    Dl_info info{};
    if (::dladdr(table, &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

KeptProcessState::KeptProcessState(std::string file) : file_(std::move(file)) {
    umask_ = CurrentUmask();
    for (std::string& name : KeptNames()) {
        std::optional<std::string> value = Variable(name.c_str());
        environment_.emplace_back(std::move(name), std::move(value));
    }
    for (int signal = 1; signal < NSIG; ++signal)
        haveAction_[signal] =
            Settable(signal) && ::sigaction(signal, nullptr, &actions_[signal]) == 0;
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
        haveLimit_[resource] = ::getrlimit(__rlimit_resource(resource), &limits_[resource]) == 0;
    haveMask_ = ::pthread_sigmask(SIG_SETMASK, nullptr, &mask_) == 0;
    struct stat st {};
    // By a descriptor, so that a folder renamed meanwhile is still found;
    // by its name as well, for a library that closes every descriptor.
    folderFd_ = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ >= 0 && ::fstat(folderFd_, &st) == 0) {
        folderDev_ = st.st_dev;
        folderIno_ = st.st_ino;
        char name[4096];
        if (::getcwd(name, sizeof name)) folder_ = name;
    } else if (folderFd_ >= 0) {
        ::close(folderFd_);
        folderFd_ = -1;
    }
}

std::vector<std::string> KeptProcessState::PutBack() {
    std::vector<std::string> changed;
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        if (!haveLimit_[resource]) continue;
        struct rlimit now {};
        if (::getrlimit(__rlimit_resource(resource), &now) != 0) continue;
        const struct rlimit& was = limits_[resource];
        if (now.rlim_cur == was.rlim_cur && now.rlim_max == was.rlim_max) continue;
        const bool back = ::setrlimit(__rlimit_resource(resource), &was) == 0;
        changed.push_back(LimitWords(resource) + (back ? "" : " (not put back)"));
    }
    if (haveMask_) {
        sigset_t now;
        if (::pthread_sigmask(SIG_SETMASK, nullptr, &now) == 0 && !SameMask(now, mask_)) {
            ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
            changed.push_back("signal mask");
        }
    }
    if (CurrentUmask() != umask_) {
        ::umask(umask_);
        changed.push_back("file creation mask");
    }
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction now {};
        if (!haveAction_[signal] || ::sigaction(signal, nullptr, &now) != 0) continue;
        if (SameAction(now, actions_[signal])) continue;
        const bool back = ::sigaction(signal, &actions_[signal], nullptr) == 0;
        changed.push_back(SignalWords(signal) + (back ? "" : " (not put back)"));
    }
    // A variable set meanwhile that was not there is taken away.
    std::vector<std::pair<std::string, std::optional<std::string>>> kept = environment_;
    for (std::string& name : KeptNames())
        if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.first == name; }))
            kept.emplace_back(std::move(name), std::nullopt);
    for (const auto& [name, was] : kept) {
        if (Variable(name.c_str()) == was) continue;
        const bool back =
            was ? ::setenv(name.c_str(), was->c_str(), 1) == 0 : ::unsetenv(name.c_str()) == 0;
        changed.push_back(name + (back ? "" : " (not put back)"));
    }
    if (folderFd_ >= 0) {
        struct stat here {
        }, kept{};
        // The descriptor is ours only while it still names the folder: a
        // library that closed it may have had it given to another file.
        const bool ours = ::fstat(folderFd_, &kept) == 0 && IsFolder(kept, folderDev_, folderIno_);
        if (::stat(".", &here) != 0 || !IsFolder(here, folderDev_, folderIno_)) {
            bool back = ours && ::fchdir(folderFd_) == 0;
            if (!back && !folder_.empty() && ::chdir(folder_.c_str()) == 0)
                back = ::stat(".", &here) == 0 && IsFolder(here, folderDev_, folderIno_);
            changed.push_back(std::string("working folder") + (back ? "" : " (not put back)"));
        }
        if (ours) ::close(folderFd_);
        folderFd_ = -1;
    }
    return changed;
}

std::string KeptProcessState::Refusal() const {
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        struct rlimit now {};
        if (!haveLimit_[resource] || ::getrlimit(__rlimit_resource(resource), &now) != 0) continue;
        if (now.rlim_max < limits_[resource].rlim_max) return limits::LoweredLimit(resource);
    }
    return {};
}

KeptProcessState::~KeptProcessState() {
    const std::vector<std::string> changed = PutBack();
    if (changed.empty()) return;
    std::string words;
    bool allBack = true;
    for (size_t i = 0; i < changed.size(); ++i) {
        words += (i == 0 ? "" : i + 1 == changed.size() ? " and " : ", ") + changed[i];
        if (changed[i].find("(not put back)") != std::string::npos) allBack = false;
    }
    if (allBack) words += changed.size() == 1 ? "; it is put back" : "; they are put back";
    std::fprintf(stderr, "%s: the plug-in %s changed the program's %s\n",
                 program_invocation_short_name, file_.c_str(), words.c_str());
}

}  // namespace com

// The program's exit in place of the C library's, for every caller in the
// process, as this library is found before it: a copy of the process ends at
// once. Handlers registered after the program's start would run before any
// handler of its own, and in a copy that shares the program's memory even
// the C library's own part of exit (its streams, its list of handlers,
// the thread's destructors) works on the program's.
extern "C" [[noreturn]] void exit(int status) noexcept {
    if (com::started != 0 && ::getpid() != com::started) com::EndCopy(status);
    using Exit = void (*)(int);
    static std::atomic<Exit> real{nullptr};
    Exit next = real.load();
    if (!next) real = next = reinterpret_cast<Exit>(::dlsym(RTLD_NEXT, "exit"));
    if (next) next(status);
    ::_exit(status);
}
