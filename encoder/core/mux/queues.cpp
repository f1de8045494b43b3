/*
 * Queues coded pictures and audio frames in two rings and turns them into packet payloads, time
 * stamps and header bytes for the writers. A producer reserves a slot, fills it and commits it,
 * which publishes it through atomic counters. The writer side then takes units into its accounts,
 * gathers enough of them for a packet, and copies their bytes out while charging them to a model
 * of the decoder's buffer. Taking runs ahead of sending, because a packet's stamps must be known
 * before its payload is copied. Every gathered payload therefore has to be copied before the next
 * gather for that stream. The rings are global, so one multiplex can run at a time.
 */
#include "queues.h"

#include <algorithm>
#include <cmath>

#include "vireo/text.h"

namespace vireo {
namespace mux {
namespace {

VideoUnit g_video[kMuxVideoSlots];
AudioUnit g_audio[kMuxAudioSlots];
Queues g_queues;

// Copies from the queue's unit being sent onwards; unit(n) gives data, length and removal.
template <class UnitOf>
int copyFrom(QueueState& q, uint8_t* out, int n, mux_buffer_model& model, UnitOf unitOf) {
    // A packet may span units and a unit may span packets. With units of 100 and 50 bytes and n =
    // 120, this copies 100 and then 20, leaving sent_in_unit at 20 for the next call.
    int copied = 0;
    n = static_cast<int>(std::min<int64_t>(n, q.unsent()));
    while (copied < n) {
        int64_t removal = 0;
        int32_t length = 0;
        const uint8_t* data = unitOf(q.sending, removal, length);
        const int piece = std::min(n - copied, length - q.sent_in_unit);
        std::memcpy(out + copied, data + q.sent_in_unit, static_cast<size_t>(piece));
        mux_buffer_add(model, piece, removal);
        copied += piece;
        q.sent_in_unit += piece;
        q.bytes_sent.fetch_add(piece, std::memory_order_release);
        if (q.sent_in_unit == length) {
            // Moving on frees the slot for the producer, so it has to come after the unit's last
            // bytes are copied.
            ++q.sending;
            q.sent_in_unit = 0;
        }
    }
    return copied;
}

// Takes the next committed unit into the multiplexer's accounts; length(n) is unit n's size.
template <class LengthOf>
bool takeNext(QueueState& q, LengthOf length) {
    // The acquire load pairs with the release in publish, so the unit's length and stamps are
    // visible once its number is.
    if (q.next_take >= q.committed.load(std::memory_order_acquire)) return false;
    q.last_taken = q.next_take++;
    q.bytes_taken += length(q.last_taken);
    return true;
}

// Whether a unit of `length` bytes fits the unit size and the ring; if not, the reason.
bool roomFor(QueueState& q, char* message, const char* kind, int length, int max, int slots) {
    // The maximum itself is refused: a unit must be shorter than max.
    if (length >= max || length < 0) {
        textFormat(message, "Mux %s access unit size overflow (len = %d, max = %d)", kind, length,
                   max);
        return false;
    }
    // A partly sent unit still occupies its slot, since sending moves only when the unit is
    // finished.
    if (q.committed.load() - q.sending.load() >= slots) {
        textFormat(message, "Mux %s buffer overflow", kind);
        return false;
    }
    return true;
}

// Hands a filled unit to the sending side.
void publish(QueueState& q, int length) {
    // The unit count goes up last, so a reader that sees the new unit also finds its bytes
    // counted.
    q.bytes_committed.fetch_add(length, std::memory_order_release);
    q.committed.fetch_add(1, std::memory_order_release);
}

}  // namespace

Queues& queues() {
    return g_queues;
}
VideoUnit& videoUnit(int64_t n) {
    // Unit numbers keep rising from 0 after a reset and wrap only here. They must not be negative,
    // so last_taken is usable only after a first take.
    return g_video[n % kMuxVideoSlots];
}
AudioUnit& audioUnit(int64_t n) {
    return g_audio[n % kMuxAudioSlots];
}

bool takeVideo() {
    return takeNext(g_queues.video, [](int64_t n) { return videoUnit(n).length; });
}

bool takeAudio() {
    return takeNext(g_queues.audio, [](int64_t n) { return audioUnit(n).length; });
}

int copyVideo(uint8_t* out, int n, mux_buffer_model& model, int64_t offset) {
    return copyFrom(g_queues.video, out, n, model,
                    [offset](int64_t i, int64_t& removal, int32_t& length) {
                        const VideoUnit& u = videoUnit(i);
                        // Video bytes leave the modelled buffer at the picture's decoding time,
                        // audio bytes at the frame's presentation time.
                        removal = u.dts + offset;
                        length = u.length;
                        return static_cast<const uint8_t*>(u.data);
                    });
}

int copyAudio(uint8_t* out, int n, mux_buffer_model& model, int64_t offset) {
    return copyFrom(g_queues.audio, out, n, model,
                    [offset](int64_t i, int64_t& removal, int32_t& length) {
                        const AudioUnit& u = audioUnit(i);
                        removal = u.pts + offset;
                        length = u.length;
                        return static_cast<const uint8_t*>(u.data);
                    });
}

// Can be called repeatedly: each stream's first unit is taken once, and later calls just report
// the state.
bool startStreams(WriterState& w) {
    Queues& Q = g_queues;
    if (!w.video_started && Q.video.unsent() > 0) {
        takeVideo();
        // Video pts values run two fields late (see mux_video_commit), so audio is delayed by the
        // first picture's pts to start together with it. Audio waits for video because this offset
        // must be settled before any audio stamp is made.
        w.audio_offset += videoUnit(Q.video.last_taken).pts;
        w.video_started = true;
    }
    if (!w.audio_started && w.video_started && Q.audio.unsent() > 0) {
        takeAudio();
        w.audio_started = true;
    }
    return w.video_started && w.audio_started;
}

// Compares the newest taken units, not those being sent, so both streams must have started. Audio
// at 2,880 against video at 3,000 sends audio.
bool videoFirst() {
    const Queues& Q = g_queues;
    const int64_t audio = audioUnit(Q.audio.last_taken).pts;
    const int64_t video = videoUnit(Q.video.last_taken).dts;
    return audio >= video;
}

int32_t rateFor(double h) {
    int32_t R = static_cast<int32_t>(h * 0.02);
    // Any remainder moves up to the next unit: 180,000 bytes/s gives 3600 and 180,001 gives 3601.
    if (R * 50.0 != h) ++R;
    return R;
}

uint8_t* putStamp(uint8_t* p, int prefix, int64_t t) {
    // Stamps are 33 bits wide and wrap. They are stored as 3, 15 and 15 bits, each group followed
    // by a marker bit; t = 3000 with prefix 2 gives 21 00 01 17 71 in hex.
    const uint64_t v = static_cast<uint64_t>(t) & 0x1FFFFFFFFull;
    p[0] = static_cast<uint8_t>(prefix << 4 | (v >> 30 & 7) << 1 | 1);
    p[1] = static_cast<uint8_t>(v >> 22);
    p[2] = static_cast<uint8_t>((v >> 15 & 0x7F) << 1 | 1);
    p[3] = static_cast<uint8_t>(v >> 7);
    p[4] = static_cast<uint8_t>((v & 0x7F) << 1 | 1);
    return p + 5;
}

uint8_t* putPackHeader1(uint8_t* p, int64_t scr, int32_t rate) {
    const uint8_t start[4] = {0, 0, 1, 0xBA};
    std::memcpy(p, start, 4);
    p = putStamp(p + 4, 2, scr);
    // The 22-bit rate sits between two marker bits.
    p[0] = static_cast<uint8_t>(0x80 | (rate >> 15 & 0x7F));
    p[1] = static_cast<uint8_t>(rate >> 7);
    p[2] = static_cast<uint8_t>((rate & 0x7F) << 1 | 1);
    return p + 3;
}

uint8_t* putPackHeader2(uint8_t* p, int64_t scr27, int32_t rate) {
    const uint8_t start[4] = {0, 0, 1, 0xBA};
    std::memcpy(p, start, 4);
    // The 27 MHz clock is split into a 90 kHz base and a remainder of 0 to 299: 1000 becomes base
    // 3 and extension 100.
    const uint64_t base = static_cast<uint64_t>(scr27 / 300) & 0x1FFFFFFFFull;
    const uint32_t ext = static_cast<uint32_t>(((scr27 % 300) + 300) % 300);
    p[4] = static_cast<uint8_t>(0x40 | (base >> 30 & 7) << 3 | 0x04 | (base >> 28 & 3));
    p[5] = static_cast<uint8_t>(base >> 20);
    p[6] = static_cast<uint8_t>((base >> 15 & 0x1F) << 3 | 0x04 | (base >> 13 & 3));
    p[7] = static_cast<uint8_t>(base >> 5);
    p[8] = static_cast<uint8_t>((base & 0x1F) << 3 | 0x04 | (ext >> 7 & 3));
    p[9] = static_cast<uint8_t>((ext & 0x7F) << 1 | 1);
    p[10] = static_cast<uint8_t>(rate >> 14);
    p[11] = static_cast<uint8_t>(rate >> 6);
    p[12] = static_cast<uint8_t>((rate & 0x3F) << 2 | 3);
    // Five reserved bits set and a stuffing length of 0, which keeps the header at 14 bytes.
    p[13] = 0xF8;
    return p + 14;
}

uint8_t* putStd(uint8_t* p, int scale, int size) {
    // Size has 13 bits, so values above 8,191 would lose their top bits. Size 225 with scale 1
    // gives 60 E1 in hex.
    p[0] = static_cast<uint8_t>(0x40 | scale << 5 | (size >> 8 & 0x1F));
    p[1] = static_cast<uint8_t>(size);
    return p + 2;
}

uint8_t* put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
    return p + 2;
}

uint8_t* fill(uint8_t* p, int n, uint8_t v) {
    std::memset(p, v, static_cast<size_t>(n));
    return p + n;
}

uint8_t* putPadding(uint8_t* p, int total, bool mpeg1) {
    const uint8_t start[4] = {0, 0, 1, 0xBE};
    std::memcpy(p, start, 4);
    // The length field counts what follows it, hence 6 less than the total. A total below the
    // minimum would make the fill count negative, which memset would take as a huge size.
    p = put16(p + 4, total - 6);
    if (mpeg1) {
        *p++ = 0x0F;
        return fill(p, total - 7, 0xFF);
    }
    return fill(p, total - 6, 0xFF);
}

// Takes units until L bytes are on hand or the queue is empty. The packet carries the stamps of
// the first picture whose start lies in it.
int gatherVideo(WriterState& w, int L, Stamps& stamps, bool stopAtIntra) {
    QueueState& q = g_queues.video;
    auto stampFrom = [&](const VideoUnit& u) {
        stamps.present = true;
        stamps.type = u.type;
        stamps.pts = u.pts + w.video_offset;
        stamps.dts = u.dts + w.video_offset;
    };
    stamps = Stamps{};
    // The picture start was left for this packet, and its unit is the one now being sent. The flag
    // is initially true because startStreams takes the first unit outside the loop below.
    if (w.video_stamps_pending) {
        w.video_stamps_pending = false;
        stampFrom(videoUnit(q.sending));
    }
    while (q.takenUnsent() < L) {
        const int64_t r = q.takenUnsent();
        if (!takeVideo()) break;
        const VideoUnit& u = videoUnit(q.last_taken);
        if (stopAtIntra && u.type == 1 && r > 0) {
            w.video_stamps_pending = true;
            return static_cast<int>(r);
        }
        // The unit begins in this packet but its picture start does not: with L = 2000, r = 1990
        // and picture_start = 20, position 2010 falls in the next packet.
        if (r + u.picture_start >= L)
            w.video_stamps_pending = true;
        else if (!stamps.present)
            stampFrom(u);
    }
    return static_cast<int>(std::min<int64_t>(L, q.takenUnsent()));
}

// Each unit taken in the loop starts inside this packet, so the first one supplies the pts. A
// packet lying wholly within one long unit gets -1.
int gatherAudio(WriterState& w, int L, int64_t& pts) {
    QueueState& q = g_queues.audio;
    pts = -1;
    if (w.audio_stamps_pending) {
        w.audio_stamps_pending = false;
        pts = audioUnit(q.sending).pts + w.audio_offset;
    }
    while (q.takenUnsent() < L && takeAudio())
        if (pts < 0) pts = audioUnit(q.last_taken).pts + w.audio_offset;
    return static_cast<int>(std::min<int64_t>(L, q.unsent()));
}

bool ready(bool final, int videoPayload, int audioPayload, bool& video, bool& audio,
           bool& drained) {
    const Queues& Q = g_queues;
    drained = false;
    if (!final) {
        video = audio = true;
        // Counts committed bytes whether or not they are taken yet, so waiting here lets the
        // gather functions fill whole packets before the final call.
        return Q.video.unsent() >= videoPayload && Q.audio.unsent() >= audioPayload;
    }
    video = Q.video.unsent() > 0;
    audio = Q.audio.unsent() > 0;
    drained = !video && !audio;
    return true;
}

int choosePacket(WriterState& w, bool video, bool audio, int videoPayload, int audioPayload,
                 bool stopAtIntra, int& payload, Stamps& stamps) {
    bool sendVideo, sendAudio;
    // The stream that is due goes first if it may send; otherwise the other one uses the slot, so
    // a full audio buffer does not hold back video.
    if (videoFirst()) {
        sendVideo = video;
        sendAudio = !video && audio;
    } else {
        sendAudio = audio;
        sendVideo = !audio && video;
    }
    stamps = Stamps{};
    payload = 0;
    if (sendVideo) {
        payload = gatherVideo(w, videoPayload, stamps, stopAtIntra);
        return 0xE0;
    }
    if (!sendAudio) return 0;
    int64_t pts;
    payload = gatherAudio(w, audioPayload, pts);
    stamps.present = pts >= 0;
    // Type 3 selects the header form with a pts and no dts, the same one B pictures use.
    stamps.type = 3;
    stamps.pts = pts;
    return 0xC0;
}

uint8_t* putPes2(uint8_t* p, int stream, int payload, const Stamps& s, int scale, int size,
                 int stuffing) {
    const uint8_t start[4] = {0, 0, 1, static_cast<uint8_t>(stream)};
    std::memcpy(p, start, 4);
    // Three flag and length bytes plus 13 of fields follow. Every branch below fills exactly those
    // 13 (1 + 2 + 10, 5 + 1 + 2 + 5, or 10 + 1 + 2), so the payload room can be computed before
    // the stamps are known.
    p = put16(p + 4, payload + 16 + stuffing);
    *p++ = 0x81;
    if (!s.present) {
        *p++ = 0x01;
        *p++ = static_cast<uint8_t>(13 + stuffing);
        *p++ = 0x1E;
        p = putStd(p, scale, size);
        p = fill(p, 10, 0xFF);
    } else if (s.type == 3 || stream == 0xC0) {
        *p++ = 0x81;
        *p++ = static_cast<uint8_t>(13 + stuffing);
        p = putStamp(p, 2, s.pts);
        *p++ = 0x1E;
        p = putStd(p, scale, size);
        p = fill(p, 5, 0xFF);
    } else {
        *p++ = 0xC1;
        *p++ = static_cast<uint8_t>(13 + stuffing);
        p = putStamp(p, 3, s.pts);
        p = putStamp(p, 1, s.dts);
        *p++ = 0x1E;
        p = putStd(p, scale, size);
    }
    return fill(p, stuffing, 0xFF);
}

uint8_t* putPes1(uint8_t* p, int stream, int payload, const Stamps& s, int scale, int size,
                 int stuffing) {
    const uint8_t start[4] = {0, 0, 1, static_cast<uint8_t>(stream)};
    std::memcpy(p, start, 4);
    p = put16(p + 4, payload + 12 + stuffing);
    // MPEG-1 stuffing has to precede the buffer size field. Each branch then adds 12 bytes,
    // padding in front for absent stamps, which keeps the header at 18 plus stuffing.
    p = fill(p, stuffing, 0xFF);
    if (!s.present) {
        p = fill(p, 9, 0xFF);
        p = putStd(p, scale, size);
        *p++ = 0x0F;
    } else if (s.type == 3 || stream == 0xC0) {
        p = fill(p, 5, 0xFF);
        p = putStd(p, scale, size);
        p = putStamp(p, 2, s.pts);
    } else {
        p = putStd(p, scale, size);
        p = putStamp(p, 3, s.pts);
        p = putStamp(p, 1, s.dts);
    }
    return p;
}

}  // namespace mux

