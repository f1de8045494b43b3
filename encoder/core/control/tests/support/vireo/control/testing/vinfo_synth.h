// Synthetic video information files: what an analysis pass would record for a source whose
// scenes change in difficulty, written through the core's own create-and-append path.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vireo/vinfo.h"
#include "vireo/vireo.h"

namespace vireo::test {

struct SynthOptions {
    int pictures = 600;
    int gop = 15;      // pictures per GOP; 0: only the first picture starts one
    int sequence = 0;  // GOPs per sequence; 0: one sequence
    int key_fps = 30;  // frames per second of the time-code keys
    uint32_t first_key = VIREO_KEY(1, 0, 0, 0);
};

inline uint32_t keyOf(uint32_t first, int frame, int fps) {
    const int f0 = first & 0xff, s0 = (first >> 8) & 0xff, m0 = (first >> 16) & 0xff;
    const int h0 = first >> 24;
    const int total = (((h0 * 60 + m0) * 60 + s0) * fps) + f0 + frame;
    const int f = total % fps, s = total / fps % 60, m = total / fps / 60 % 60;
    const int h = total / fps / 3600;
    return VIREO_KEY(h, m, s, f);
}

inline std::vector<vinfo_frame_record> synthRecords(const SynthOptions& o) {
    std::vector<vinfo_frame_record> out(o.pictures);
    uint32_t seed = 12345;
    auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xffff) / 65536.0;
    };
    double scene = 1.0;
    int gopIndex = -1;
    for (int i = 0; i < o.pictures; ++i) {
        vinfo_frame_record& r = out[i];
        std::memset(&r, 0, sizeof r);
        const int pos = o.gop > 0 ? i % o.gop : i;
        if (pos == 0) {
            ++gopIndex;
            if (gopIndex % 4 == 0) scene = 0.4 + 1.6 * random();
        }
        r.coding_number = i;
        r.frame_number = i;
        r.field_pos = 2 * i;
        r.display_field = 2 * i;
        r.key = keyOf(o.first_key, i, o.key_fps);
        r.gop_position = static_cast<uint16_t>(pos);
        r.field_count = 2;
        r.picture_type = pos == 0 ? 1 : pos % 3 == 0 ? 2 : 3;
        r.gop_start = pos == 0;
        r.seq_start = i == 0 || (pos == 0 && o.sequence > 0 && gopIndex % o.sequence == 0);
        const double typeBytes = r.picture_type == 1 ? 60000 : r.picture_type == 2 ? 30000 : 15000;
        const double bytes = typeBytes * scene * (0.9 + 0.2 * random());
        vinfo_measurement& m = r.measurements[2];
        m.quantiser = 8.0f;
        m.bytes = static_cast<float>(bytes);
        m.activity = static_cast<float>(800.0 * (0.8 + 0.4 * random()));
    }
    return out;
}

// Creates path from the core's parameters and appends the records; 0 or -1 with errbuf.
inline int writeVinfo(char* errbuf, const std::string& path,
                      const std::vector<vinfo_frame_record>& records) {
    int created = 0;
    if (vinfo_open(errbuf, nullptr, path.c_str(), 1, &created, 0) < 0) return -1;
    for (size_t i = 0; i < records.size(); ++i) {
        vinfo_frame_record* r = nullptr;
        if (vinfo_get_record(errbuf, int(i), &r) < 0) return -1;
        *r = records[i];
        if (vinfo_append_record(errbuf, int(i), r) < 0) return -1;
    }
    return vinfo_close(errbuf);
}

}  // namespace vireo::test
