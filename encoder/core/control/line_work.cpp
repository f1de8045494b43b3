// Source line preparation before the macroblock measures: the coded-width reduction and the
// zone's horizontal filter, both in place in the packed 4:2:2 source lines.
#include <algorithm>
#include <vector>

#include "vireo/control/control.h"
#include "vireo/control/fetch.h"

namespace vireo {
namespace {

// Cubic half-way sample between b and c, rounded down.
uint8_t between(int a, int b, int c, int d) {
    return static_cast<uint8_t>(std::clamp((9 * b + 9 * c - a - d + 8) >> 4, 0, 255));
}

void filterLuma(uint8_t* line, int bytes, const int16_t* taps) {
    preanalysis_kernels().luma_prefilter(line, bytes, taps);
}

}  // namespace

void line_reduce_two_thirds(uint8_t* line) {
    const vireo_setup& s = core().setup;
    filterLuma(line, s.source_row_bytes2, s.width_taps);
    const int inBytes = s.source_row_bytes2, outBytes = 2 * s.coded_width;
    // Past the end of the line the last sample repeats.
    auto y = [&](int k) { return int(line[std::min(2 * k, inBytes - 2)]); };
    auto u = [&](int k) { return int(line[std::min(4 * k + 1, inBytes - 3)]); };
    auto v = [&](int k) { return int(line[std::min(4 * k + 3, inBytes - 1)]); };
    // Group g reads input pixels 12g .. 12g + 12 and writes output pixels 8g .. 8g + 7, so no
    // group overwrites input that a later group still reads.
    for (int g = 0; 16 * g < outBytes; ++g) {
        const int Y = 12 * g, C = 6 * g;
        const uint8_t luma[8] = {uint8_t(y(Y)),
                                 uint8_t(y(Y + 1)),
                                 between(y(Y + 1), y(Y + 2), y(Y + 3), y(Y + 4)),
                                 between(y(Y + 3), y(Y + 4), y(Y + 5), y(Y + 6)),
                                 uint8_t(y(Y + 6)),
                                 uint8_t(y(Y + 7)),
                                 between(y(Y + 7), y(Y + 8), y(Y + 9), y(Y + 10)),
                                 between(y(Y + 9), y(Y + 10), y(Y + 11), y(Y + 12))};
        auto pairOf = [&](auto& ch, int k) {
            return k % 2 == 0 ? uint8_t(ch(C + k / 2 * 3))
                              : between(ch(C + k / 2 * 3), ch(C + k / 2 * 3 + 1),
                                        ch(C + k / 2 * 3 + 2), ch(C + k / 2 * 3 + 3));
        };
        uint8_t out[16];
        for (int k = 0; k < 4; ++k) {
            out[4 * k] = luma[2 * k];
            out[4 * k + 1] = pairOf(u, k);
            out[4 * k + 2] = luma[2 * k + 1];
            out[4 * k + 3] = pairOf(v, k);
        }
        std::copy_n(out, std::min(16, outBytes - 16 * g), line + 16 * g);
    }
}

void line_reduce_half(uint8_t* line) {
    const vireo_setup& s = core().setup;
    thread_local std::vector<uint8_t> copy;
    copy.assign(line, line + s.source_row_bytes2);
    // The filter may read up to 32 bytes past the span it is given.
    copy.resize(size_t(s.source_row_bytes2) + 64, 0);
    filterLuma(copy.data(), s.source_row_bytes2, s.width_taps);
    for (int k = 0; k < s.coded_width; ++k) line[2 * k] = copy[4 * k];
    for (int k = 0; k < s.coded_width / 2; ++k) {
        line[4 * k + 1] = copy[8 * k + 1];
        line[4 * k + 3] = copy[8 * k + 3];
    }
}

bool picture_line_work_wanted(const vireo_picture& pic) {
    const int mode = core().params.ve_coded_width_mode;
    return mode == 1 || mode == 2 || (pic.zone != nullptr && pic.zone->filter_on);
}

void picture_line_work(vireo_picture& pic) {
    if (!picture_line_work_wanted(pic)) return;
    const vireo_setup& s = core().setup;
    const int mode = core().params.ve_coded_width_mode;
    const bool filter = pic.zone != nullptr && pic.zone->filter_on;
    const ptrdiff_t fieldStep = 2 * ptrdiff_t(s.source_row_bytes2);
    for (uint8_t* first : {pic.top_line, pic.bottom_line}) {
        if (first == nullptr) continue;
        for (int k = 0; k < (s.height + 1) / 2; ++k) {
            uint8_t* line = first + k * fieldStep;
            if (mode == 1) line_reduce_two_thirds(line);
            if (mode == 2) line_reduce_half(line);
            if (filter) filterLuma(line, 2 * s.coded_width, pic.zone->taps);
        }
    }
}

}  // namespace vireo
