// A GIF of 43 bytes whose logical screen is w x h around one 1 x 1 frame:
// the reader announces the frame's size and decodes the whole screen.
#pragma once

#include <cstdint>
#include <string>

namespace ZintraSG::testing {

inline std::string ScreenGif(uint16_t w, uint16_t h) {
    std::string bytes = "GIF89a";
    for (const uint16_t v : {w, h}) bytes += {char(v & 255), char(v >> 8)};
    return bytes + std::string(
                       "\x80\x00\x00\xff\xff\xff\x00\x00\x00\x21\xf9\x04\x01\x00\x00\x00"
                       "\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00"
                       "\x3b",
                       33);
}

}  // namespace ZintraSG::testing
