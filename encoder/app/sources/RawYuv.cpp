#include "vireo/sources/RawYuv.h"

#include <cstring>

namespace sources {

namespace {

constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

}  // namespace

raw_yuv raw_yuv_of(uint32_t c) {
    if (c == fourcc("I420") || c == fourcc("IYUV") || c == fourcc("i420") || c == fourcc("iyuv"))
        return raw_yuv::i420;
    if (c == fourcc("YV12") || c == fourcc("yv12")) return raw_yuv::yv12;
    if (c == fourcc("NV12") || c == fourcc("nv12")) return raw_yuv::nv12;
    if (c == fourcc("UYVY") || c == fourcc("uyvy") || c == fourcc("UYNV") || c == fourcc("HDYC"))
        return raw_yuv::uyvy;
    return raw_yuv::none;
}

size_t raw_yuv_bytes(raw_yuv kind, int32_t width, int32_t height) {
    const size_t w = size_t(width > 0 ? width : 0), h = size_t(height > 0 ? height : 0);
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    switch (kind) {
        case raw_yuv::i420:
        case raw_yuv::yv12:
        case raw_yuv::nv12:
            return w * h + 2 * cw * ch;
        case raw_yuv::uyvy:
            return 2 * cw * h * 2;
        default:
            return 0;
    }
}

void raw_yuv_to_yuy2(raw_yuv kind, const uint8_t* src, int32_t width, int32_t height,
                     uint8_t* dst) {
    const size_t w = size_t(width), h = size_t(height);
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2, pairs = w / 2;
    if (kind == raw_yuv::uyvy) {
        const size_t line = 4 * cw;
        for (size_t y = 0; y < h; ++y) {
            const uint8_t* s = src + y * line;
            uint8_t* d = dst + y * 2 * w;
            for (size_t x = 0; x < pairs; ++x, s += 4, d += 4) {
                d[0] = s[1];
                d[1] = s[0];
                d[2] = s[3];
                d[3] = s[2];
            }
        }
        return;
    }
    const uint8_t* luma = src;
    const uint8_t* chroma = src + w * h;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* l = luma + y * w;
        uint8_t* d = dst + y * 2 * w;
        const size_t row = y / 2;
        if (kind == raw_yuv::nv12) {
            const uint8_t* uv = chroma + row * 2 * cw;
            for (size_t x = 0; x < pairs; ++x, d += 4) {
                d[0] = l[2 * x];
                d[1] = uv[2 * x];
                d[2] = l[2 * x + 1];
                d[3] = uv[2 * x + 1];
            }
            continue;
        }
        const uint8_t* first = chroma + row * cw;
        const uint8_t* second = chroma + cw * ch + row * cw;
        const uint8_t* u = kind == raw_yuv::i420 ? first : second;
        const uint8_t* v = kind == raw_yuv::i420 ? second : first;
        for (size_t x = 0; x < pairs; ++x, d += 4) {
            d[0] = l[2 * x];
            d[1] = u[x];
            d[2] = l[2 * x + 1];
            d[3] = v[x];
        }
    }
}

}  // namespace sources
