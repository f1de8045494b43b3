#include "com/ProcessState.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "LimitNames.h"

namespace com {

namespace {

pid_t started = 0;

// Runs first among the copy's exit handlers, being the last registered: the
// copy's own stdout is written when no thread the fork left behind holds it.
// What other streams buffered was the program's and would be written twice.
void EndCopy(int status, void*) {
    if (::getpid() == started) return;
    if (::ftrylockfile(stdout) == 0) {
        ::fflush_unlocked(stdout);
        ::funlockfile(stdout);
    }
    ::_exit(status);
}

// In the new copy, right after the fork: whatever the program and its
// libraries registered before, this handler comes after them.
void InCopy() {
    ::on_exit(EndCopy, nullptr);
}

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
// one would send the rest of the run's settings elsewhere.
constexpr const char* kKeptVariables[] = {"HOME", "XDG_CONFIG_HOME", "ZINTRA_CONFIG_DIR"};

std::optional<std::string> Variable(const char* name) {
    const char* value = ::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The file creation mask, read without setting it where the system tells it:
// another thread's file made meanwhile keeps the mask it should have.
mode_t ReadUmask() {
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

}  // namespace

void EndForkedCopiesAtExit() {
    static std::once_flag once;
    std::call_once(once, [] {
        started = ::getpid();
        ::pthread_atfork(nullptr, nullptr, InCopy);
    });
}

KeptProcessState::KeptProcessState(std::string file) : file_(std::move(file)) {
    umask_ = ReadUmask();
    for (const char* name : kKeptVariables) environment_.push_back(Variable(name));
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
    if (ReadUmask() != umask_) {
        ::umask(umask_);
        changed.push_back("file creation mask");
    }
    for (size_t i = 0; i < environment_.size(); ++i) {
        const char* name = kKeptVariables[i];
        const std::optional<std::string>& was = environment_[i];
        if (Variable(name) == was) continue;
        const bool back = was ? ::setenv(name, was->c_str(), 1) == 0 : ::unsetenv(name) == 0;
        changed.push_back(std::string(name) + (back ? "" : " (not put back)"));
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
