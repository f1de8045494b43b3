// The AC code table of DV video (IEC 61834-2), with a two-level lookup on 16 bits: the first
// byte picks a sub-table and how many further bits index it.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "vireo/dv/block.h"

namespace vireo::dv {

namespace {

// (run, amplitude) codes without their sign bit, which follows every one of them; amplitude 0
// marks the run codes, which carry no sign. Two escapes are decoded apart: 1111110 + 6-bit
// run (amplitude 0) and 1111111 + 8-bit amplitude + sign (run 0).
struct code_row {
    const char* bits;
    uint8_t run;
    uint8_t amplitude;
};

constexpr code_row kCodes[] = {
    {"00", 0, 1},
    {"010", 0, 2},
    {"0111", 1, 1},
    {"1000", 0, 3},
    {"1001", 0, 4},
    {"10100", 2, 1},
    {"10101", 1, 2},
    {"10110", 0, 5},
    {"10111", 0, 6},
    {"110000", 3, 1},
    {"110001", 4, 1},
    {"110010", 0, 7},
    {"110011", 0, 8},
    {"1101000", 5, 1},
    {"1101001", 6, 1},
    {"1101010", 2, 2},
    {"1101011", 1, 3},
    {"1101100", 1, 4},
    {"1101101", 0, 9},
    {"1101110", 0, 10},
    {"1101111", 0, 11},
    {"11100000", 7, 1},
    {"11100001", 8, 1},
    {"11100010", 9, 1},
    {"11100011", 10, 1},
    {"11100100", 3, 2},
    {"11100101", 4, 2},
    {"11100110", 2, 3},
    {"11100111", 1, 5},
    {"11101000", 1, 6},
    {"11101001", 1, 7},
    {"11101010", 0, 12},
    {"11101011", 0, 13},
    {"11101100", 0, 14},
    {"11101101", 0, 15},
    {"11101110", 0, 16},
    {"11101111", 0, 17},
    {"111100000", 11, 1},
    {"111100001", 12, 1},
    {"111100010", 13, 1},
    {"111100011", 14, 1},
    {"111100100", 5, 2},
    {"111100101", 6, 2},
    {"111100110", 3, 3},
    {"111100111", 4, 3},
    {"111101000", 2, 4},
    {"111101001", 2, 5},
    {"111101010", 1, 8},
    {"111101011", 0, 18},
    {"111101100", 0, 19},
    {"111101101", 0, 20},
    {"111101110", 0, 21},
    {"111101111", 0, 22},
    {"1111100000", 5, 3},
    {"1111100001", 3, 4},
    {"1111100010", 3, 5},
    {"1111100011", 2, 6},
    {"1111100100", 1, 9},
    {"1111100101", 1, 10},
    {"1111100110", 1, 11},
    {"11111001110", 0, 0},
    {"11111001111", 1, 0},
    {"11111010000", 6, 3},
    {"11111010001", 4, 4},
    {"11111010010", 3, 6},
    {"11111010011", 1, 12},
    {"11111010100", 1, 13},
    {"11111010101", 1, 14},
    {"111110101100", 2, 0},
    {"111110101101", 3, 0},
    {"111110101110", 4, 0},
    {"111110101111", 5, 0},
    {"111110110000", 7, 2},
    {"111110110001", 8, 2},
    {"111110110010", 9, 2},
    {"111110110011", 10, 2},
    {"111110110100", 7, 3},
    {"111110110101", 8, 3},
    {"111110110110", 4, 5},
    {"111110110111", 3, 7},
    {"111110111000", 2, 7},
    {"111110111001", 2, 8},
    {"111110111010", 2, 9},
    {"111110111011", 2, 10},
    {"111110111100", 2, 11},
    {"111110111101", 1, 15},
    {"111110111110", 1, 16},
    {"111110111111", 1, 17},
};

dv_code invalid(int length) {
    return dv_code{kCodeInvalid, uint8_t(length), 0, 0};
}

// The code at the top of `bits`, found by matching the rows one by one (table build only).
dv_code match(uint32_t bits) {
    if ((bits >> 9) == 0x7E) {  // 1111110: run escape
        const int run = (bits >> 3) & 63;
        return run <= 61 ? dv_code{kCodeRunAmp, 13, uint8_t(run), 0} : invalid(13);
    }
    if ((bits >> 9) == 0x7F) {  // 1111111: amplitude escape
        const int amp = (bits >> 1) & 0xFF;
        if (amp < 23) return invalid(16);
        return dv_code{kCodeRunAmp, 16, 0, int16_t((bits & 1) ? -amp : amp)};
    }
    if ((bits >> 12) == 0x6) return dv_code{kCodeEob, 4, 0, 0};
    for (const code_row& r : kCodes) {
        const int n = int(std::strlen(r.bits));
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 1 | uint32_t(r.bits[i] - '0');
        if ((bits >> (16 - n)) != v) continue;
        if (r.amplitude == 0) return dv_code{kCodeRunAmp, uint8_t(n), r.run, 0};
        const bool negative = (bits >> (15 - n)) & 1;
        return dv_code{kCodeRunAmp, uint8_t(n + 1), r.run,
                       int16_t(negative ? -r.amplitude : r.amplitude)};
    }
    return invalid(16);
}

struct lookup_tables {
    struct first {
        uint16_t offset;
        uint8_t extra;
    };
    std::array<first, 256> level1{};
    std::vector<dv_code> level2;

    lookup_tables() {
        for (uint32_t b = 0; b < 256; ++b) {
            // The longest code beginning with this byte decides the sub-table's index bits.
            int longest = 0;
            for (uint32_t low = 0; low < 256; ++low)
                longest = std::max(longest, int(match(b << 8 | low).length));
            const int extra = std::max(0, longest - 8);
            level1[b] = first{uint16_t(level2.size()), uint8_t(extra)};
            for (uint32_t e = 0; e < (1u << extra); ++e)
                level2.push_back(match(b << 8 | e << (8 - extra)));
        }
    }
};

const lookup_tables& tables() {
    static const lookup_tables t;
    return t;
}

}  // namespace

dv_code dv_code_lookup(uint32_t bits) {
    const lookup_tables& t = tables();
    const auto f = t.level1[(bits >> 8) & 0xFF];
    return t.level2[f.offset + ((bits & 0xFF) >> (8 - f.extra))];
}

}  // namespace vireo::dv
