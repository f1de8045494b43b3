// The process's resource limits in words, for what the program says of a
// library that changed one; the checker program shares it.
#pragma once

#include <sys/resource.h>

#include <string>

namespace com::limits {

struct LimitName {
    int resource;
    const char* words;
};

inline constexpr LimitName kLimitNames[] = {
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

inline std::string LimitWords(int resource) {
    for (const LimitName& name : kLimitNames)
        if (name.resource == resource) return name.words;
    return "limit " + std::to_string(resource);
}

// Why a library that lowered the hard limit of `resource` is refused: a
// process without the right to cannot raise it again, and the program would
// keep it for the rest of its run.
inline std::string LoweredLimit(int resource) {
    return "the library lowers the program's " + LimitWords(resource) +
           ", which cannot be raised again";
}

}  // namespace com::limits
