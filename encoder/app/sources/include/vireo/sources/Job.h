// The encoding job and its clips: settings, the clip list and the run-time
// state the source pipeline keeps while the job is encoded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vireo/sources/WavReader.h"

namespace sources {

class media_source;
struct job;

// Timecodes: frames | seconds << 8 | minutes << 16 | hours << 24.
using tc_converter = uint32_t (*)(uint32_t);

uint32_t frames_to_tc_24(uint32_t frames);
uint32_t frames_to_tc_25(uint32_t frames);
uint32_t frames_to_tc_30(uint32_t frames);
uint32_t frames_to_tc_30_drop(uint32_t frames);
uint32_t tc_to_frames_24(uint32_t tc);
uint32_t tc_to_frames_25(uint32_t tc);
uint32_t tc_to_frames_30(uint32_t tc);
uint32_t tc_to_frames_30_drop(uint32_t tc);

// Frame-rate code of rate / scale: 1 23.976, 2 24, 3 25, 4 29.97, 5 30, else 0.
int32_t frame_rate_index(uint32_t scale, uint32_t rate);

inline constexpr int kMaxClipChapters = 128;
inline constexpr int kMaxJobChapters = 8192;

struct clip_chapter {
    uint32_t frame = 0;
    char name[28] = {};
};

struct clip {
    clip* previous = nullptr;
    clip* next = nullptr;
    std::string video_path;
    std::string audio_path;
    size_t display_name = 0;  // offset of the shown part within video_path
    std::unique_ptr<media_source> source;
    int32_t stream_index = 0;
    int32_t start_frame = 0;
    int32_t first_frame = 0, end_frame = 0;  // frames the file offers (end exclusive)
    int32_t in_point = 0, out_point = 0;     // source frames used (out exclusive)
    int32_t spare = 0;
    int32_t audio_offset = 0;
    int32_t no_audio_offset = 0;
    int32_t chapter_count = 0;
    clip_chapter chapters[kMaxClipChapters];

    clip();
    ~clip();
    clip(const clip&) = delete;
    clip& operator=(const clip&) = delete;
};

// One chapter of the job's table (16 bytes) and its frame pair.
struct job_chapter {
    uint32_t first_key = 0, second_key = 0;
    uint8_t parity = 0, parity_copy = 0, kind = 0, state = 0;
    uint32_t reserved = 0;
};
struct job_chapter_frames {
    uint32_t first = 0, second = 0;
};

// Bit fields of the settings' flag word.
namespace flag {
inline constexpr uint32_t kSeqHeaderMask = 0xff;
inline constexpr int kGopLengthShift = 8, kGopNmShift = 12, kGopMShift = 15;
inline constexpr uint32_t kDropFrame = 1u << 17;
inline constexpr uint32_t kCreateNewVaf = 1u << 18;
inline constexpr uint32_t kSequenceEndcode = 1u << 19;
inline constexpr uint32_t kHalfWidth = 1u << 20;
inline constexpr uint32_t kHalfHeight = 1u << 21;
inline constexpr uint32_t kDvdCompliant = 1u << 22;
inline constexpr uint32_t kLuminanceLevel = 1u << 23;
inline constexpr uint32_t kAllClosedGop = 1u << 24;
inline constexpr uint32_t kFixedGopLength = 1u << 25;
inline constexpr uint32_t kFixedVbvDelay = 1u << 26;
inline constexpr uint32_t kPulldownDetection = 1u << 27;
inline constexpr uint32_t kPanScan = 1u << 28;
inline constexpr uint32_t kColorDescription = 1u << 29;
inline constexpr uint32_t kUscc = 1u << 30;
inline constexpr uint32_t kKeepBit = 1u << 31;
}  // namespace flag

// "Video type" mode bits.
namespace mode {
inline constexpr uint32_t kCbr = 1, kMultipassCbr = 2, kOpv = 4, kVbrFirstPass = 8,
                          kMultipassVbr = 16, kProgramStream = 32, kMpeg1Es = 64,
                          kMpeg1System = 128, kSvcd = 256, kVcd = 512;
inline constexpr uint32_t kMultiplexed = 0x3a0;
}  // namespace mode

// The program's own non-intra matrix, the one a new job starts with.
inline constexpr uint8_t kStandardNonIntraMatrix[64] = {
    16, 17, 18, 19, 20, 21, 22, 23, 17, 18, 19, 20, 21, 22, 23, 24, 18, 19, 20, 21, 22, 23,
    24, 25, 19, 20, 21, 22, 23, 24, 26, 27, 20, 21, 22, 23, 25, 26, 27, 28, 21, 22, 23, 24,
    26, 27, 28, 30, 22, 23, 24, 26, 27, 28, 30, 31, 23, 24, 25, 27, 28, 30, 31, 33};

struct job_settings {
    clip* current_video_clip = nullptr;
    uint32_t start_timecode = 0;
    uint32_t tc_ref_offset = 0;  // "Timecode ref offset"
    uint32_t tc_ref_frame = 0;   // "TC ref frame"
    int32_t source_width = 0, source_height = 0;
    int32_t frame_width = 0, frame_height = 0;
    int32_t reserved1 = 0, reserved2 = 0;
    int32_t frame_bytes = 0;
    int32_t frame_rate = 0;  // "Frame rate" code
    uint32_t video_type = 0;
    int32_t cbr_bitrate = 0, q_factor = 0;
    int32_t opv_bitrate_min = 0, opv_bitrate_max = 0;
    int32_t vbr_bitrate_avg = 0, vbr_bitrate_min = 0, vbr_bitrate_max = 0;
    int32_t vbr_exponent = 0;  // the word after the VBR rates
    int32_t vbr_pass = 0;
    int32_t aspect_ratio = 0;
    int32_t clip_end_frame = 0;  // run time: job frame at which the current video clip ends
    int32_t next_chapter = 0;    // run time
    int32_t offset_line = 0;
    int32_t display_width = 0, display_height = 0;
    uint8_t video_format = 0, color_primaries = 0, transfer_characteristics = 0,
            matrix_coefficients = 0;
    int32_t packet_size = 0;
    int32_t packet_option = 0;
    int32_t qmat_index = 0;
    char qmat_name[128] = {};
    uint8_t qmat_value[128] = {};  // 64 intra, then 64 non-intra
    char user_text[32] = {};
    uint8_t pict_type = 0, pict_level = 0, q_char_f = 0, progressive = 0, alternate_scan = 0,
            intra_dc_precision = 0, h_filter = 0, h_filter_idx = 0, v_filter = 0, v_filter_val = 0,
            dither = 0, dither_max = 0, letterbox_hint = 0;
    int32_t reserved3 = 0;
    uint8_t area[7168] = {};
    job_chapter chapters[kMaxJobChapters];
    job_chapter_frames chapter_frames[kMaxJobChapters];
    int32_t chapter_count = 0;
    uint32_t flags = 0;

