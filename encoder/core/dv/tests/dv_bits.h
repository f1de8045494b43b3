// For the DV tests: bit strings written as text ("0110 ...") packed into block areas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dv_testing {

// Packs the '0' and '1' of `bits` (other characters ignored) into `bytes` bytes, most
// significant bit first, zero-padded.
inline std::vector<uint8_t> pack(const std::string& bits, size_t bytes) {
    std::vector<uint8_t> out(bytes, 0);
    size_t n = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') continue;
        if (n / 8 >= bytes) break;
        if (c == '1') out[n / 8] |= uint8_t(0x80 >> (n % 8));
        ++n;
    }
    return out;
}

// The 12-bit block header: 9-bit DC (two's complement), DCT mode, class.
inline std::string header(int dc, int mode, int klass) {
    std::string s;
    for (int i = 8; i >= 0; --i) s += ((dc >> i) & 1) ? '1' : '0';
    s += mode ? '1' : '0';
    s += (klass & 2) ? '1' : '0';
    s += (klass & 1) ? '1' : '0';
    return s;
}

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

inline const std::string kEob = "0110";

}  // namespace dv_testing
