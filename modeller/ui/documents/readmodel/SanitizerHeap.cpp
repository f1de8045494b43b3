#include "SanitizerHeap.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define READMODEL_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define READMODEL_SANITIZER_HEAP 1
#endif
#endif

#ifdef READMODEL_SANITIZER_HEAP

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define READMODEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define READMODEL_ASAN 1
#endif
#endif

// The sanitizers' allocator interface, which this compiler ships no header for.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace readmodel {
namespace {

// Blocks given since the bound was set, less those freed since; one freed
// from before counts off what it held, a little room more.
std::atomic<int64_t> held{0};
int64_t most = 0;
int status = 0;

void Allocated(const volatile void*, size_t size) {
    if (held.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size) > most)
        ::_exit(status);
}

void Freed(const volatile void* block) {
    held.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}

#ifdef READMODEL_ASAN
// A request the allocator cannot serve (as a file's count of points asks
// for) is a bound reached; any other report stands as a fault of its own.
void Reported(const char* report) {
    for (const char* refusal : {"AddressSanitizer: out of memory", "allocation-size-too-big"})
        if (std::strstr(report, refusal)) ::_exit(status);
}

constexpr const char* kStartedBounded = "READMODEL_REQUEST_BOUND";

// Once, before anything is read: the program again, its allocator refusing
// any one request past `bytes`. Goes on without when it cannot start.
void StartWithRequestBound(uint64_t bytes, char** argv) {
    const std::string mebibytes = std::to_string(std::max<uint64_t>(bytes >> 20, 1));
    // Once only: a bound of the machine's free memory may differ the next time.
    if (std::getenv(kStartedBounded)) return;
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string given = options ? options : "";
    if (!given.empty()) given += ':';
    given += "max_allocation_size_mb=" + mebibytes;
    if (::setenv("ASAN_OPTIONS", given.c_str(), 1) != 0 ||
        ::setenv(kStartedBounded, mebibytes.c_str(), 1) != 0)
        return;
    // By its own name, not /proc/self/exe: the process keeps the name it is
    // known by ("readmodel"), which "exe" would replace.
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = '\0';
    ::execv(self, argv);
}
#endif

}  // namespace

bool BoundSanitizerHeap(uint64_t bytes, int exitStatus, char** argv) {
    most = int64_t(std::min<uint64_t>(bytes, uint64_t(INT64_MAX)));
    status = exitStatus;
#ifdef READMODEL_ASAN
    StartWithRequestBound(bytes, argv);
    __asan_set_error_report_callback(Reported);
#else
    (void)argv;
#endif
    return __sanitizer_install_malloc_and_free_hooks(Allocated, Freed) != 0;
}

}  // namespace readmodel

#else

namespace readmodel {

bool BoundSanitizerHeap(uint64_t, int, char**) {
    return false;
}

}  // namespace readmodel

#endif
