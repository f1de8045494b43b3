/*
 * Picks the instruction-set level for the kernels. The cap comes from cpu_force if it was called,
 * otherwise from the environment, and is then lowered to what the processor supports. Forcing a
 * level affects later selections only; tables already filled keep their entries.
 */
#include "vireo/kernels/cpu.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "vireo/kernels/arch.h"

namespace vireo::kernels {

namespace {

cpu_level level_from_env() {
    const char* v = std::getenv("VIREO_KERNELS_LEVEL");
    if (v == nullptr) return cpu_level::avx512;
    if (std::strcmp(v, "reference") == 0) return cpu_level::reference;
    if (std::strcmp(v, "sse2") == 0) return cpu_level::sse2;
    if (std::strcmp(v, "avx2") == 0) return cpu_level::avx2;
    // Unknown text caps nothing, just like an unset variable.
    return cpu_level::avx512;
}

// Negative means nothing is forced. Relaxed access is enough because no other data is published
// through it.
std::atomic<int> forced{-1};

}  // namespace

cpu_level cpu_detect() {
    // Detection runs once, on first use.
    static const cpu_level detected = arch_detect();
    return detected;
}

cpu_level cpu_clamp(cpu_level level) {
    cpu_level top = cpu_detect();
    // Relies on the enumerators ascending with capability.
    return static_cast<int>(level) < static_cast<int>(top) ? level : top;
}

cpu_level cpu_selected() {
    int f = forced.load(std::memory_order_relaxed);
    cpu_level cap = f >= 0 ? static_cast<cpu_level>(f) : level_from_env();
    return cpu_clamp(cap);
}

void cpu_force(cpu_level level) {
    forced.store(static_cast<int>(level), std::memory_order_relaxed);
}

const char* cpu_level_name(cpu_level level) {
    switch (level) {
        case cpu_level::reference:
            return "reference";
        case cpu_level::sse2:
            return "sse2";
        case cpu_level::avx2:
            return "avx2";
        case cpu_level::avx512:
            return "avx512";
    }
    return "?";
}

}  // namespace vireo::kernels
