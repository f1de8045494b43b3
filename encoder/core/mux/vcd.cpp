// Video CD and Super Video CD streams: 2,324-byte sectors.
#include <algorithm>
#include <cmath>

#include "queues.h"
#include "vireo/text.h"

namespace vireo {
namespace mux {
namespace {

// Each layout fills a sector exactly: VCD video is 12 pack + 18 packet header + 2294, VCD audio 12
// + 13 + 2279 + 20 zero bytes, SVCD 14 + 22 + 2288. A change to a header size has to be matched in
// the payload sizes.
constexpr int kSector = 2324;
constexpr int kVcdVideoPayload = 2294;
constexpr int kVcdAudioPayload = 2279;
constexpr int kSvcdPayload = 2288;
// In units of 50 bytes/s. The 1200 ticks that scr gains per sector are worth 2352 bytes at this
// rate, 28 more than the sector written.
constexpr int kVcdRate = 3528;
constexpr uint8_t kEndCode[4] = {0, 0, 1, 0xB9};

struct VcdWriter : WriterState {
    int64_t scr = 0;
    bool headers = false;
};

struct SvcdWriter : WriterState {
    // R is the stream's rate in units of 50 bytes/s; t90 and t27 are the ticks one byte takes at
    // 90 kHz and at 27 MHz.
    int32_t R = 0;
    double t90 = 0, t27 = 0;
    int64_t O = 0;
};

// One writer of each kind, kept between calls of the write functions and reset by init, so two
// streams of the same kind cannot be written at once.
VcdWriter g_vcd;
SvcdWriter g_svcd;

uint8_t* putVcdPadding(uint8_t* p, int total) {
    return putPadding(p, total, true);
}

// The gap a short final packet leaves: header stuffing up to maxStuffing bytes, otherwise a
// padding packet. Returns the stuffing bytes and sets padding.
int splitGap(int gap, int maxStuffing, int& padding) {
    // A gap of 5 with a maximum of 7 becomes 5 stuffing bytes; a gap of 100 becomes a padding
    // packet of 100. The smallest gaps cannot be packets, which need six bytes for start code and
    // length alone.
    padding = 0;
    if (gap <= 0) return 0;
    if (gap <= maxStuffing) return gap;
    padding = gap;
    return 0;
}

}  // namespace
}  // namespace mux

using namespace mux;

int mux_vcd_init(char*, vireo_writer writer) {
    VcdWriter& w = g_vcd;
    w = VcdWriter{};
    w.writer = writer;
    // The model sizes match what the packet headers announce: 46 * 1024 = 47104 for video and 32 *
    // 128 = 4096 for audio. Change both together.
    mux_buffer_init(w.video_model, "Video", 47104);
    mux_buffer_init(w.audio_model, "Audio", 4096);
    w.scr = 36000;
    w.video_offset = w.audio_offset = 62400;
    return 0;
}

// Writes a sector per turn until input runs short. Returns 0 when it needs more input, -1 when the
// writer gives no buffer or a commit fails, and kMuxFinished once the end code is out. The state
// in g_vcd lets the next call go on from there.
int mux_vcd_write(char* message, int final) {
    VcdWriter& w = g_vcd;
    Queues& Q = queues();
    for (;;) {
        if (!startStreams(w)) return 0;
        if (!w.headers) {
            auto* base = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, 2 * kSector));
            if (base == nullptr) return -1;
            static const uint8_t kSys1[15] = {0,    0,    1,    0xBB, 0,    9,    0x80, 0x1B,
                                              0x91, 0x01, 0xE1, 0xFF, 0xE0, 0xE0, 0x2E};
            static const uint8_t kSys2[15] = {0,    0,    1,    0xBB, 0,    9,    0x80, 0x1B,
                                              0x91, 0x05, 0xE0, 0xFF, 0xC0, 0xC0, 0x20};
            for (int i = 0; i < 2; ++i) {
                uint8_t* p = putPackHeader1(base + i * kSector, w.scr, kVcdRate);
                w.scr += 1200;
                std::memcpy(p, i == 0 ? kSys1 : kSys2, 15);
                putVcdPadding(p + 15, kSector - 27);
            }
            if (fexp_commit(w.writer, message, 2 * kSector) < 0) return -1;
            w.bytes += 2 * kSector;
            w.headers = true;
            continue;
        }
        bool video, audio, drained;
        if (!ready(final, kVcdVideoPayload, kVcdAudioPayload, video, audio, drained)) return 0;
        if (drained) {
            if (w.wrote_end) return kMuxFinished;
            // The last data sector had no room for the end code: one padding sector ends
            // the stream.
            auto* base = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, kSector));
            if (base == nullptr) return -1;
            uint8_t* p = putPackHeader1(base, w.scr, kVcdRate);
            w.scr += 1200;
            p = putVcdPadding(p, kSector - 12 - 4);
            std::memcpy(p, kEndCode, 4);
            if (fexp_commit(w.writer, message, kSector) < 0) return -1;
            w.bytes += kSector;
            w.wrote_end = true;
            return kMuxFinished;
        }
        const int64_t scr = w.scr;
        w.scr += 1200;
        // A stream sits out this sector unless its decoder model reports room for a full payload
        // at this SCR, even if its packet would be shorter.
        if (mux_buffer_release(w.video_model, scr) < kVcdVideoPayload) video = false;
        if (mux_buffer_release(w.audio_model, scr) < kVcdAudioPayload) audio = false;
        auto* base = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, kSector));
        if (base == nullptr) return -1;
        uint8_t* p = putPackHeader1(base, scr, kVcdRate);
        w.wrote_end = false;
        Stamps s;
        int payload;
        const int id =
            choosePacket(w, video, audio, kVcdVideoPayload, kVcdAudioPayload, false, payload, s);
        if (id != 0) {
            const bool sendVideo = id == 0xE0, sendAudio = !sendVideo;
            const int L = sendVideo ? kVcdVideoPayload : kVcdAudioPayload;
            const int gap = L - payload;
            // The stream's last sector carries the end code when its gap has room for it.
            const bool last =
                final && (sendVideo ? Q.audio.unsent() == 0 && Q.video.unsent() == payload
                                    : Q.video.unsent() == 0 && Q.audio.unsent() == payload);
            // The 12 bytes are 4 for the end code and 8 for a padding packet before it. With a
            // smaller gap the drained branch above adds a sector.
            const bool endHere = last && gap >= 12;
            int padding = 0;
            // Header stuffing: at most 16 bytes in all, 9 of them used without time stamps.
            const int stuffing = splitGap(endHere ? 0 : gap, 7, padding);
            if (endHere) padding = gap - 4;
            if (sendVideo) {
                p = putPes1(p, 0xE0, payload, s, 1, 46, stuffing);
                p += copyVideo(p, payload, w.video_model, w.video_offset);
            } else {
                const uint8_t start[4] = {0, 0, 1, 0xC0};
                std::memcpy(p, start, 4);
                // Both forms put 7 bytes between length and payload, stuffing aside: 2 of buffer
                // field and 5 of PTS, or 4 of FF, 2 of buffer field and the 0F byte.
                p = put16(p + 4, payload + 7 + stuffing);
                p = fill(p, stuffing, 0xFF);
                if (s.present) {
                    p = putStd(p, 0, 32);
                    p = putStamp(p, 2, s.pts);
                } else {
                    // Stuffing comes before the buffer field.
                    p = fill(p, 4, 0xFF);
                    p = putStd(p, 0, 32);
                    *p++ = 0x0F;
                }
                p += copyAudio(p, payload, w.audio_model, w.audio_offset);
            }
            if (padding > 0) p = putVcdPadding(p, padding);
            if (endHere) {
                std::memcpy(p, kEndCode, 4);
                p += 4;
                w.wrote_end = true;
            }
            if (sendAudio) p = fill(p, 20, 0);
        } else {
            putVcdPadding(p, kSector - 12);
            p = base + kSector;
        }
        if (fexp_commit(w.writer, message, kSector) < 0) return -1;
        w.bytes += kSector;
    }
}

