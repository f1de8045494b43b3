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
#include "ProcessStatus.h"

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
// kept too (the data and cache folders, the runtime folder), and so is the
// locale (LANG, LANGUAGE and every LC_ one): one a library set would read and
// write the session's numbers, and those of the programs it starts, in
// another convention.
constexpr const char* kKeptVariables[] = {"HOME", "XDG_CONFIG_HOME", "ZINTRA_CONFIG_DIR", "LANG",
                                          "LANGUAGE"};
constexpr const char* kKeptPrefixes[] = {"XDG_", "LC_"};

// The names of the variables kept, the fixed ones first, then every one of
// the prefixes that is set now, in name order.
std::vector<std::string> KeptNames() {
    std::vector<std::string> names(std::begin(kKeptVariables), std::end(kKeptVariables));
    std::vector<std::string> prefixed;
    for (char** e = environ; e && *e; ++e)
        for (const char* prefix : kKeptPrefixes)
            if (std::strncmp(*e, prefix, std::strlen(prefix)) == 0)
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
    return signal != SIGKILL && signal != SIGSTOP && (signal < 32 || signal >= SIGRTMIN);
}

// Every settable signal's handling. Only a signal with a handler is asked
// for, where the status tells the rest: one at its default or ignored has
// nothing else that counts (SameAction), and a start's hundreds of calls
// into libraries would ask for some sixty each twice.
void ReadActions(const std::optional<status::Status>& status, struct sigaction* actions,
                 bool* have) {
    for (int signal = 1; signal < NSIG; ++signal) {
        have[signal] = false;
        if (!Settable(signal)) continue;
        const uint64_t bit = signal <= 64 ? uint64_t(1) << (signal - 1) : 0;
        if (status && bit && !(status->caught & bit)) {
            struct sigaction& action = actions[signal];
            action = {};
            action.sa_handler = status->ignored & bit ? SIG_IGN : SIG_DFL;
            sigemptyset(&action.sa_mask);
            have[signal] = true;
        } else {
            have[signal] = ::sigaction(signal, nullptr, &actions[signal]) == 0;
        }
    }
}

// The working folder as the last keeper found it, held open: a folder
// renamed meanwhile is still found by it, and a start's many calls into
// libraries open it once.
struct HeldFolder {
    std::mutex mutex;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
};

HeldFolder& Held() {
    static HeldFolder* held = new HeldFolder;
    return *held;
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
    if (const std::optional<status::Status> status = status::Read(); status && status->haveUmask)
        return status->umask;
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
    const std::optional<status::Status> status = status::Read();
    umask_ = status && status->haveUmask ? status->umask : CurrentUmask();
    for (std::string& name : KeptNames()) {
        std::optional<std::string> value = Variable(name.c_str());
        environment_.emplace_back(std::move(name), std::move(value));
    }
    ReadActions(status, actions_, haveAction_);
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
        haveLimit_[resource] = ::getrlimit(__rlimit_resource(resource), &limits_[resource]) == 0;
    haveMask_ = ::pthread_sigmask(SIG_SETMASK, nullptr, &mask_) == 0;
    struct stat here {};
    if (::stat(".", &here) != 0) return;
    haveFolder_ = true;
    folderDev_ = here.st_dev;
    folderIno_ = here.st_ino;
    // By a descriptor, so that a folder renamed meanwhile is still found;
    // by its name as well, for a library that closes every descriptor.
    HeldFolder& held = Held();
    std::lock_guard lock(held.mutex);
    if (held.fd < 0 || !IsFolder(here, held.dev, held.ino)) {
        struct stat st {};
        // Closed only while it is still the one held: a library that closed
        // it may have had its number given to another file.
        if (held.fd >= 0 && ::fstat(held.fd, &st) == 0 && IsFolder(st, held.dev, held.ino))
            ::close(held.fd);
        held.fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (held.fd >= 0 &&
            (::fstat(held.fd, &st) != 0 || !IsFolder(st, here.st_dev, here.st_ino))) {
            ::close(held.fd);
            held.fd = -1;
        }
        held.dev = here.st_dev;
        held.ino = here.st_ino;
        char name[4096];
        held.name = ::getcwd(name, sizeof name) ? name : "";
    }
    folder_ = held.name;
}

