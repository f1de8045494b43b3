// Waiting for another thread's step within one block of audio.
#pragma once

#include <atomic>
#include <chrono>

namespace dsp {

// How long a thread of the chain spins before it sleeps. The waits inside a
// block, and between blocks that are worth sharing when the blocks come as
// fast as they are made, take a few hundred microseconds: a thread that
// sleeps for them comes back to cold caches and costs its waker a wake-up,
// which on a virtual machine slows both by a quarter or more. Blocks that
// come at the pace of playback are milliseconds apart, and the threads soon
// sleep.
inline constexpr std::chrono::microseconds kSpinBeforeSleep{500};

// One turn of a spin: lets the other hardware thread of the core run.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The process's threads spinning in WaitForChange now: the system counts
// them among the threads ready to run, though they only wait.
inline std::atomic<int> spinningWaits{0};

// Returns the value of `a` once it differs from `old`: spins for up to
// kSpinBeforeSleep, then sleeps until it changes.
template <class T>
T WaitForChange(const std::atomic<T>& a, T old,
                std::memory_order order = std::memory_order_acquire) {
    T v = a.load(order);
    if (v != old) return v;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + kSpinBeforeSleep;
    spinningWaits.fetch_add(1, std::memory_order_relaxed);
    for (int i = 0;; ++i) {
        SpinPause();
        if ((v = a.load(order)) != old) break;
        // The clock is read every few dozen turns: a pause is tens of cycles.
        if ((i & 31) == 31 && Clock::now() >= until) break;
    }
    spinningWaits.fetch_sub(1, std::memory_order_relaxed);
    while ((v = a.load(order)) == old) a.wait(old, order);
    return v;
}

}  // namespace dsp