    uint8_t flags_b() const { return uint8_t(flags >> 16); }
};

struct audio_converter;

struct audio_settings {
    clip* current_audio_clip = nullptr;
    int32_t audio_mode = 0;  // 0 MPEG audio, 2 Wave, 3 AIFF
    int32_t audio_bitrate_index = 0;
    int32_t stereo_mode = 0;
    int32_t audio_crc = 0;
    int64_t clip_base = 0, clip_end = 0;
    int64_t source_position = 0;
    uint32_t source_chunk = 0;
    wave_format source_format{};
    wave_format output_format{};
    // The rate converter of the clip being read (each reader its own).
    std::shared_ptr<audio_converter> converter;
};

// (job, errbuf, source frame, destination frame)
using convert_fn = int (*)(job*, std::string&, int32_t, uint8_t*);
// (job, errbuf, output position, count, buffer, capacity, bytes out, samples out)
using audio_fetch_fn = int (*)(job*, std::string&, int64_t, uint32_t, void*, uint32_t, uint32_t*,
                               uint32_t*);

struct job {
    tc_converter frames_to_tc = nullptr;
    tc_converter frames_to_tc_drop = nullptr;
    tc_converter tc_to_frames = nullptr;
    tc_converter tc_to_frames_drop = nullptr;
    clip* first_clip = nullptr;
    clip* last_clip = nullptr;
    job_settings settings;
    audio_settings audio;
    int32_t clip_counter = 0;
    int32_t clip_count = 0;
    int32_t total_frames = 0;
    int32_t video_out = 0, vaf_out = 0, audio_out = 0, spare_switch = 0;
    std::string title;  // up to 128 characters
    std::string output_file, output_file2, vaf_file, audio_file;
    convert_fn convert = nullptr;
    audio_fetch_fn core_audio_fetch = nullptr;
    audio_fetch_fn file_audio_fetch = nullptr;
};

void job_init(job* j);
void settings_init(job_settings* s);
void quality_defaults(job_settings* s);
void audio_settings_init(audio_settings* a);
int job_set_frame_rate(job* j, int32_t code);
job* job_copy(job* dst, const job* src);
void clip_copy(clip* dst, const clip* src);
void clip_init(clip* c);
void clip_delete(clip* c, int flags);
void job_clear_clips(job* j);
void job_delete(job* j, int flags);

// Appends a clip at the end of the job's list (the links only).
void job_append_clip(job* j, clip* c);

}  // namespace sources
