// A 64-bit finaliser that spreads every input bit over the whole result, so
// that neighbouring cell numbers land in unrelated slots of an
// open-addressed table.
#pragma once

#include <cstdint>

namespace ZintraSG {

inline uint64_t MixBits(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace ZintraSG
