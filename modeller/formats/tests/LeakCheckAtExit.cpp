// The leak check at exit of an address build, with a loaded library's
// thread-local block 16 bytes past a page (where an old glibc kept a header
// before it): the check must end as for any other program, its tracer alive.
//
// Usage: leak_check_at_exit LIBRARY (the library of TlsBlock.cpp)
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uintptr_t kPage = 4096, kPastPage = 16;
constexpr int kMostSteps = 1 << 16;
// The small blocks taken to come to that place, held to the end: none leaks.
void* steps[kMostSteps];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: leak_check_at_exit LIBRARY\n");
        return 64;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    auto* threadValue =
        library ? reinterpret_cast<int* (*)()>(dlsym(library, "ThreadValue")) : nullptr;
    if (!threadValue) {
        std::fprintf(stderr, "leak_check_at_exit: %s\n", dlerror());
        return 66;
    }
    // Blocks of the size glibc asks for the library's, until the next comes
    // 16 bytes past a page: the allocator hands a thread's blocks of one
    // size out one after the other.
    const uintptr_t size = sizeof(int), step = 32;
    int taken = 0;
    for (; taken < kMostSteps; ++taken) {
        steps[taken] = std::malloc(size);
        if ((uintptr_t(steps[taken]) + step) % kPage == kPastPage) break;
    }
    int* value = threadValue();
    *value = taken;
    if (uintptr_t(value) % kPage != kPastPage) {
        std::fprintf(stderr,
                     "leak_check_at_exit: the library's block came at %p, not 16 bytes past a "
                     "page: the allocator hands blocks out otherwise now\n",
                     static_cast<void*>(value));
        return 1;
    }
    return 0;
}
