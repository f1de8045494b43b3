#include "ProcessStatus.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace com::status {

namespace {

// Where the value of the line that `name` opens begins; nullptr when none does.
const char* Field(const char* text, const char* name) {
    const char* at = std::strstr(text, name);
    return at ? at + std::strlen(name) : nullptr;
}

bool Hex(const char* text, const char* name, uint64_t* value) {
    const char* at = Field(text, name);
    if (!at) return false;
    char* end = nullptr;
    *value = std::strtoull(at, &end, 16);
    return end != at && *end == '\n';
}

// The file stays open: reading it again from its start makes the kernel
// write it anew, and costs a good part less than opening it each time.
struct Kept {
    std::mutex mutex;
    int fd = -1;
    pid_t of = 0;
};

// Never destroyed: a keeper may still read it as the process exits.
Kept& File() {
    static Kept* kept = new Kept;
    return *kept;
}

}  // namespace

std::optional<Status> Parse(const char* text, pid_t pid) {
    char tgid[32];
    std::snprintf(tgid, sizeof tgid, "\nTgid:\t%d\n", int(pid));
    if (!std::strstr(text, tgid)) return std::nullopt;
    // An ended main thread's file shows no signals' handling.
    const char* state = Field(text, "\nState:\t");
    if (!state || *state == 'Z' || *state == 'X') return std::nullopt;
    Status status;
    if (!Hex(text, "\nSigIgn:\t", &status.ignored) || !Hex(text, "\nSigCgt:\t", &status.caught))
        return std::nullopt;
    if (const char* mask = Field(text, "\nUmask:\t")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(mask, &end, 8);
        status.haveUmask = end != mask && *end == '\n';
        status.umask = mode_t(value);
    }
    return status;
}

std::optional<Status> Read() {
    Kept& file = File();
    const pid_t pid = ::getpid();
    char text[8192];
    std::lock_guard lock(file.mutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A copy made by fork has the file of the process it was copied from.
        const bool fresh = file.fd < 0 || file.of != pid;
        if (fresh) {
            file.fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
            file.of = pid;
            if (file.fd < 0) return std::nullopt;
        }
        const ssize_t n = ::pread(file.fd, text, sizeof text - 1, 0);
        if (n > 0) {
            text[n] = '\0';
            if (std::optional<Status> status = Parse(text, pid)) return status;
        }
        if (fresh) {
            ::close(file.fd);
            file.fd = -1;
            return std::nullopt;
        }
        // Not this process's status any more: a library closed it and the
        // number went to another file, which stays its owner's.
        file.fd = -1;
    }
    return std::nullopt;
}

}  // namespace com::status
