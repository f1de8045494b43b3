// A reader of our multiplexed streams for the tests: packs, packets, the elementary streams
// they carry, and a timing checker that replays the SCR schedule against the time stamps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vireo::test {

struct Pack {
    size_t pos;
    bool mpeg2;
    // The double keeps the fraction that the 27 MHz extension of an MPEG-2 SCR adds.
    double scr;  // 90 kHz
    int rate;    // 50 bytes/s
};

struct Chunk {
    int stream;  // 0xE0 or 0xC0
    size_t pos;  // file position of the packet start
    size_t payload_pos;
    size_t es_begin, length;
    bool has_pts = false, has_dts = false;
    int64_t pts = 0, dts = 0;
    int header_data_length = -1;  // MPEG-2 only
};

struct ParsedStream {
    std::vector<Pack> packs;
    std::vector<Chunk> chunks;
    std::vector<uint8_t> video, audio;
    std::vector<size_t> end_codes;
    std::vector<size_t> system_headers;
    std::string error;
    // Packs are in ascending order of pos, so the scan stops at the first one beyond it. A
    // position before the first pack also gives index 0.
    size_t pack_of(size_t pos) const {
        size_t k = 0;
        for (size_t i = 0; i < packs.size() && packs[i].pos <= pos; ++i) k = i;
        return k;
    }
    // Arrival of byte pos by the SCR of the last pack before it.
    double arrival(size_t pos) const {
        const Pack& p = packs[pack_of(pos)];
        // The SCR holds for the byte at offset 8 of the pack, and a byte lasts 90000 / (50 * rate)
        // = 1800 / rate ticks. At rate 3528 a byte 2324 further on arrives 1185.7 ticks later.
        return p.scr +
               (static_cast<double>(pos) - static_cast<double>(p.pos + 8)) * 1800.0 / p.rate;
    }
};

// Collects 33 bits in runs of 3, 8, 7, 8 and 7, dropping the marker bits and the prefix nibble.
// The bytes 21 00 03 E7 81 (hex) give 1 * 32768 + 231 * 128 + 64 = 62400. An MPEG-1 SCR has the
// same layout, so parseStream reads it here too.
inline int64_t readStamp(const uint8_t* p) {
    return int64_t{(p[0] >> 1) & 7} << 30 | int64_t{p[1]} << 22 | int64_t{p[2] >> 1} << 15 |
           int64_t{p[3]} << 7 | (p[4] >> 1);
}

