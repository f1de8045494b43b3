// Helpers shared by the kernel tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vireo/kernels/cpu.h"

namespace vireo::kernels::test {

// Every level the processor supports, reference first.
inline std::vector<cpu_level> supported_levels() {
    std::vector<cpu_level> v{cpu_level::reference};
    for (cpu_level l : {cpu_level::sse2, cpu_level::avx2, cpu_level::avx512})
        if (cpu_clamp(l) == l) v.push_back(l);
    return v;
}

inline std::vector<cpu_level> optimised_levels() {
    auto v = supported_levels();
    v.erase(v.begin());
    return v;
}

// The bits [from, to) of a bit buffer as a string of '0' and '1'.
inline std::string bit_string(const uint32_t* words, uint32_t from, uint32_t to) {
    std::string s;
    for (uint32_t p = from; p < to; ++p) s += ((words[p >> 5] >> (31 - (p & 31))) & 1) ? '1' : '0';
    return s;
}

inline std::string bits_of(uint32_t value, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; --i) s += ((value >> i) & 1) ? '1' : '0';
    return s;
}

// A fast generator for bulk test data (xorshift64*, upper 32 bits).
class fast_rng {
public:
    using result_type = uint32_t;
    explicit fast_rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull | 1) {}
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT32_MAX; }
    result_type operator()() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<uint32_t>((s_ * 0x2545F4914F6CDD1Dull) >> 32);
    }

private:
    uint64_t s_;
};

// Fills bytes with random values; with `extremes` about a quarter of them
// are 0 or 255.
template <typename Rng>
inline void fill_random(Rng& rng, uint8_t* p, size_t n, bool extremes = true) {
    for (size_t i = 0; i < n; i += 4) {
        uint32_t v = rng(), m = extremes ? rng() : 0x04040404u;
        for (size_t k = 0; k < 4 && i + k < n; ++k) {
            uint32_t sel = (m >> (8 * k)) & 7;
            p[i + k] = sel == 0 ? 0 : (sel == 1 ? 255 : static_cast<uint8_t>(v >> (8 * k)));
        }
    }
}

}  // namespace vireo::kernels::test