int mux_svcd_init(char*, vireo_writer writer) {
    SvcdWriter& w = g_svcd;
    w = SvcdWriter{};
    w.writer = writer;
    mux_buffer_init(w.audio_model, "Audio", 4096);
    mux_buffer_init(w.video_model, "Video", 235520);
    // The bit rates must be in the queues before this call, as the rate of the whole stream is
    // fixed from them here.
    const Queues& Q = queues();
    const double h = (Q.audio_bitrate + Q.video_bitrate) * 1.02 * 0.1269548218940052;
    // The cap of 6972 is 348600 bytes/s, or 150 sectors a second.
    w.R = std::min(rateFor(h), 6972);
    w.t90 = 1800.0 / w.R;
    w.t27 = 540000.0 / w.R;
    w.O = static_cast<int64_t>(-12 * w.t27);
    // The last factor is 2324 / 2288, sector bytes per payload byte, so the product is the time a
    // full video buffer takes to arrive. At rate 6972 that is 61762 ticks, and 0.9 of it 55585.
    const int64_t D0 =
        static_cast<int64_t>(0.9 * std::trunc(235520 * w.t90 * 1.0157342657342658)) + w.O;
    w.video_offset = w.audio_offset = D0;
    return 0;
}

int mux_svcd_write(char* message, int final) {
    SvcdWriter& w = g_svcd;
    for (;;) {
        if (!startStreams(w)) return 0;
        const int64_t B = w.bytes;
        // Time follows from the bytes written so far, in 27 MHz clocks, with O bringing the start
        // to 0. At rate 6972 the second sector gets 2336 * 77.4527 = 180929, less 929, which is
        // 180000 or 1/150 s.
        const int64_t scr = B == 0 ? 0 : static_cast<int64_t>((B + 12) * w.t27) + w.O;
        // The header sector is due while bytes is 0. As bytes grows only after a successful
        // commit, a failed header is tried again by the next call.
        if (B == 0) {
            auto* base = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, kSector));
            if (base == nullptr) return -1;
            uint8_t* p = putPackHeader2(base, 0, w.R);
            const uint8_t sys[18] = {0,
                                     0,
                                     1,
                                     0xBB,
                                     0,
                                     12,
                                     static_cast<uint8_t>(0x80 | (w.R >> 15 & 0x7F)),
                                     static_cast<uint8_t>(w.R >> 7),
                                     static_cast<uint8_t>((w.R & 0x7F) << 1 | 1),
                                     0x04,
                                     0xE1,
                                     0x7F,
                                     0xE0,
                                     0xE0,
                                     230,
                                     0xC0,
                                     0xC0,
                                     32};
            std::memcpy(p, sys, 18);
            putPadding(p + 18, kSector - 14 - 18, false);
            if (fexp_commit(w.writer, message, kSector) < 0) return -1;
            w.bytes += kSector;
            continue;
        }
        bool video, audio, drained;
        if (!ready(final, kSvcdPayload, kSvcdPayload, video, audio, drained)) return 0;
        // The end code gets a sector of its own here, whatever gap the last data sector had: 14 +
        // 2306 + 4 bytes.
        if (drained) {
            auto* base = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, kSector));
            if (base == nullptr) return -1;
            uint8_t* p = putPackHeader2(base, scr, w.R);
            p = putPadding(p, kSector - 14 - 4, false);
            std::memcpy(p, kEndCode, 4);
            if (fexp_commit(w.writer, message, kSector) < 0) return -1;
            w.bytes += kSector;
            w.wrote_end = true;
            return kMuxFinished;
        }
        const int64_t T = static_cast<int64_t>((B + 12) * w.t90) + w.O + 1;
        if (mux_buffer_release(w.video_model, T) < kSvcdPayload) video = false;
        if (mux_buffer_release(w.audio_model, T) < kSvcdPayload) audio = false;
        auto* base = static_cast<uint8_t*>(fexp_get_buffer(w.writer, message, kSector));
        if (base == nullptr) return -1;
        uint8_t* p = putPackHeader2(base, scr, w.R);
        Stamps s;
        int payload;
        const int id = choosePacket(w, video, audio, kSvcdPayload, kSvcdPayload, true, payload, s);
        if (id != 0) {
            const bool sendVideo = id == 0xE0;
            if (payload > 0) {
                int padding = 0;
                const int stuffing = splitGap(kSvcdPayload - payload, 8, padding);
                p = putPes2(p, id, payload, s, sendVideo ? 1 : 0, sendVideo ? 230 : 32, stuffing);
                p += sendVideo ? copyVideo(p, payload, w.video_model, w.video_offset)
                               : copyAudio(p, payload, w.audio_model, w.audio_offset);
            }
        }
        // Measured from what was really written, so it covers a gap too large for stuffing as well
        // as a sector without a packet, where 2324 - 14 = 2310 bytes are left.
        const int left = kSector - static_cast<int>(p - base);
        if (left > 0) putPadding(p, left, false);
        if (fexp_commit(w.writer, message, kSector) < 0) return -1;
        w.bytes += kSector;
    }
}

}  // namespace vireo
