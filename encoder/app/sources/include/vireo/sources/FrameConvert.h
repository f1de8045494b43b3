// The frame ring's picture layout and the conversions of a source frame, in
// any of the four pixel formats, into it: full size, half width, half height or
// both, centred in a DVD-sized frame where the job asks for one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sources {

// Pixel format codes a source's reader delivers.
enum pixel_format : int32_t {
    PF_YUY2 = 1,           // packed 4:2:2, top line first
    PF_RGB32 = 2,          // 32-bit B G R X, bottom line first
    PF_RGB32_TOPDOWN = 4,  // 32-bit, top line first
    PF_RGB24 = 8,          // 24-bit B G R, bottom line first
};

// A row converter: (destination, source, source pixel count).
using row_kernel = void (*)(uint8_t* dst, const uint8_t* src, int count);

// The program's current set of line converters.
struct row_converters {
    row_kernel rgb32_line_to_yuy2;
    row_kernel rgb32_line_to_yuy2_half;
    row_kernel rgb24_line_to_yuy2;
    row_kernel rgb24_line_to_yuy2_half;
    row_kernel yuy2_avg_rows;
};

struct frame_geometry {
    int32_t sw = 0, sh = 0;  // source size
    int32_t fw = 0, fh = 0;  // frame size: the source's, or 720 x 480/576 for a DVD-compliant size
    bool dvd = false;
    bool half_width = false, half_height = false;  // ignored with a DVD-compliant size

    int32_t picture_width() const { return (half_width && !dvd) ? fw / 32 * 16 : fw / 16 * 16; }
    int32_t picture_lines() const { return (half_height && !dvd) ? sh / 32 * 16 : sh / 16 * 16; }
};

// Bytes a frame of the ring holds: 720 x 576 pixels of 4 bytes.
inline constexpr size_t kSpareBufferBytes = 1658880;
inline constexpr int32_t kMaxFrameWidth = 720, kMaxFrameHeight = 576;

// Converts `src`, laid out as the reader delivered it, into the ring frame
// `dst`. The picture is centred in the frame; a source wider than the picture
// is cropped evenly on both sides (nothing is written outside the frame).
void convert_frame(const frame_geometry& g, int32_t format, const row_converters& rows,
                   const uint8_t* src, uint8_t* dst);

// Writes YUY2 black over the two lines above and the two below a picture lower
// than a 720-wide frame.
void fill_edge_lines(uint8_t* frame, int32_t source_height, int32_t frame_height);

// Writes `bytes` bytes of YUY2 black (Y 16, U 128, Y 16, V 128 ...) from `p`.
void fill_black(uint8_t* p, size_t bytes);

}  // namespace sources
