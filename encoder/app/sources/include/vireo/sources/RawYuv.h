// Uncompressed YUV frames of AVI files (planar 4:2:0, NV12, UYVY) turned into
// the packed 4:2:2 lines the frame conversions take.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sources {

enum class raw_yuv { none, i420, yv12, nv12, uyvy };

// The layout of a stream's compression code; none for any other code.
raw_yuv raw_yuv_of(uint32_t compression);

// Bytes of one stored frame (chroma planes of (w + 1) / 2 x (h + 1) / 2).
size_t raw_yuv_bytes(raw_yuv kind, int32_t width, int32_t height);

// One stored frame into YUY2 lines of 2 x width bytes, top line first; a 4:2:0
// chroma line serves the two picture lines it covers.
void raw_yuv_to_yuy2(raw_yuv kind, const uint8_t* src, int32_t width, int32_t height, uint8_t* dst);

}  // namespace sources
