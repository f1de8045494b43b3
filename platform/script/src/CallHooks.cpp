#include "CallHooks.h"

#include <unistd.h>

#include <cstdio>

#include "Engine.h"

namespace script::detail {

namespace {

size_t PageSize() {
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// Bytes the process holds in memory now; 0 when it cannot tell.
size_t Resident() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long total = 0, resident = 0;
    const bool read = std::fscanf(f, "%llu %llu", &total, &resident) == 2;
    std::fclose(f);
    return read ? size_t(resident) * PageSize() : 0;
}

}  // namespace

size_t DefaultMemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    return pages > 0 ? size_t(pages) * PageSize() / 4 : size_t{1} << 30;
}

void CallHooks::Begin() {
    residentAtStart_ = Resident();
    scope_.emplace(this);
}

void CallHooks::End() {
    scope_.reset();
}

void CallHooks::Poll() {
    engine_.CheckTimeNow();
}

void CallHooks::Reserve(size_t bytes) {
    const size_t now = Resident();
    const size_t grown = now > residentAtStart_ ? now - residentAtStart_ : 0;
    if (bytes > memoryLimit || grown > memoryLimit - bytes) Fail(com::err::OutOfMemory);
}

}  // namespace script::detail
