#include "com/ProcessState.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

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

struct LimitName {
    int resource;
    const char* words;
};

constexpr LimitName kLimitNames[] = {
    {RLIMIT_AS, "limit on address space"},
    {RLIMIT_CORE, "limit on core files"},
    {RLIMIT_CPU, "limit on processor time"},
    {RLIMIT_DATA, "limit on data size"},
    {RLIMIT_FSIZE, "limit on file size"},
    {RLIMIT_LOCKS, "limit on file locks"},
    {RLIMIT_MEMLOCK, "limit on locked memory"},
    {RLIMIT_MSGQUEUE, "limit on message queues"},
    {RLIMIT_NICE, "limit on priority"},
    {RLIMIT_NOFILE, "limit on open files"},
    {RLIMIT_NPROC, "limit on processes"},
    {RLIMIT_RSS, "limit on resident memory"},
    {RLIMIT_RTPRIO, "limit on real-time priority"},
    {RLIMIT_RTTIME, "limit on real-time processor time"},
    {RLIMIT_SIGPENDING, "limit on pending signals"},
    {RLIMIT_STACK, "limit on stack size"},
};

std::string LimitWords(int resource) {
    for (const LimitName& name : kLimitNames)
        if (name.resource == resource) return name.words;
    return "limit " + std::to_string(resource);
}

bool SameMask(const sigset_t& a, const sigset_t& b) {
    for (int signal = 1; signal < NSIG; ++signal)
        if (::sigismember(&a, signal) != ::sigismember(&b, signal)) return false;
    return true;
}

bool IsFolder(const struct stat& st, dev_t dev, ino_t ino) {
    return st.st_dev == dev && st.st_ino == ino;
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
