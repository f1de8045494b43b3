#include "dsp/CpuFeatures.h"

#include "dmo/Registry.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#define DSP_X86 1
#endif

namespace dsp {

std::string ModuleSettingsPath() {
    static std::once_flag once;
    static std::string path;
    std::call_once(once, [] {
        char name[80];
        std::snprintf(name, sizeof name, "__@@0C025CFF_37A9_4908_9323_15FA0E0D5E06_%d", 4);
        if (const char* v = std::getenv(name))
            path.assign(v, strnlen(v, 259));
        else
            path = "Software\\Norvell\\DiscPlay5";
    });
    return path;
}

uint32_t ReadModuleSetting(const std::string& name, uint32_t defaultValue) {
    std::string value;
    for (const char* hive : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"}) {
        if (dmo::Keys().GetValue(std::string(hive) + "\\" + ModuleSettingsPath(), name, value)) {
            char* end = nullptr;
            unsigned long v = std::strtoul(value.c_str(), &end, 0);
            if (end != value.c_str()) return static_cast<uint32_t>(v);
        }
    }
    return defaultValue;
}

uint32_t CpuFeatures::Detect(uint32_t cpucheck, uint32_t* vendorClass) {
    uint32_t flags = 0, vendor = 0;
#ifdef DSP_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    unsigned level = 0, edx1 = 0, extEdx = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        level = a;
        char v[13];
        std::memcpy(v, &b, 4);
        std::memcpy(v + 4, &d, 4);
        std::memcpy(v + 8, &c, 4);
        v[12] = 0;
        unsigned sig = 0;
        if (level > 0 && __get_cpuid(1, &a, &b, &c, &d)) {
            edx1 = d;
            sig = a;
        }
        unsigned family = (sig >> 8) & 15, model = (sig >> 4) & 15;
        if (!std::strcmp(v, "GenuineIntel"))
            vendor = 1;
        else if (!std::strcmp(v, "AuthenticAMD")) {
            vendor = 0x10000;
            if (family == 5 && (model == 6 || model == 7))
                vendor = 0x30000;
            else if (family == 5 && model == 8)
                vendor = 0x50000;
            else if (family == 5 && model == 9)
                vendor = 0x90000;
            else if (family == 6 && model == 3)
                vendor = 0x210000;
            else if (family == 6 &&
                     (model == 1 || model == 2 || model == 4 || model == 6 || model == 7))
                vendor = 0x110000;
        } else if (!std::strcmp(v, "GenuineTMx86"))
            vendor = 256;
        else if (!std::strcmp(v, "CentaurHauls"))
            vendor = 1024;
        else if (!std::strcmp(v, "CyrixInstead"))
            vendor = 512;
        unsigned extLevel = __get_cpuid_max(0x80000000u, nullptr);
        if (extLevel >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d)) extEdx = d;
    }
    if (edx1 & (1u << 23)) flags |= kFeatureMmx;
    bool sse = (edx1 & (1u << 25)) != 0;
    bool knownVendor = vendor != 0;
    switch ((cpucheck >> 18) & 3) {
        case 2:
            break;
        case 1:
            if (sse) flags |= kFeatureSseInt | kFeatureSseFloat;
            break;
        default:
            if (sse && knownVendor) flags |= kFeatureSseInt | kFeatureSseFloat;
            break;
    }
    bool amd = (vendor & 0xFFFF0000u) != 0;
    switch ((cpucheck >> 12) & 3) {
        case 2:
            flags &= ~kFeatureSseInt;
            break;
        case 1:
            if (extEdx & (1u << 22)) flags |= kFeatureSseInt;
            break;
        default:
            if (amd && (extEdx & (1u << 22))) flags |= kFeatureSseInt;
            break;
    }
#else
    (void)cpucheck;
#endif
    if (vendorClass) *vendorClass = vendor;
    return flags;
}

namespace {
std::once_flag detectOnce;
uint32_t detected = 0, detectedVendor = 0;
std::once_flag flagsOnce;
bool mmx = false, sse = false;

void deriveFlags(uint32_t f) {
    std::call_once(flagsOnce, [f] {
        mmx = (f & kFeatureMmx) != 0;
        sse = (f & (kFeatureSseInt | kFeatureSseFloat)) == (kFeatureSseInt | kFeatureSseFloat);
    });
}
}  // namespace

CpuFeatures::CpuFeatures() {
    // Every record holds the same answer; the processor is asked once.
    std::call_once(detectOnce,
                   [] { detected = Detect(ReadModuleSetting("CPUCHECK", 0), &detectedVendor); });
    flags_ = detected;
    vendor_ = detectedVendor;
    deriveFlags(flags_);
}

bool MmxUsable() {
    CpuFeatures f;
    return mmx;
}

bool SseUsable() {
    CpuFeatures f;
    return sse;
}

void StoreFloatTo16Plain(int16_t* dst, const float* src, int n) {
    for (int i = 0; i < n; ++i) {
        float v = src[i];
        dst[i] = v > 32767.0f        ? 32767
                 : !(v >= -32768.0f) ? -32768
                                     : static_cast<int16_t>(std::nearbyintf(v));
    }
}

void StoreFloatTo16Simd(int16_t* dst, const float* src, int n) {
#ifdef DSP_X86
    int i = 0;
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    for (; i + 8 <= n; i += 8) {
        // Clamp first so that out-of-range values cannot wrap in the conversion;
        // the conversion itself rounds to nearest even like the plain form.
        __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(src + i), lo), hi);
        __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(src + i + 4), lo), hi);
        __m128i p = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), p);
    }
    StoreFloatTo16Plain(dst + i, src + i, n - i);
#else
    StoreFloatTo16Plain(dst, src, n);
#endif
}

StoreFloatTo16 ChooseStoreFloatTo16() {
    return SseUsable() ? StoreFloatTo16Simd : StoreFloatTo16Plain;
}

}  // namespace dsp
