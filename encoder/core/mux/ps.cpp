// MPEG-1 system and MPEG-2 program streams in units of a fixed size.
#include <algorithm>
#include <cmath>

#include "queues.h"
#include "vireo/core.h"
#include "vireo/text.h"

namespace vireo {
namespace mux {
namespace {

// A final packet that leaves a gap of at most this many bytes fills it with header stuffing
// (an MPEG-1 packet header holds at most 16 stuffing bytes, 9 of them already in use).
constexpr int kStuffingMax = 7;

// Fixed at init except for countdown: P is the unit size and N the units per pack, H and M are the
// pack and packet header sizes, and R is the rate in units of 50 bytes/s.
struct PsWriter : WriterState {
    bool mpeg2 = true;
    int64_t scr_offset = 0;
    int P = 2048, N = 1;
    int H = 14, M = 22, C = 12;
    int32_t R = 0;
    double t90 = 0, tscr = 0;
    int k = 0;  // video buffer in units of 1,024
    // Starts at 0 so that the first unit opens a pack; with N = 3, units 1, 4 and 7 carry pack
    // headers.
    int countdown = 0;
};

PsWriter g_ps;
int32_t g_rate = 0;

uint8_t* putSystemHeader(uint8_t* p, const PsWriter& w) {
    const uint8_t start[4] = {0, 0, 1, 0xBB};
    std::memcpy(p, start, 4);
    p = put16(p + 4, 12);
    p[0] = static_cast<uint8_t>(0x80 | (w.R >> 15 & 0x7F));
    p[1] = static_cast<uint8_t>(w.R >> 7);
    p[2] = static_cast<uint8_t>((w.R & 0x7F) << 1 | 1);
    p[3] = 1 << 2;  // audio_bound 1, fixed 0, CSPS 0
    p[4] = 0xE1;    // both lock flags, marker, video_bound 1
    p[5] = w.mpeg2 ? 0x7F : 0xFF;
    p += 6;
    auto entry = [&p](int id, int scale, int size) {
        p[0] = static_cast<uint8_t>(id);
        // Scale 1 counts the size in 1,024 bytes and scale 0 in 128, so the audio entry's 32 means
        // 4,096 bytes, the size of the audio model.
        p[1] = static_cast<uint8_t>(0xC0 | scale << 5 | (size >> 8 & 0x1F));
        p[2] = static_cast<uint8_t>(size);
        p += 3;
    };
    if (w.mpeg2) {
        entry(0xE0, 1, w.k);
        entry(0xC0, 0, 32);
    } else {
        entry(0xC0, 0, 32);
        entry(0xE0, 1, w.k);
    }
    return p;
}

int commit(char* message, PsWriter& w) {
    if (fexp_commit(w.writer, message, w.P) < 0) return -1;
    // The clock is derived from this count, so it advances only after a successful commit.
    w.bytes += w.P;
    return 0;
}

}  // namespace

int32_t currentRate() {
    return g_rate;
}

}  // namespace mux

using namespace mux;

int32_t mux_rate() {
    return mux::currentRate();
}

// Reads the bit rates from the queues, so mux_video_init and mux_audio_init must have run first.
int mux_ps_init(char*, vireo_writer writer, int mpeg2, uint32_t low, uint32_t high, int packet_size,
                int packets_per_pack) {
    PsWriter& w = g_ps;
    w = PsWriter{};
    w.writer = writer;
    w.mpeg2 = mpeg2 != 0;
    w.scr_offset = static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
    w.P = packet_size;
    w.N = std::max(1, packets_per_pack);
    w.H = w.mpeg2 ? 14 : 12;
    w.M = w.mpeg2 ? 22 : 18;
    w.C = w.mpeg2 ? 12 : 9;
    const Queues& Q = queues();
    mux_buffer_init(w.audio_model, "Audio", 4096);
    int64_t buffer;
    if (w.mpeg2) {
        buffer = 229376;
    } else {
        buffer = 47104;
        // The buffer grows in proportion above 1,856,000 bit/s: twice that rate gives 94,208
        // bytes.
        if (Q.video_bitrate > 1856000) buffer = 47104 * Q.video_bitrate / 1856000;
        const int64_t vbv = int64_t{core().params.ve_VBV_buffer_size_idx} * 16384 / 8;
        buffer = std::max(buffer, vbv);
    }
    // Rounds up and adds one spare unit: 229,376 bytes make 224, so k is 225.
    w.k = static_cast<int>((buffer + 1023) / 1024 + 1);
    const int64_t V = int64_t{w.k} * 1024;
    mux_buffer_init(w.video_model, "Video", static_cast<int32_t>(V));
    // Payload rate plus 2 percent, raised by the header bytes per payload byte; a pack header is
    // spread over its N units. The division by 8 turns bits into bytes.
    const double h = (Q.audio_bitrate + Q.video_bitrate) * 1.02 *
                     (1.0 + (static_cast<double>(w.H) / w.N + w.M) / (w.P - w.M)) / 8.0;
    w.R = rateFor(h);
    g_rate = w.R;
    // Clock ticks per byte: 90,000 / (50 * R). At R = 3600 a byte takes half a tick and a unit of
    // 2,048 bytes takes 1,024.
    w.t90 = 1800.0 / w.R;
    w.tscr = w.mpeg2 ? 540000.0 / w.R : 1800.0 / w.R;
    const double units = static_cast<double>(V) / (w.P - w.H - w.M);
    // Start-up delay: 90 percent of the time needed to send one video buffer's worth of payload.
    // Both streams' time stamps are shifted by it.
    const int64_t D0 = static_cast<int64_t>(0.9 * std::trunc(units * w.t90 * w.P)) + w.scr_offset;
    w.video_offset = w.audio_offset = D0;
    return 0;
}

// Writes units until data runs short (0), a buffer call fails (-1) or the end code is out
// (kMuxFinished).
int mux_ps_write(char* message, int final) {
    PsWriter& w = g_ps;
    for (;;) {
        if (!startStreams(w)) return 0;
        int L = w.P - w.M;
        bool pack = false;
        // The countdown moves only when a unit is written.
        const int countdown = w.countdown - 1;
        if (countdown <= 0) {
            L -= w.H;
            pack = true;
        }
        // The first unit holds only headers and padding, yet it too waits until both queues are
        // filled.
        const bool headerUnit = w.bytes == 0;
        if (headerUnit) L -= 28;
        bool video, audio, drained;
        if (!ready(final, L, L, video, audio, drained)) return 0;
        if (drained) {
            auto* p = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, 4));
            if (p == nullptr) return -1;
            const uint8_t end[4] = {0, 0, 1, 0xB9};
            std::memcpy(p, end, 4);
            if (fexp_commit(w.writer, message, 4) < 0) return -1;
            w.bytes += 4;
            w.wrote_end = true;
            return kMuxFinished;
        }
        const int64_t B = w.bytes;
        const int64_t scr = static_cast<int64_t>((B + w.C) * w.tscr) + w.scr_offset;
        const int64_t T = static_cast<int64_t>((B + w.C) * w.t90) + w.scr_offset + 1;
        // A stream whose modelled decoder buffer cannot take a full payload sits out this unit.
        if (mux_buffer_release(w.video_model, T) < L) video = false;
        if (mux_buffer_release(w.audio_model, T) < L) audio = false;
        auto* base = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, w.P));
        if (base == nullptr) return -1;
        // Stored only once the output buffer is granted, so a failed call leaves the pack rhythm
        // unchanged.
        w.countdown = pack ? w.N : countdown;
        uint8_t* p = base;
        if (pack) p = w.mpeg2 ? putPackHeader2(p, scr, w.R) : putPackHeader1(p, scr, w.R);
        if (headerUnit) {
            p = putSystemHeader(p, w);
            putPadding(p, w.P - static_cast<int>(p - base), !w.mpeg2);
            if (commit(message, w) < 0) return -1;
            continue;
        }
        Stamps s;
        int payload;
        const int id = choosePacket(w, video, audio, L, L, false, payload, s);
        if (id != 0) {
            const bool sendVideo = id == 0xE0;
            const int gap = L - payload;
            const int stuffing = gap > 0 && gap <= kStuffingMax ? gap : 0;
            const int scale = sendVideo ? 1 : 0, size = sendVideo ? w.k : 32;
            p = w.mpeg2 ? putPes2(p, id, payload, s, scale, size, stuffing)
                        : putPes1(p, id, payload, s, scale, size, stuffing);
            p += sendVideo ? copyVideo(p, payload, w.video_model, w.video_offset)
                           : copyAudio(p, payload, w.audio_model, w.audio_offset);
        }
        // With neither stream allowed to send, padding fills the unit; its bytes still advance the
        // clock, so later units find buffer space released.
        const int left = w.P - static_cast<int>(p - base);
        if (left > 0) putPadding(p, left, !w.mpeg2);
        if (commit(message, w) < 0) return -1;
    }
}

}  // namespace vireo
