// Hand-built video elementary streams for the multiplexer tests: sequence header, GOP header,
// picture headers with temporal references and vbv_delay, and slices of filler.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vireo::test {

struct Picture {
    std::vector<uint8_t> unit;  // the bytes handed to the multiplexer
    int type;                   // 1 I, 2 P, 3 B
    int display;                // display index
    int coding;                 // coding index
    int picture_start;          // offset of the picture header in the unit
};

struct EsSpec {
    bool mpeg2 = true;
    bool svcd_user_data = false;  // scan-information placeholder after I picture headers
    int width = 480, height = 480;
    int frame_rate_code = 3;  // 25 Hz
    int gop = 12, m = 3;
    int frames = 75;
    int fps_timecode = 25;
    // Picture sizes by type (bytes, roughly); burst: every n-th GOP pictures are this much larger.
    int size_i = 30000, size_p = 12000, size_b = 5000;
    int burst_every = 0;
    double burst_factor = 1.0;
};

class EsWriter {
public:
    void code(uint32_t v, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            acc_ = static_cast<uint8_t>(acc_ << 1 | (v >> i & 1));
            if (++fill_ == 8) {
                out.push_back(acc_);
                fill_ = 0;
            }
        }
    }
    void align() {
        while (fill_) code(0, 1);
    }
    void start(uint8_t id) {
        align();
        out.insert(out.end(), {0, 0, 1, id});
    }
    std::vector<uint8_t> out;

private:
    uint8_t acc_ = 0;
    int fill_ = 0;
};

inline std::vector<Picture> buildEs(const EsSpec& s) {
    std::vector<Picture> pictures;
    // Coding order of a closed GOP: I, then each anchor followed by the B pictures before it.
    std::vector<std::pair<int, int>> order;  // display, type
    for (int g = 0; g < s.frames; g += s.gop) {
        const int end = std::min(s.frames, g + s.gop);
        order.push_back({g, 1});
        int previous = g;
        while (previous < end - 1) {
            const int anchor = std::min(previous + s.m, end - 1);
            order.push_back({anchor, 2});
            for (int b = previous + 1; b < anchor; ++b) order.push_back({b, 3});
            previous = anchor;
        }
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const auto [display, type] = order[i];
        const int gopStart = display - display % s.gop;
        EsWriter w;
        if (type == 1) {
            w.start(0xB3);
            w.code(s.width, 12);
            w.code(s.height, 12);
            w.code(2, 4);  // aspect
            w.code(s.frame_rate_code, 4);
            w.code(s.mpeg2 ? 15000 : 2880, 18);  // bit rate in 400 bit/s
            w.code(1, 1);
            w.code(s.mpeg2 ? 112 : 20, 10);  // vbv buffer size
            w.code(0, 1);
            w.code(0, 2);  // no matrices
            if (s.mpeg2) {
                w.start(0xB5);
                w.code(1, 4);     // sequence extension
                w.code(0x48, 8);  // main profile, main level
                w.code(1, 1);     // progressive
                w.code(1, 2);     // 4:2:0
                w.code(0, 2);
                w.code(0, 2);
                w.code(0, 12);
                w.code(1, 1);
                w.code(0, 8);
                w.code(0, 1);
                w.code(0, 2);
                w.code(0, 5);
            }
            w.start(0xB8);
            const int f = gopStart;
            const int fps = s.fps_timecode;
            w.code(0, 1);
            w.code(f / (3600 * fps), 5);
            w.code(f / (60 * fps) % 60, 6);
            w.code(1, 1);
            w.code(f / fps % 60, 6);
            w.code(f % fps, 6);
            w.code(1, 1);  // closed
            w.code(0, 1);
        }
        w.align();
        const int pictureStart = static_cast<int>(w.out.size());
        w.start(0x00);
        w.code(static_cast<uint32_t>(display - gopStart), 10);
        w.code(static_cast<uint32_t>(type), 3);
        w.code(0xFFFF, 16);  // vbv_delay
        if (type >= 2) w.code(s.mpeg2 ? 0xF : 0x1, 4);
        if (type == 3) w.code(s.mpeg2 ? 0xF : 0x1, 4);
        w.code(0, 1);
        if (s.mpeg2) {
            w.start(0xB5);
            w.code(8, 4);
            for (int k = 0; k < 4; ++k) w.code(type == 1 ? 0xF : 1, 4);
            w.code(0, 2);  // intra dc precision
            w.code(3, 2);  // frame picture
            w.code(0, 1);
            w.code(1, 1);  // frame_pred_frame_dct
            w.code(0, 6);
            w.code(1, 1);  // repeat/chroma/progressive
            w.code(1, 1);
            w.code(0, 2);
        }
        if (s.svcd_user_data && type == 1) {
            w.start(0xB2);
            w.code(0x10, 8);
            w.code(14, 8);
            for (int k = 0; k < 12; ++k) w.code(0xFF, 8);
        }
        int size = type == 1 ? s.size_i : type == 2 ? s.size_p : s.size_b;
        if (s.burst_every > 0 && (display / s.gop) % s.burst_every == s.burst_every - 1)
            size = static_cast<int>(size * s.burst_factor);
        size += static_cast<int>((i * 7919) % 997);  // vary the sizes
        for (int row = 1; static_cast<int>(w.out.size()) < size; ++row) {
            w.start(static_cast<uint8_t>(1 + (row - 1) % 0xAF));
            w.code(8, 5);  // quantiser_scale_code
            w.code(0, 1);
            for (int k = 0; k < 600 && static_cast<int>(w.out.size()) < size; ++k) w.code(0x5A, 8);
        }
        w.align();
        pictures.push_back(Picture{w.out, type, display, static_cast<int>(i), pictureStart});
    }
    return pictures;
}

}  // namespace vireo::test
