// The plug-in's settings record: the block the host stores with its export
// settings, its defaults and acceptance, the product key's values, the
// timecode conversion pair, and the mapping onto the program's job, whose
// parameter build and dialogs the plug-in shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vireo/sources/Job.h"

namespace vireo_premiere {

inline constexpr uint32_t kStamp = 0x00020014;
inline constexpr int kPulldownEntries = 8192;
inline constexpr int kPictureChanges = 128;
// The plug-in keeps "make room for USCC" at bit 29; the program at bit 30.
inline constexpr uint32_t kUsccBit = 1u << 29;

struct picture_params {
    char name[32];
    uint8_t kind, level;
    uint8_t q_char_f, progressive, alternate_scan, intra_dc_precision, h_filter, h_filter_idx,
        v_filter, v_filter_val, dither, dither_max;
    uint8_t letterbox_hint;
    uint8_t reserved[3];
};
static_assert(sizeof(picture_params) == 48);

struct picture_change {
    picture_params params;
    int32_t frame;
};
static_assert(sizeof(picture_change) == 52);

struct pulldown_entry {
    uint32_t first_tc, second_tc;
    int8_t values[4];
    uint8_t reserved[4];
};
static_assert(sizeof(pulldown_entry) == 16);

struct pulldown_frames {
    int32_t first, second;
};

struct settings_record {
    uint32_t stamp;
    uint32_t start_timecode;
    int32_t reference_frame;  // "Frame #"
    int32_t timecode_rate;    // 0 23.976/24, 1 25, 2 29.97/30
    uint32_t mode;
    int32_t cbr_rate, opv_quality, opv_rate1, opv_rate2;
    int32_t vbr_average, vbr_minimum, vbr_maximum;
    int32_t bit_allocation;
    int32_t passes;
    int32_t aspect_ratio;
    int32_t offset_line;
    uint32_t options;
    int32_t packet_size;
    int32_t reserved;
    int32_t custom_matrices;
    char matrix_name[128];
    uint8_t intra_matrix[64], nonintra_matrix[64];
    picture_params picture;
    int32_t picture_change_count;
    picture_change picture_changes[kPictureChanges];
    pulldown_entry pulldown[kPulldownEntries];
    pulldown_frames pulldown_frame_list[kPulldownEntries];
    int32_t pulldown_count;
    int32_t audio_kind;  // 0 MPEG-1 audio, 2 WAV, 3 AIFF
    int32_t audio_rate_index;
    int32_t audio_mode;  // 1 stereo, 2 joint stereo, 3 dual channel
    int32_t audio_crc;
    int32_t audio_sample_rate;
    int32_t vinfo_output;
    char video_name[260], video_name2[260], vinfo_name[260], audio_name[260];
};
static_assert(sizeof(settings_record) == 204720);
static_assert(offsetof(settings_record, options) == 64);
static_assert(offsetof(settings_record, matrix_name) == 80);
static_assert(offsetof(settings_record, intra_matrix) == 208);
static_assert(offsetof(settings_record, picture) == 336);
static_assert(offsetof(settings_record, picture_change_count) == 384);
static_assert(offsetof(settings_record, pulldown) == 7044);
static_assert(offsetof(settings_record, pulldown_frame_list) == 138116);
static_assert(offsetof(settings_record, pulldown_count) == 203652);
static_assert(offsetof(settings_record, audio_kind) == 203656);
static_assert(offsetof(settings_record, vinfo_output) == 203676);
static_assert(offsetof(settings_record, video_name) == 203680);
static_assert(offsetof(settings_record, audio_name) == 204460);

inline constexpr int32_t kMpegAudioRates[10] = {64, 96, 112, 128, 160, 192, 224, 256, 320, 384};

void settings_defaults(settings_record& s);
// Copies a host block into `s` when it carries the stamp and has the record's
// size; counts and names are then made safe. False leaves `s` untouched.
bool settings_accept(settings_record& s, const void* block, int64_t bytes);
// Keeps the counts within their lists and every name terminated.
void settings_sanitize(settings_record& s);

// frame-to-timecode and timecode-to-frame for the record's timecode rate and
// drop-frame bit.
struct timecode_pair {
    sources::tc_converter to_tc = nullptr;
    sources::tc_converter to_frames = nullptr;
};
timecode_pair timecode_pair_of(const settings_record& s);

// The product key's values (HKCU), read when asked.
struct extensions {
    std::string video2 = "mpv", video1 = "mpv", audio = "mpa", program = "mpg", system = "mpg",
                svcd = "mpg", vcd = "mpg", vinfo = "vaf";
};
inline constexpr const char* kProductKey = "Software\\Ternwood\\Vireo Studio for Adobe Premiere";
// The eight values by their names in the product key, in the Extensions dialog's order.
struct extension_value {
    const char* name;
    std::string extensions::*field;
};
inline constexpr extension_value kExtensionValues[8] = {
    {"video2ext", &extensions::video2}, {"video1ext", &extensions::video1},
    {"audioext", &extensions::audio},   {"programext", &extensions::program},
    {"systemext", &extensions::system}, {"svcdext", &extensions::svcd},
    {"vcdext", &extensions::vcd},       {"vinfoext", &extensions::vinfo}};
// The value of that name; empty for another name.
std::string extension_of(const extensions& e, const std::string& name);
// Reads the eight extensions, writing each missing one back; `error` gets a
// failure's text.
extensions read_extensions(std::string* error = nullptr);
bool write_extensions(const extensions& e, std::string* error = nullptr);
int processor_count();  // the value cpu: 1, else 2
bool show_performance();

// The record as a program job (settings, audio, outputs) and back. The job's
// frame size, rate and source come from the export.
void record_to_job(const settings_record& s, sources::job& j);
// The job's conversion pairs, plain and drop-frame, for a timecode rate.
void set_timecode_rate(sources::job& j, int32_t rate);
void job_to_record(const sources::job& j, settings_record& s);

}  // namespace vireo_premiere