using namespace mux;

void mux_buffer_init(mux_buffer_model& m, const char* name, int32_t size) {
    m.name = name;
    m.size = size;
    m.free = size;
    m.count = 0;
    m.head = m.tail = m.last = 0;
}

int32_t mux_buffer_add(mux_buffer_model& m, int32_t bytes, int64_t removal) {
    // An empty entry would block mux_buffer_release, which stops at entries without bytes.
    if (bytes <= 0) return m.free;
    // Pieces of one unit share a removal time and so use one entry. The count test is needed
    // because last still points at an old entry once the ring has emptied.
    if (m.count > 0 && m.entries[m.last].removal == removal) {
        m.entries[m.last].bytes += bytes;
    } else if (m.count < kMuxBufferEntries) {
        m.entries[m.tail] = {bytes, removal};
        m.last = m.tail;
        m.tail = (m.tail + 1) % kMuxBufferEntries;
        ++m.count;
    } else {
        // A full ring keeps the bytes on the newest entry, which only delays their release.
        m.entries[m.last].bytes += bytes;
    }
    // Room is not checked here; free could go below zero, so the caller compares it with the
    // payload beforehand.
    m.free -= bytes;
    return m.free;
}

int32_t mux_buffer_release(mux_buffer_model& m, int64_t time) {
    while (m.count > 0) {
        mux_buffer_model::Entry& e = m.entries[m.head];
        // Entries leave in the order they came. With 1,000 bytes due at 3000 and 500 due at 6000,
        // time 4500 frees only the first 1,000.
        if (e.removal > time || e.bytes <= 0) break;
        m.free += e.bytes;
        m.head = (m.head + 1) % kMuxBufferEntries;
        --m.count;
    }
    return m.free;
}

