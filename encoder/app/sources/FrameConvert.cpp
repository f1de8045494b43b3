#include "vireo/sources/FrameConvert.h"

#include <algorithm>
#include <cstring>

namespace sources {

namespace {

size_t source_line_bytes(int32_t format, int32_t sw) {
    switch (format) {
        case PF_YUY2:
            return size_t(sw) * 2;
        case PF_RGB24:
            return size_t(sw) * 3;
        default:
            return size_t(sw) * 4;
    }
}

}  // namespace

void fill_black(uint8_t* p, size_t bytes) {
    // Whole blocks through fixed-size copies, which become vector stores: the producer blackens
    // each slot's 830 KB before its first frame.
    uint8_t block[64];
    for (size_t i = 0; i < sizeof block; ++i) block[i] = (i & 1) ? 0x80 : 0x10;
    size_t at = 0;
    for (; at + sizeof block <= bytes; at += sizeof block) std::memcpy(p + at, block, sizeof block);
    for (; at < bytes; ++at) p[at] = block[at % sizeof block];
}

void fill_edge_lines(uint8_t* frame, int32_t source_height, int32_t frame_height) {
    if (source_height >= frame_height) return;
    constexpr size_t line = kMaxFrameWidth * 2;
    int32_t top = (frame_height - source_height) / 2;
    for (int32_t y : {top - 2, top - 1, top + source_height, top + source_height + 1}) {
        if (y < 0 || y >= frame_height) continue;
        fill_black(frame + size_t(y) * line, line);
    }
}

void convert_frame(const frame_geometry& g, int32_t format, const row_converters& rows,
                   const uint8_t* src, uint8_t* dst) {
    bool half_w = g.half_width && !g.dvd, half_h = g.half_height && !g.dvd;
    int32_t width = g.picture_width();  // pixels of a frame line
    size_t pitch = size_t(width) * 2;
    int32_t lines = g.picture_lines();
    if (width <= 0 || lines <= 0) return;

    // Output pixels a source line gives, and where they go across.
    int32_t produced = half_w ? g.sw / 2 : g.sw;
    int32_t left = (width - produced) / 2;  // negative: the source is cropped
    left &= ~1;                             // whole YUY2 pixel pairs
    int32_t crop = left < 0 ? -left : 0;    // output pixels dropped on the left
    int32_t out_x = std::max(left, 0);
    int32_t count = std::min(produced - crop, width - out_x);
    if (count <= 0) return;

    // Vertical placement: centred in a DVD frame (full-size conversions only).
    int32_t top = 0;
    if (g.dvd) top = (g.fh - g.sh) / 2;
    top = std::max(top, 0);
    lines = std::min(lines, g.fh - top);

    size_t line_bytes = source_line_bytes(format, g.sw);
    bool bottom_up = format == PF_RGB32 || format == PF_RGB24;
    int32_t step = half_h ? 2 : 1;
    size_t in_px = format == PF_YUY2 ? 2 : format == PF_RGB24 ? 3 : 4;
    size_t src_crop = size_t(crop) * (half_w ? 2 : 1) * in_px;

    for (int32_t y = 0; y < lines; ++y) {
        int32_t sy = y * step;  // source line counted from the top
        if (sy >= g.sh) break;
        const uint8_t* s =
            src + (bottom_up ? size_t(g.sh - 1 - sy) : size_t(sy)) * line_bytes + src_crop;
        uint8_t* d = dst + size_t(top + y) * pitch + size_t(out_x) * 2;
        int src_count = count * (half_w ? 2 : 1);
        switch (format) {
            case PF_YUY2:
                if (half_w)
                    rows.yuy2_avg_rows(d, s, src_count);
                else
                    std::memcpy(d, s, size_t(count) * 2);
                break;
            case PF_RGB24:
                (half_w ? rows.rgb24_line_to_yuy2_half : rows.rgb24_line_to_yuy2)(d, s, src_count);
                break;
            default:
                (half_w ? rows.rgb32_line_to_yuy2_half : rows.rgb32_line_to_yuy2)(d, s, src_count);
                break;
        }
    }
    if (g.dvd) fill_edge_lines(dst, g.sh, g.fh);
}

}  // namespace sources
