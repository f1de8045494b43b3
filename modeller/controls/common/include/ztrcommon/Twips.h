// Twips, the unit in which the controls' container measures positions and
// speeds, and pixels.
#pragma once

#include <cmath>

namespace ztrcommon {

struct TwipsConverter {
    int twipsPerPixel = 15;

    int ToTwips(int pixels) const { return pixels * twipsPerPixel; }
    double ToPixels(double twips) const { return twips / twipsPerPixel; }
};

inline constexpr TwipsConverter kTwips{};

// VB's rounding of a measure to whole pixels: to nearest, halves to even.
inline int RoundPixels(double pixels) {
    return int(std::nearbyint(pixels));
}

}  // namespace ztrcommon
