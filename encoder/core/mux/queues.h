// Internal to the multiplexer: the queues' state and the access family the writers share,
// and the byte layouts common to every writer.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "vireo/mux/mux.h"

namespace vireo::mux {

struct VideoUnit {
    int64_t dts, pts;
    int32_t type;
    int32_t picture_start;
    int32_t length;
    uint8_t data[kMuxVideoMax + 4];  // room for the sequence end code
};

struct AudioUnit {
    int64_t pts;
    int32_t length;
    uint8_t data[kMuxAudioMax];
};

// One queue: committed units are published by count; the writer takes and sends them.
struct QueueState {
    std::atomic<int64_t> committed{0};
    std::atomic<int64_t> bytes_committed{0};
    int64_t next_take = 0;
    int64_t last_taken = -1;
    std::atomic<int64_t> sending{0};  // unit being sent (read by the audio producer)
    int32_t sent_in_unit = 0;         // bytes of it already sent
    int64_t bytes_taken = 0;
    std::atomic<int64_t> bytes_sent{0};
    void reset() {
        committed = 0;
        bytes_committed = 0;
        next_take = 0;
        last_taken = -1;
        sending = 0;
        sent_in_unit = 0;
        bytes_taken = 0;
        bytes_sent = 0;
    }
    int64_t unsent() const { return bytes_committed.load(std::memory_order_acquire) - bytes_sent; }
    int64_t takenUnsent() const { return bytes_taken - bytes_sent; }
};

struct Queues {
    QueueState video, audio;
    double ticks_per_field = 1500;
    int64_t video_bitrate = 0;
    int64_t audio_samples = 0;
    int sampling_rate = 48000;
    int64_t audio_bitrate = 0;
};

Queues& queues();
VideoUnit& videoUnit(int64_t n);
AudioUnit& audioUnit(int64_t n);

// Takes the next committed unit; false when every committed unit is taken.
bool takeVideo();
bool takeAudio();
// Copies up to n payload bytes from the unit being sent onwards and registers them in the
// stream's buffer model with the removal time of their unit plus offset. Returns the bytes.
int copyVideo(uint8_t* out, int n, mux_buffer_model& model, int64_t offset);
int copyAudio(uint8_t* out, int n, mux_buffer_model& model, int64_t offset);

// State of a writer, shared by the program stream, Video CD and Super Video CD writers.
struct WriterState {
    vireo_writer writer = nullptr;
    mux_buffer_model video_model, audio_model;
    int64_t video_offset = 0, audio_offset = 0;
    bool video_started = false, audio_started = false;
    bool video_stamps_pending = true, audio_stamps_pending = true;
    int64_t bytes = 0;
    bool wrote_end = false;
};

// Takes the first units of both streams; false while either has not started.
bool startStreams(WriterState& w);

// The stream whose packet comes next: true for video. Ties go to video.
bool videoFirst();

// Mux rate in units of 50 bytes/s for h bytes/s, rounded up.
int32_t rateFor(double h);

// Byte layouts.
uint8_t* putStamp(uint8_t* p, int prefix, int64_t t);  // 5 bytes, '0010' or '0011' or '0001'
uint8_t* putPackHeader1(uint8_t* p, int64_t scr, int32_t rate);    // 12 bytes
uint8_t* putPackHeader2(uint8_t* p, int64_t scr27, int32_t rate);  // 14 bytes
uint8_t* putStd(uint8_t* p, int scale, int size);                  // 2 bytes
uint8_t* putPadding(uint8_t* p, int total, bool mpeg1);            // total >= 7 (MPEG-1) or 6
uint8_t* put16(uint8_t* p, int v);
uint8_t* fill(uint8_t* p, int n, uint8_t v);

// Time stamps of a video packet.
struct Stamps {
    bool present = false;
    int type = 0;
    int64_t pts = 0, dts = 0;
};

// Gathers the units of one video packet of up to L payload bytes and returns the payload;
// stamps receive the packet's time stamps. stopAtIntra: an I picture never joins a packet
// behind other data.
int gatherVideo(WriterState& w, int L, Stamps& stamps, bool stopAtIntra);
// Gathers the units of one audio packet; returns the payload and sets pts (-1: none).
int gatherAudio(WriterState& w, int L, int64_t& pts);

// Readiness of one write step. Not final: both queues must hold a full payload (false: wait).
// Final: each stream with data left is a candidate; drained is set when neither has any.
bool ready(bool final, int videoPayload, int audioPayload, bool& video, bool& audio, bool& drained);

// The packet of one write step by the interleaving rule among the candidates: 0xE0 or 0xC0
// with its payload and stamps gathered, or 0 when neither stream may send.
int choosePacket(WriterState& w, bool video, bool audio, int videoPayload, int audioPayload,
                 bool stopAtIntra, int& payload, Stamps& stamps);

// MPEG-2 video or audio PES header of 22 + stuffing bytes.
uint8_t* putPes2(uint8_t* p, int stream, int payload, const Stamps& s, int scale, int size,
                 int stuffing);
// MPEG-1 packet header of 18 + stuffing bytes.
uint8_t* putPes1(uint8_t* p, int stream, int payload, const Stamps& s, int scale, int size,
                 int stuffing);

}  // namespace vireo::mux
