// Twips, the unit of the builders' stored placements and laid-out measures,
// and pixels.
#pragma once

#include <cstdint>

namespace buildercommon {

inline constexpr int32_t kTwips = 15;

// Whole pixels of a measure in twips, cut towards zero.
inline int Pixels(int32_t twips) {
    return twips / kTwips;
}

}  // namespace buildercommon