void KeptProcessState::ReadLimitsAfter() const {
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
        haveAfter_[resource] = haveLimit_[resource] &&
                               ::getrlimit(__rlimit_resource(resource), &after_[resource]) == 0;
    readAfter_ = true;
}

// What cannot be put back is told once: for the calls after, it is the state
// to keep.
std::vector<std::string> KeptProcessState::PutBack() {
    std::vector<std::string> changed;
    const std::optional<status::Status> status = status::Read();
    if (!readAfter_) ReadLimitsAfter();
    readAfter_ = false;
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource) {
        if (!haveAfter_[resource]) continue;
        const struct rlimit& now = after_[resource];
        struct rlimit& was = limits_[resource];
        if (now.rlim_cur == was.rlim_cur && now.rlim_max == was.rlim_max) continue;
        const bool back = ::setrlimit(__rlimit_resource(resource), &was) == 0;
        if (!back) was = now;
        changed.push_back(LimitWords(resource) + (back ? "" : " (not put back)"));
    }
    if (haveMask_) {
        // Set as it was in the same call that reads it: where it is unchanged,
        // nothing happens.
        sigset_t now;
        if (::pthread_sigmask(SIG_SETMASK, &mask_, &now) == 0 && !SameMask(now, mask_))
            changed.push_back("signal mask");
    }
    if ((status && status->haveUmask ? status->umask : CurrentUmask()) != umask_) {
        ::umask(umask_);
        changed.push_back("file creation mask");
    }
    struct sigaction actions[NSIG];
    bool haveActions[NSIG];
    ReadActions(status, actions, haveActions);
    for (int signal = 1; signal < NSIG; ++signal) {
        const struct sigaction& now = actions[signal];
        if (!haveAction_[signal] || !haveActions[signal]) continue;
        if (SameAction(now, actions_[signal])) continue;
        const bool back = ::sigaction(signal, &actions_[signal], nullptr) == 0;
        if (!back) actions_[signal] = now;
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
    if (haveFolder_) {
        struct stat here {};
        if (::stat(".", &here) != 0 || !IsFolder(here, folderDev_, folderIno_)) {
            bool back = false;
            {
                HeldFolder& held = Held();
                std::lock_guard lock(held.mutex);
                // The descriptor is ours only while it still names the
                // folder: a library that closed it may have had it given
                // to another file.
                struct stat kept {};
                if (held.fd >= 0 && held.dev == folderDev_ && held.ino == folderIno_) {
                    if (::fstat(held.fd, &kept) == 0 && IsFolder(kept, folderDev_, folderIno_))
                        back = ::fchdir(held.fd) == 0;
                    else
                        held.fd = -1;
                }
            }
            if (!back && !folder_.empty() && ::chdir(folder_.c_str()) == 0)
                back = ::stat(".", &here) == 0 && IsFolder(here, folderDev_, folderIno_);
            if (!back) haveFolder_ = false;
            changed.push_back(std::string("working folder") + (back ? "" : " (not put back)"));
        }
    }
    return changed;
}

std::string KeptProcessState::Refusal() const {
    ReadLimitsAfter();
    for (int resource = 0; resource < RLIM_NLIMITS; ++resource)
        if (haveAfter_[resource] && after_[resource].rlim_max < limits_[resource].rlim_max)
            return limits::LoweredLimit(resource);
    return {};
}

KeptProcessState::~KeptProcessState() {
    if (!afterCall_) AfterCall();
}

void KeptProcessState::AfterCall() {
    const std::vector<std::string> changed = PutBack();
    afterCall_ = true;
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