// Walks the file from front to back and appends each payload to its elementary stream. On a bad
// byte it stops with error set and keeps what it has read so far; an empty error means that the
// walk reached the end.
inline ParsedStream parseStream(const std::vector<uint8_t>& f) {
    ParsedStream s;
    size_t pos = 0;
    bool mpeg2 = false;
    auto u16 = [&f](size_t at) { return static_cast<size_t>(f[at] << 8 | f[at + 1]); };
    while (pos + 4 <= f.size()) {
        if (!(f[pos] == 0 && f[pos + 1] == 0 && f[pos + 2] == 1)) {
            if (f[pos] == 0) {  // zero bytes between packets
                ++pos;
                continue;
            }
            s.error = "no start code at " + std::to_string(pos);
            return s;
        }
        const uint8_t id = f[pos + 3];
        if (id == 0xBA) {
            // The bits 01 after the start code mark an MPEG-2 pack. The choice holds for the
            // packets up to the next pack, since their headers differ too.
            Pack p{pos, (f[pos + 4] & 0xC0) == 0x40, 0, 0};
            mpeg2 = p.mpeg2;
            const uint8_t* b = &f[pos + 4];
            if (mpeg2) {
                const int64_t base = int64_t{(b[0] >> 3) & 7} << 30 | int64_t{b[0] & 3} << 28 |
                                     int64_t{b[1]} << 20 | int64_t{b[2] >> 3} << 15 |
                                     int64_t{b[2] & 3} << 13 | int64_t{b[3]} << 5 | (b[4] >> 3);
                const int ext = (b[4] & 3) << 7 | b[5] >> 1;
                // The extension counts 27 MHz clocks, 300 to one 90 kHz tick.
                p.scr = base + ext / 300.0;
                p.rate = b[6] << 14 | b[7] << 6 | b[8] >> 2;
                pos += 14 + (b[9] & 7);
            } else {
                p.scr = static_cast<double>(readStamp(b));
                p.rate = (b[5] & 0x7F) << 15 | b[6] << 7 | b[7] >> 1;
                pos += 12;
            }
            s.packs.push_back(p);
        } else if (id == 0xB9) {
            s.end_codes.push_back(pos);
            pos += 4;
        } else if (id == 0xBB || id == 0xBE) {
            if (id == 0xBB) s.system_headers.push_back(pos);
            // The length field counts the bytes after itself, hence the 6 for start code and
            // length.
            pos += 6 + u16(pos + 4);
        } else if (id == 0xE0 || id == 0xC0) {
            Chunk c{};
            c.stream = id;
            c.pos = pos;
            const size_t end = pos + 6 + u16(pos + 4);
            size_t h = pos + 6;
            if (mpeg2) {
                // Flag values: 2 has a PTS, 3 a PTS with the DTS five bytes after it, 0 neither.
                const int flags = f[h + 1] >> 6;
                c.header_data_length = f[h + 2];
                if (flags & 2) c.has_pts = true, c.pts = readStamp(&f[h + 3]);
                if (flags == 3) c.has_dts = true, c.dts = readStamp(&f[h + 8]);
                // header_data_length covers stamps and stuffing alike, so this lands on the
                // payload whatever the header holds.
                h += 3 + f[h + 2];
            } else {
                while (f[h] == 0xFF) ++h;
                // The order is fixed: FF stuffing, an optional two-byte buffer field, then a PTS,
                // a PTS with a DTS, or the single byte 0F.
                if ((f[h] & 0xC0) == 0x40) h += 2;
                if ((f[h] & 0xF0) == 0x20) {
                    c.has_pts = true, c.pts = readStamp(&f[h]);
                    h += 5;
                } else if ((f[h] & 0xF0) == 0x30) {
                    c.has_pts = c.has_dts = true;
                    c.pts = readStamp(&f[h]);
                    c.dts = readStamp(&f[h + 5]);
                    h += 10;
                } else if (f[h] == 0x0F) {
                    h += 1;
                } else {
                    s.error = "bad packet header at " + std::to_string(pos);
                    return s;
                }
            }
            c.payload_pos = h;
            c.length = end - h;
            std::vector<uint8_t>& es = id == 0xE0 ? s.video : s.audio;
            c.es_begin = es.size();
            es.insert(es.end(), f.begin() + static_cast<long>(h),
                      f.begin() + static_cast<long>(end));
            s.chunks.push_back(c);
            pos = end;
        } else {
            s.error = "unknown start code at " + std::to_string(pos);
            return s;
        }
    }
    return s;
}

struct AccessUnit {
    size_t begin, end;   // in the elementary stream; end exclusive
    int64_t decode = 0;  // DTS, or PTS without one
    bool stamped = false;
};

struct TimingReport {
    int units = 0, stamped = 0, late = 0;
    // Negative as soon as a unit is late; stays at 1e18 when there was no unit to time.
    double worst_margin = 1e18;  // smallest DTS - arrival of the last byte (90 kHz)
    int64_t peak_video = 0, peak_audio = 0;
    std::string first_late;
};

// Stamps of the access unit starting at es position `start` in a stream: the packet in which it
// begins gives its stamps when it is the first unit beginning there.
inline void stampUnits(const ParsedStream& s, int stream, std::vector<AccessUnit>& units,
                       int64_t step) {
    // Units and chunks both ascend, so u only moves forward. With units at 0 and 3000 and chunks
    // of 2294 bytes, the first chunk stamps unit 0 and the second, 2294 to 4587, the unit at 3000.
    size_t u = 0;
    for (const Chunk& c : s.chunks) {
        if (c.stream != stream) continue;
        while (u < units.size() && units[u].begin < c.es_begin) ++u;
        if (u < units.size() && units[u].begin < c.es_begin + c.length && c.has_pts) {
            units[u].stamped = true;
            units[u].decode = c.has_dts ? c.dts : c.pts;
        }
    }
    // A unit without a stamp is decoded one step after its predecessor in the stream; each stamp
    // restarts the count. An unstamped first unit keeps 0.
    for (size_t i = 1; i < units.size(); ++i)
        if (!units[i].stamped) units[i].decode = units[i - 1].decode + step;
}

