// Processor features and the sample stores that depend on them.
#pragma once

#include <cstdint>
#include <string>

// An AVX2 and a plain build of a hot loop, chosen when the library loads.
// ThreadSanitizer builds keep the plain one: the choosing function runs while
// the library is relocated, before the sanitizer's runtime is up.
#ifdef __SANITIZE_THREAD__
#define DSP_AVX2_CLONES
#else
#define DSP_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif

namespace dsp {

inline constexpr uint32_t kFeatureMmx = 1;
inline constexpr uint32_t kFeatureSseInt = 2;
inline constexpr uint32_t kFeatureSseFloat = 4;

// Reads a DWORD setting of the module: first the user's, then the machine's
// key of the module's base path (the path may be overridden by an
// environment variable); the default when neither holds it.
uint32_t ReadModuleSetting(const std::string& name, uint32_t defaultValue);
// The base key path (without hive) the settings are read from.
std::string ModuleSettingsPath();

class CpuFeatures {
public:
    CpuFeatures();
    uint32_t flags() const { return flags_; }
    uint32_t vendorClass() const { return vendor_; }

    // Runs detection with an explicit CPUCHECK value (for tests).
    static uint32_t Detect(uint32_t cpucheck, uint32_t* vendorClass = nullptr);

private:
    uint32_t flags_ = 0;
    uint32_t vendor_ = 0;
};

// Process-wide choices, derived once from the first feature record built.
bool MmxUsable();
bool SseUsable();

// Float samples on the 16-bit scale to 16-bit samples: saturated to
// -32768..32767, rounded to nearest with ties to even. Every form gives the
// same result; the SIMD form is chosen by SseUsable().
using StoreFloatTo16 = void (*)(int16_t* dst, const float* src, int n);
void StoreFloatTo16Plain(int16_t* dst, const float* src, int n);
void StoreFloatTo16Simd(int16_t* dst, const float* src, int n);
StoreFloatTo16 ChooseStoreFloatTo16();

// Rounds to nearest, ties to even, and saturates into [lo, hi].
inline int32_t RoundSaturate(double v, double lo, double hi) {
    if (!(v >= lo)) return static_cast<int32_t>(lo);  // also NaN
    if (v > hi) return static_cast<int32_t>(hi);
    return static_cast<int32_t>(__builtin_nearbyint(v));
}

}  // namespace dsp