void mux_video_init(double frame_rate, int64_t video_bitrate) {
    g_queues.video.reset();
    // Two fields per frame: 25 frames/s gives 1,800 ticks of the 90 kHz clock.
    g_queues.ticks_per_field = 90000.0 / (2.0 * frame_rate);
    g_queues.video_bitrate = video_bitrate;
}

// Returns the slot after the last committed unit, or null with the reason in message. The slot
// stays invisible to the writer until mux_video_commit, and a second reserve before that returns
// the same slot.
void* mux_video_reserve(char* message, int length) {
    QueueState& q = g_queues.video;
    if (!roomFor(q, message, "video", length, kMuxVideoMax, kMuxVideoSlots)) return nullptr;
    return videoUnit(q.committed.load()).data;
}

int mux_video_commit(char*, int length, int presentation_field, int decode_field, int,
                     int picture_type, int picture_start) {
    QueueState& q = g_queues.video;
    VideoUnit& u = videoUnit(q.committed.load());
    // Each stamp is floored from the absolute field number, so rounding errors do not add up: at
    // 1501.5 ticks per field, fields 1 and 2 give 1501 and 3003.
    u.dts = static_cast<int64_t>(std::floor(decode_field * g_queues.ticks_per_field));
    // Two fields of delay leave room for decoding a picture before it is shown.
    u.pts = static_cast<int64_t>(std::floor((presentation_field + 2) * g_queues.ticks_per_field));
    u.type = picture_type;
    u.picture_start = picture_start;
    u.length = length;
    publish(q, length);
    return 0;
}