inline std::vector<AccessUnit> videoUnits(const std::vector<uint8_t>& es) {
    std::vector<size_t> starts;  // picture start codes
    std::vector<std::pair<size_t, uint8_t>> codes;
    for (size_t i = 0; i + 3 < es.size(); ++i)
        if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1) codes.push_back({i, es[i + 3]});
    std::vector<AccessUnit> units;
    for (size_t k = 0; k < codes.size(); ++k) {
        if (codes[k].second != 0x00) continue;
        // A unit starts at the sequence or GOP header that leads its picture.
        size_t begin = codes[k].first;
        for (size_t j = k; j-- > 0;) {
            if (codes[j].second == 0xB3 || codes[j].second == 0xB8 || codes[j].second == 0xB5)
                begin = codes[j].first;
            else
                break;
        }
        // The end of a unit is known only once the next begins; the last one keeps the end of the
        // stream.
        if (!units.empty()) units.back().end = begin;
        units.push_back({begin, es.size()});
    }
    // Bytes before the first recognised header count to the first unit, so the units cover the
    // stream without a gap.
    if (!units.empty()) units.front().begin = 0;
    return units;
}

inline std::vector<AccessUnit> audioUnits(const std::vector<uint8_t>& es) {
    static const int kKbps[15] = {0,   32,  48,  56,  64,  80,  96, 112,
                                  128, 160, 192, 224, 256, 320, 384};
    static const int kHz[3] = {44100, 48000, 32000};
    std::vector<AccessUnit> units;
    size_t at = 0;
    while (at + 4 <= es.size() && es[at] == 0xFF && (es[at + 1] & 0xF0) == 0xF0) {
        // Frame bytes are 144 * bit rate / sample rate, rounded down, plus the padding bit: 224
        // kbit/s at 44100 Hz gives 731, or 732 with padding.
        const int len =
            144000 * kKbps[es[at + 2] >> 4] / kHz[(es[at + 2] >> 2) & 3] + ((es[at + 2] >> 1) & 1);
        units.push_back({at, std::min(es.size(), at + static_cast<size_t>(len))});
        at += static_cast<size_t>(len);
    }
    return units;
}

// Replays the schedule: every unit's last byte must arrive by its decoding time, and the bytes
// held in each decoder buffer peak where the report says.
inline TimingReport checkTiming(const ParsedStream& s, double frame_ticks, double audio_ticks) {
    TimingReport r;
    for (int stream : {0xE0, 0xC0}) {
        const bool video = stream == 0xE0;
        auto units = video ? videoUnits(s.video) : audioUnits(s.audio);
        // The step is cut to whole ticks, so 3753.75 counts on as 3753. Times counted on this way
        // come out slightly early, which makes the check stricter.
        stampUnits(s, stream, units, static_cast<int64_t>(video ? frame_ticks : audio_ticks));
        // File position of each es byte: walk the chunks.
        std::vector<const Chunk*> chunks;
        for (const Chunk& c : s.chunks)
            if (c.stream == stream) chunks.push_back(&c);
        // Packet headers lie between the payloads, so an es offset has to be mapped through the
        // chunk that holds it.
        auto filePos = [&chunks](size_t esPos) {
            for (const Chunk* c : chunks)
                if (esPos >= c->es_begin && esPos < c->es_begin + c->length)
                    return c->payload_pos + (esPos - c->es_begin);
            return size_t{0};
        };
        for (const AccessUnit& u : units) {
            ++r.units;
            r.stamped += u.stamped;
            // An empty unit has no last byte to time, so it is counted but not checked.
            if (u.end == u.begin) continue;
            const double arrival = s.arrival(filePos(u.end - 1));
            const double margin = static_cast<double>(u.decode) - arrival;
            r.worst_margin = std::min(r.worst_margin, margin);
            if (margin < 0) {
                if (r.late++ == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s unit at %zu: arrives %.0f, decoded %lld",
                                  video ? "video" : "audio", u.begin, arrival,
                                  static_cast<long long>(u.decode));
                    r.first_late = text;
                }
            }
        }
        // Buffer occupancy at the end of each packet.
        size_t removed = 0;
        int64_t& peak = video ? r.peak_video : r.peak_audio;
        for (const Chunk* c : chunks) {
            const double t = s.arrival(c->payload_pos + c->length - 1);
            while (removed < units.size() && units[removed].decode <= t) ++removed;
            const size_t gone = removed == 0 ? 0 : units[removed - 1].end;
            // Bytes delivered up to this packet less those of units already decoded: 20000
            // delivered, with the last decoded unit ending at 12000, leaves 8000. A late unit can
            // make this negative, which the peak, starting at 0, ignores.
            const int64_t held =
                static_cast<int64_t>(c->es_begin + c->length) - static_cast<int64_t>(gone);
            peak = std::max(peak, held);
        }
    }
    return r;
}

}  // namespace vireo::test
