// The multiplexer: access-unit queues for video and audio, the decoder buffer model, and the
// writers of MPEG-1 system, MPEG-2 program, Video CD and Super Video CD streams.
#pragma once

#include <cstdint>

#include "vireo/vireo.h"

namespace vireo {

inline constexpr int kMuxVideoSlots = 128;
inline constexpr int kMuxVideoMax = 524260;  // a unit must be shorter
inline constexpr int kMuxAudioSlots = 512;
inline constexpr int kMuxAudioMax = 2032;
inline constexpr int kMuxBufferEntries = 1024;
inline constexpr int kMuxFinished = -8;

struct mux_buffer_model {
    const char* name;
    int32_t size;
    int32_t free;
    int32_t count;
    int32_t head, tail, last;
    struct Entry {
        int32_t bytes;
        int64_t removal;
    } entries[kMuxBufferEntries];
};

void mux_buffer_init(mux_buffer_model& m, const char* name, int32_t size);
int32_t mux_buffer_add(mux_buffer_model& m, int32_t bytes, int64_t removal);
int32_t mux_buffer_release(mux_buffer_model& m, int64_t time);

// Video queue (encoding thread).
void mux_video_init(double frame_rate, int64_t video_bitrate);
void* mux_video_reserve(char* message, int length);
int mux_video_commit(char* message, int length, int presentation_field, int decode_field,
                     int field_count, int picture_type, int picture_start);
void mux_video_end(int append);

// Audio queue (one producer: the audio thread).
void mux_audio_init(int sampling_rate, int64_t audio_bitrate);
void* mux_audio_reserve(char* message, int length);
int mux_audio_commit(char* message, int length, int samples);

// Writers. Each write returns 0 when waiting for data, kMuxFinished after the final flush, -1
// on a writer failure.
int mux_ps_init(char* message, vireo_writer writer, int mpeg2, uint32_t scr_offset_low,
                uint32_t scr_offset_high, int packet_size, int packets_per_pack);
int mux_ps_write(char* message, int final);
int mux_vcd_init(char* message, vireo_writer writer);
int mux_vcd_write(char* message, int final);
int mux_svcd_init(char* message, vireo_writer writer);
int mux_svcd_write(char* message, int final);

// The video rate the multiplex is sized for: the rate mode's peak rate in bit/s.
int64_t mux_peak_video_rate(const vireo_params& p);
// The mux rate (units of 50 bytes/s) and initial delay chosen by the last writer set-up.
int32_t mux_rate();

// The core's side: at the first picture starts the audio side and the writer of the output
// kind; per committed picture hands it over; at the end drains the queues.
int vireo_streams_start(char* error_text, int first_field);
int vireo_mux_picture(char* error_text, const uint8_t* data, int length, int presentation_field,
                      int decode_field, int field_count, int picture_type, int picture_start);
int mux_write(char* error_text, int final);
// A new encoding: empty queues and no writer until the first picture starts one.
void mux_encoding_reset();
int mux_step_final(char* error_text);

// The disc address of sector s: minutes, seconds and sector at 75 sectors a second, in BCD.
void svcd_sector_address(int64_t s, uint8_t* out);

// Rewrites the scan information of every I picture of a finished Super Video CD file.
extern "C" int vireo_SVCD_phase2(char* message, const char* file_name);

}  // namespace vireo
