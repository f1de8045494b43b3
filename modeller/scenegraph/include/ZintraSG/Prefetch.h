// Asks the memory for the cache line at an address, ahead of its use by a
// pass that reads a large level at random. An asm statement rather than
// __builtin_prefetch: the compiler takes a function that only prefetches for
// one without effect and drops its calls.
#pragma once

namespace ZintraSG {

inline void PrefetchRead(const void* p) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 0);
#endif
}

// For a line about to be written: fetched ready to change.
inline void PrefetchWrite(const void* p) {
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

}  // namespace ZintraSG
