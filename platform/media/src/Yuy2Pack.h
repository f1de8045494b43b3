// Packs planar 4:2:0 pictures into YUY2 lines without a scaler: each line's chroma is a cubic
// interpolation of the four chroma rows about it, a row sitting midway between its two lines
// (across the frame's lines, as the scaler interpolates interlaced pictures too).
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

// The chroma of picture line `y`: (sum of weight[i] * (chroma row row[i]) + 64) >> 7, clamped
// to 0..255; the weights sum to 128, the rows lie inside the picture.
struct chroma_taps {
    int row[4];
    int weight[4];
};
chroma_taps chroma_taps_420(int y, int height);

// `planes` Y, Cb, Cr with their strides; `width` even; `dst` gets `height` lines of `line` bytes.
void pack_420_to_yuy2(const uint8_t* const planes[3], const int strides[3], int width, int height,
                      uint8_t* dst, size_t line);

}  // namespace media
