/*
 * Manages an encoding job: its default settings, its linked list of clips, and the conversion
 * between frame counts and packed time codes. job_init fills in the defaults and 30 fps
 * converters; job_set_frame_rate swaps the converters to suit a rate code such as frame_rate_index
 * returns. The job owns its clips, so job_copy clones them one by one and job_clear_clips deletes
 * them.
 */
#include "vireo/sources/Job.h"

#include <cstring>

#include "vireo/kernels/quant_matrix.h"
#include "vireo/sources/MediaSource.h"

namespace sources {

namespace {

uint32_t pack_tc(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    // One byte per field with hours on top, so codes compare in time order: 01:02:03:04 is
    // 0x01020304.
    return f | s << 8 | m << 16 | h << 24;
}

uint32_t frames_to_tc_n(uint32_t frames, uint32_t fps) {
    uint32_t per_hour = fps * 3600;
    // Hours are not wrapped at 24. At 30 fps, 1830 frames leave r = 1830: 1 minute, 1 second and 0
    // frames, or 0x00010100.
    uint32_t h = frames / per_hour, r = frames % per_hour;
    return pack_tc(h, r / (fps * 60), r % (fps * 60) / fps, r % fps);
}

uint32_t tc_to_frames_n(uint32_t tc, uint32_t fps) {
    uint32_t h = tc >> 24, m = tc >> 16 & 0xff, s = tc >> 8 & 0xff, f = tc & 0xff;
    return ((h * 60 + m) * 60 + s) * fps + f;
}

}  // namespace

uint32_t frames_to_tc_24(uint32_t frames) {
    return frames_to_tc_n(frames, 24);
}
uint32_t frames_to_tc_25(uint32_t frames) {
    return frames_to_tc_n(frames, 25);
}
uint32_t frames_to_tc_30(uint32_t frames) {
    return frames_to_tc_n(frames, 30);
}
uint32_t tc_to_frames_24(uint32_t tc) {
    return tc_to_frames_n(tc, 24);
}
uint32_t tc_to_frames_25(uint32_t tc) {
    return tc_to_frames_n(tc, 25);
}
uint32_t tc_to_frames_30(uint32_t tc) {
    return tc_to_frames_n(tc, 30);
}

// Drop-frame: two frame numbers are skipped at every minute but each tenth.
uint32_t frames_to_tc_30_drop(uint32_t frames) {
    // Ten minutes hold 17982 real frames: 18000 labels less 2 in each of nine minutes.
    uint32_t tens = frames / 17982, rest = frames % 17982;
    // The first minute of a block skips nothing and has 1800 frames, the others 1798; the offset
    // of 2 moves the step to the right frame. Frame 1799 stays 00:00:59:29, while 1800 gets 2
    // added and becomes 00:01:00:02.
    uint32_t skipped = 18 * tens + (rest >= 2 ? 2 * ((rest - 2) / 1798) : 0);
    return frames_to_tc_n(frames + skipped, 30);
}

uint32_t tc_to_frames_30_drop(uint32_t tc) {
    uint32_t minutes = (tc >> 24) * 60 + (tc >> 16 & 0xff);
    // Takes out 2 labels for each minute passed except every tenth: 00:01:00:02 counts as 1802,
    // less 2, giving 1800.
    return tc_to_frames_n(tc, 30) - 2 * (minutes - minutes / 10);
}

int32_t frame_rate_index(uint32_t scale, uint32_t rate) {
    // Integer bounds around each rate; wide products, so that no pair overflows.
    const int64_t r = 100 * int64_t(rate), sc = int64_t(scale);
    // Tests rate/scale in hundredths of a frame per second without dividing. For 30000/1001, r is
    // 3000000, which lies between 2996 * 1001 = 2998996 and 2998 * 1001 = 3000998, so the index is
    // 4. A zero scale fits no window and gives 0.
    if (2399 * sc < r && r < 2401 * sc) return 2;
    if (2499 * sc < r && r < 2501 * sc) return 3;
    if (2999 * sc < r && r < 3001 * sc) return 5;
    if (2397 * sc <= r && r < 2399 * sc) return 1;
    if (2996 * sc < r && r < 2998 * sc) return 4;
    return 0;
}

clip::clip() = default;
clip::~clip() = default;

void clip_init(clip* c) {
    c->previous = c->next = nullptr;
    c->video_path.clear();
    c->audio_path.clear();
    c->display_name = 0;
    c->source.reset();
    c->stream_index = c->start_frame = c->first_frame = c->end_frame = 0;
    c->in_point = c->out_point = c->spare = c->audio_offset = c->no_audio_offset = 0;
    c->chapter_count = 0;
}

void clip_copy(clip* dst, const clip* src) {
    // What goes along is up to clone(); an image_source comes back closed and must be opened
    // before it can deliver frames. The list links are not copied, as job_append_clip sets them.
    dst->source = src->source ? src->source->clone() : nullptr;
    dst->stream_index = src->stream_index;
    dst->start_frame = src->start_frame;
    dst->first_frame = src->first_frame;
    dst->end_frame = src->end_frame;
    dst->in_point = src->in_point;
    dst->out_point = src->out_point;
    dst->spare = src->spare;
    dst->audio_offset = src->audio_offset;
    dst->no_audio_offset = src->no_audio_offset;
    dst->video_path = src->video_path;
    dst->audio_path = src->audio_path;
    dst->display_name = src->display_name;
    dst->chapter_count = src->chapter_count;
    for (int i = 0; i < kMaxClipChapters && i < src->chapter_count; ++i)
        dst->chapters[i] = src->chapters[i];
}

void clip_delete(clip* c, int flags) {
    if (c->source) {
        c->source->destroy(1);
        c->source.reset();
    }
    // Bit 0 of flags also frees the clip itself; without it only the source goes, for a clip whose
    // storage belongs to someone else.
    if (flags & 1) delete c;
}

void job_clear_clips(job* j) {
    clip* c = j->first_clip;
    while (c) {
        // Read before the clip is freed.
        clip* next = c->next;
        // Frees each clip with delete, so a clip in the list must have come from new.
        clip_delete(c, 1);
        c = next;
    }
    j->first_clip = j->last_clip = nullptr;
    j->clip_counter = j->clip_count = j->total_frames = 0;
}

void job_delete(job* j, int flags) {
    job_clear_clips(j);
    if (flags & 1) delete j;
}

void job_append_clip(job* j, clip* c) {
    // The job takes ownership here, but clip_count and total_frames are not touched; the caller
    // keeps them in step.
    c->previous = j->last_clip;
    c->next = nullptr;
    if (j->last_clip)
        j->last_clip->next = c;
    else
        j->first_clip = c;
    j->last_clip = c;
}

void quality_defaults(job_settings* s) {
    std::memset(s->user_text, 0, sizeof s->user_text);
    s->pict_type = 0;
    s->pict_level = 2;
    s->q_char_f = 16;
    s->progressive = 0;
    s->alternate_scan = 1;
    s->intra_dc_precision = 2;
    // The low-pass pre-filter is the user's choice: on by default it softens every picture.
    s->h_filter = 0;
    s->h_filter_idx = 8;
    s->v_filter = 1;
    s->v_filter_val = 4;
    s->dither = 0;
    s->dither_max = 8;
    s->letterbox_hint = 0;
}

void settings_init(job_settings* s) {
    // This one bit survives a reset, so s->flags must already hold a defined value when the
    // function is called.
    uint32_t keep = s->flags & flag::kKeepBit;
    std::memset(static_cast<void*>(s), 0, sizeof *s);  // large: no temporary on the stack
    s->tc_ref_offset = 0x01000000;                     // 01:00:00:00
    s->video_type = mode::kCbr;
    s->cbr_bitrate = 6000;
    s->q_factor = 60;
    s->opv_bitrate_min = 2000;
    s->opv_bitrate_max = 9000;
    s->vbr_bitrate_avg = 6000;
    s->vbr_bitrate_min = 2000;
    s->vbr_bitrate_max = 9000;
    s->vbr_exponent = 30;
    s->packet_option = 1;
    s->vbr_pass = 3;
    s->aspect_ratio = 2;
    s->offset_line = 1;
    s->display_width = 540;
    s->display_height = 480;
    s->video_format = 2;
    s->color_primaries = s->transfer_characteristics = s->matrix_coefficients = 6;
    s->packet_size = 2048;
    // The standard's default intra matrix, as the core's tables hold it.
    for (int i = 0; i < 64; ++i)
        s->qmat_value[i] = static_cast<uint8_t>(vireo::kernels::default_intra_matrix[i]);
    // The table holds two matrices in a row: entries 0 to 63 intra, 64 to 127 non-intra.
    std::memcpy(s->qmat_value + 64, kStandardNonIntraMatrix, 64);
    s->flags = 1u | 15u << flag::kGopLengthShift | 5u << flag::kGopNmShift |
               3u << flag::kGopMShift | flag::kSequenceEndcode | flag::kColorDescription | keep;
    quality_defaults(s);
}

void audio_settings_init(audio_settings* a) {
    *a = audio_settings{};
    a->audio_mode = 0;
    a->audio_bitrate_index = 7;
    a->stereo_mode = 2;
    a->audio_crc = 1;
    a->output_format.format_tag = 1;
    a->output_format.channels = 2;
    a->output_format.samples_per_sec = 0xffffffffu;  // not chosen
    // Follows from the fields around it: 2 channels of 16 bits make 4 bytes. Change them together.
    a->output_format.block_align = 4;
    a->output_format.bits_per_sample = 16;
}

void job_init(job* j) {
    j->frames_to_tc = j->tc_to_frames = nullptr;
    j->first_clip = j->last_clip = nullptr;
    j->clip_counter = j->clip_count = j->total_frames = 0;
    j->video_out = j->vaf_out = j->audio_out = 1;
    j->spare_switch = 0;
    j->title.clear();
    j->output_file.clear();
    j->output_file2.clear();
    j->vaf_file.clear();
    j->audio_file.clear();
    j->convert = nullptr;
    j->core_audio_fetch = j->file_audio_fetch = nullptr;
    // settings.frame_rate is still 0 after job_init; job_set_frame_rate is what stores a code.
    j->frames_to_tc = frames_to_tc_30;
    j->frames_to_tc_drop = frames_to_tc_30_drop;
    j->tc_to_frames = tc_to_frames_30;
    j->tc_to_frames_drop = tc_to_frames_30_drop;
    settings_init(&j->settings);
    audio_settings_init(&j->audio);
}

int job_set_frame_rate(job* j, int32_t code) {
    tc_converter to_tc = nullptr, to_tc_drop = nullptr, to_frames = nullptr,
                 to_frames_drop = nullptr;
    switch (code) {
        case 1:
        case 2:
            to_tc = to_tc_drop = frames_to_tc_24;
            to_frames = to_frames_drop = tc_to_frames_24;
            break;
        case 3:
            to_tc = to_tc_drop = frames_to_tc_25;
            to_frames = to_frames_drop = tc_to_frames_25;
            break;
        // The only code whose drop-frame converters differ. At 30000/1001 fps the 17982 frames of
        // a drop-frame block last almost exactly ten minutes, so the labels keep up with the
        // clock.
        case 4:
            to_tc = frames_to_tc_30;
            to_tc_drop = frames_to_tc_30_drop;
            to_frames = tc_to_frames_30;
            to_frames_drop = tc_to_frames_30_drop;
            break;
        case 5:
            to_tc = to_tc_drop = frames_to_tc_30;
            to_frames = to_frames_drop = tc_to_frames_30;
            break;
        default:
            // An unknown code, including the 0 of frame_rate_index, leaves null converters while
            // settings.frame_rate keeps its old value. Check the result before calling a
            // converter.
            j->frames_to_tc = j->frames_to_tc_drop = nullptr;
            j->tc_to_frames = j->tc_to_frames_drop = nullptr;
            return -1;
    }
    j->frames_to_tc = to_tc;
    j->frames_to_tc_drop = to_tc_drop;
    j->tc_to_frames = to_frames;
    j->tc_to_frames_drop = to_frames_drop;
    j->settings.frame_rate = code;
    return 0;
}

job* job_copy(job* dst, const job* src) {
    // Copying onto itself would delete the clips before they could be read.
    if (dst == src) return dst;
    dst->frames_to_tc = src->frames_to_tc;
    dst->frames_to_tc_drop = src->frames_to_tc_drop;
    dst->tc_to_frames = src->tc_to_frames;
    dst->tc_to_frames_drop = src->tc_to_frames_drop;
    dst->clip_counter = src->clip_counter;
    dst->video_out = src->video_out;
    dst->vaf_out = src->vaf_out;
    dst->audio_out = src->audio_out;
    dst->spare_switch = src->spare_switch;
    dst->settings = src->settings;
    dst->audio = src->audio;
    dst->title = src->title;
    dst->output_file = src->output_file;
    dst->output_file2 = src->output_file2;
    dst->vaf_file = src->vaf_file;
    dst->audio_file = src->audio_file;
    // Deletes dst's old clips and zeroes its counters, which is why clip_count and total_frames
    // are assigned after this call.
    job_clear_clips(dst);
    // The run-time clip pointers of the blocks point into the source's list.
    dst->settings.current_video_clip = nullptr;
    dst->audio.current_audio_clip = nullptr;
    dst->clip_counter = 0;
    dst->clip_count = src->clip_count;
    dst->total_frames = src->total_frames;
    for (const clip* c = src->first_clip; c; c = c->next) {
        clip* copy = new clip;
        clip_copy(copy, c);
        job_append_clip(dst, copy);
    }
    return dst;
}

}  // namespace sources