// Must follow the last picture's commit. Does nothing if append is 0 or no picture was committed.
void mux_video_end(int append) {
    QueueState& q = g_queues.video;
    const int64_t last = q.committed.load() - 1;
    if (!append || last < 0) return;
    static const uint8_t kEnd[4] = {0, 0, 1, 0xB7};
    if (q.sending > last) {
        // The last picture has left already: the end code travels as a unit of its own.
        VideoUnit& prev = videoUnit(last);
        // All units are sent at this point, so the next slot is free without asking roomFor.
        VideoUnit& u = videoUnit(last + 1);
        u.dts = prev.dts;
        u.pts = prev.pts;
        u.type = 0;
        u.picture_start = 0;
        u.length = 4;
        std::memcpy(u.data, kEnd, 4);
        q.bytes_committed.fetch_add(4);
        q.committed.fetch_add(1);
        return;
    }
    VideoUnit& u = videoUnit(last);
    // Fits even behind the longest picture, because the data array has four bytes beyond the
    // maximum.
    std::memcpy(u.data + u.length, kEnd, 4);
    u.length += 4;
    q.bytes_committed.fetch_add(4);
    // A unit already taken was counted with its old length, so the four bytes are added by hand;
    // otherwise takeNext will read the new length.
    if (last <= q.last_taken) q.bytes_taken += 4;
}

void mux_audio_init(int sampling_rate, int64_t audio_bitrate) {
    g_queues.audio.reset();
    // Audio time is counted in samples from here, so the first frame gets pts 0.
    g_queues.audio_samples = 0;
    g_queues.sampling_rate = sampling_rate;
    g_queues.audio_bitrate = audio_bitrate;
}

void* mux_audio_reserve(char* message, int length) {
    QueueState& q = g_queues.audio;
    if (!roomFor(q, message, "audio", length, kMuxAudioMax, kMuxAudioSlots)) return nullptr;
    return audioUnit(q.committed.load()).data;
}

int mux_audio_commit(char*, int length, int samples) {
    QueueState& q = g_queues.audio;
    AudioUnit& u = audioUnit(q.committed.load());
    // Uses the samples before this frame, counted from the start, so rounding does not accumulate.
    // At 44,100 Hz with 1,152 samples per frame, the stamps are 0, 2351 and 4702.
    u.pts = static_cast<int64_t>(static_cast<double>(g_queues.audio_samples) * 90000.0 /
                                 g_queues.sampling_rate);
    u.length = length;
    g_queues.audio_samples += samples;
    publish(q, length);
    return 0;
}

}  // namespace vireo
