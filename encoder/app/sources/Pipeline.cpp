/*
 * Walks the clips of a job and delivers their pictures, converted to the encoder's layout, one
 * frame number at a time. source_open starts at the first clip, and opening a clip settles its
 * pixel format, which in turn fixes the conversion function stored in the job. get_frame then maps
 * each frame number to a clip frame, moves to the next clip when one ends, and reports chapters on
 * the way. The current clip, its end frame and the next chapter live in the job's settings, so
 * frames are meant to be asked for in ascending order. source_close ends the walk.
 */
#include "vireo/sources/Pipeline.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "com/MessageText.h"
#include "vireo/sources/FrameConvert.h"
#include "vireo/sources/InputFile.h"

namespace sources {

namespace {

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

media_source* current_source(job* j) {
    clip* c = j->settings.current_video_clip;
    // Null when there is no current clip or its source is not open. The conversion functions use
    // the result unchecked, so they may only run after open_clip_video has succeeded.
    return c ? c->source.get() : nullptr;
}

frame_geometry geometry_of(const job* j, bool half_w, bool half_h) {
    frame_geometry g;
    g.sw = j->settings.source_width;
    g.sh = j->settings.source_height;
    g.fw = j->settings.frame_width;
    g.fh = j->settings.frame_height;
    g.dvd = (j->settings.flags & flag::kDvdCompliant) != 0;
    g.half_width = half_w;
    g.half_height = half_h;
    return g;
}

// Reads into the source's conversion buffer and converts into `dst`.
int read_and_convert(job* j, std::string& errbuf, int32_t frame, uint8_t* dst, int32_t format,
                     bool half_w, bool half_h) {
    // Both counters move only after a successful read, and only the conversion itself is timed
    // here, not the reading.
    media_source* src = current_source(j);
    uint8_t* buffer = src->conversion_buffer();
    int rc = src->read_frame(errbuf, frame, buffer);
    if (rc != 0) return rc;
    uint64_t t0 = timer_now();
    convert_frame(geometry_of(j, half_w, half_h), format, app_settings().rows, buffer, dst);
    timers().conversion += timer_now() - t0;
    ++timers().frames_converted;
    return 0;
}

// Turns format and size options into template arguments, so that each combination has a plain
// function address matching convert_fn.
template <int Format, bool HalfW, bool HalfH>
int convert_cb(job* j, std::string& errbuf, int32_t frame, uint8_t* dst) {
    return read_and_convert(j, errbuf, frame, dst, Format, HalfW, HalfH);
}

}  // namespace

// A YUY2 source is read straight into the ring when its lines have the
// picture's pitch: its width a multiple of 16 (else the reader's pitch of
// 2 x sw bytes differs from the picture's), and a DVD frame at least as high.
int convert_yuy2_full(job* j, std::string& errbuf, int32_t frame, uint8_t* dst) {
    const job_settings& s = j->settings;
    bool dvd = (s.flags & flag::kDvdCompliant) != 0;
    media_source* src = current_source(j);
    // A 704-wide source equal to the frame width is read directly. One of 360 is not a multiple of
    // 16 and goes through the conversion buffer instead.
    if (!dvd && s.source_width % 16 == 0 && s.source_width == s.frame_width) {
        int rc = src->read_frame(errbuf, frame, dst);
        if (rc == 0) ++timers().frames_converted;
        return rc;
    }
    if (dvd && s.source_width == kMaxFrameWidth && s.frame_width == kMaxFrameWidth &&
        s.frame_height >= s.source_height) {
        // The offset centres the picture. A YUY2 line takes 2 bytes a pixel, so missing lines
        // times the width in bytes is half of those lines: 480 lines in a 576-line frame start 48
        // lines down. The lines above and below are left to fill_edge_lines.
        int rc = src->read_frame(errbuf, frame,
                                 dst + size_t(s.frame_height - s.source_height) * kMaxFrameWidth);
        if (rc != 0) return rc;
        fill_edge_lines(dst, s.source_height, s.frame_height);
        ++timers().frames_converted;
        return 0;
    }
    // Any other geometry takes the ordinary route through the conversion buffer.
    return read_and_convert(j, errbuf, frame, dst, PF_YUY2, false, false);
}

// Named wrappers for the table in choose_convert. The two template flags are half width and then
// half height.
int convert_yuy2_half_width(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_YUY2, true, false>(j, e, f, d);
}
int convert_yuy2_half_height(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_YUY2, false, true>(j, e, f, d);
}
int convert_yuy2_half_both(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_YUY2, true, true>(j, e, f, d);
}
int convert_rgb32_full(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32, false, false>(j, e, f, d);
}
int convert_rgb32_half_width(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32, true, false>(j, e, f, d);
}
int convert_rgb32_half_height(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32, false, true>(j, e, f, d);
}
int convert_rgb32_half_both(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32, true, true>(j, e, f, d);
}
int convert_rgb32_topdown_full(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32_TOPDOWN, false, false>(j, e, f, d);
}
int convert_rgb32_topdown_half_width(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32_TOPDOWN, true, false>(j, e, f, d);
}
int convert_rgb32_topdown_half_height(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32_TOPDOWN, false, true>(j, e, f, d);
}
int convert_rgb32_topdown_half_both(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB32_TOPDOWN, true, true>(j, e, f, d);
}
int convert_rgb24_full(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB24, false, false>(j, e, f, d);
}
int convert_rgb24_half_width(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB24, true, false>(j, e, f, d);
}
int convert_rgb24_half_height(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB24, false, true>(j, e, f, d);
}
int convert_rgb24_half_both(job* j, std::string& e, int32_t f, uint8_t* d) {
    return convert_cb<PF_RGB24, true, true>(j, e, f, d);
}

// Returns null for a format outside the four known ones, which the caller must treat as an error.
convert_fn choose_convert(int32_t format, uint8_t flags_b) {
    // Rows: full, half width, half height, both; columns: codes 1, 2, 4, 8.
    static constexpr convert_fn table[4][4] = {
        {convert_yuy2_full, convert_rgb32_full, convert_rgb32_topdown_full, convert_rgb24_full},
        {convert_yuy2_half_width, convert_rgb32_half_width, convert_rgb32_topdown_half_width,
         convert_rgb24_half_width},
        {convert_yuy2_half_height, convert_rgb32_half_height, convert_rgb32_topdown_half_height,
         convert_rgb24_half_height},
        {convert_yuy2_half_both, convert_rgb32_half_both, convert_rgb32_topdown_half_both,
         convert_rgb24_half_both},
    };
    int col;
    switch (format) {
        case PF_YUY2:
            col = 0;
            break;
        case PF_RGB32:
            col = 1;
            break;
        case PF_RGB32_TOPDOWN:
            col = 2;
            break;
        case PF_RGB24:
            col = 3;
            break;
        default:
            return nullptr;
    }
    // Bit 0x40 forces full size whatever the others say. Otherwise 0x10 adds 1 and 0x20 adds 2, so
    // both together pick row 3, half in both directions.
    int row = (flags_b & 0x40) ? 0 : ((flags_b & 0x10) ? 1 : 0) | ((flags_b & 0x20) ? 2 : 0);
    return table[row][col];
}

// --- choosing a clip's source ---

bool avifile_ext_handler(const std::string& extension) {
    static const char* const kExtensions[] = {"dv",   "mpg", "mpeg", "m2v", "m1v",  "vob", "mkv",
                                              "webm", "wmv", "asf",  "flv", "m2ts", "mts", "ts"};
    // The extension is expected without its dot, and case does not matter.
    std::string e = lower(extension);
    for (const char* x : kExtensions)
        if (e == x) return true;
    return false;
}

bool clip_is_quicktime(const std::string& extension) {
    std::string e = lower(extension);
    return e == "mov" || e == "qt" || e == "mp4" || e == "m4v";
}

int clip_open_source(clip* c, std::string& errbuf, int32_t stream_index) {
    // The old source is dropped first, so after any failure the clip has none, and open_clip_video
    // will try again.
    c->source.reset();
    c->stream_index = stream_index;
    size_t dot = c->video_path.rfind('.');
    if (dot == std::string::npos) {
        errbuf = com::DisplayPath(c->video_path) + " : unknown type";
        return -1;
    }
    // Only the first video stream, index 0, can be opened.
    if (stream_index >= 1) {
        errbuf = "multiple video streams not supported.";
        return -1;
    }
    std::string ext = c->video_path.substr(dot + 1);
    std::unique_ptr<media_source> src;
    // The extension alone decides the reader, and anything not recognised is handed to the image
    // reader.
    if (lower(ext) == "avi")
        src = make_avi_source();
    else if (avifile_ext_handler(ext))
        src = make_avifile_source();
    else if (clip_is_quicktime(ext))
        src = make_quicktime_source();
    else
        src = make_image_source();
    if (!src || !regular_when_there(c->video_path, errbuf)) return -1;
    src->open_video(errbuf, c->video_path);
    // Success is judged by whether the video is open, not by the return value of open_video.
    // errbuf carries the reason back to the caller.
    if (!src->is_video_open()) {
        src->destroy(1);
        c->stream_index = 0;
        return -1;
    }
    // The clip takes ownership only now, so a source held by a clip has been opened successfully
    // at least once.
    c->source = std::move(src);
    return 0;
}

// --- the video walk ---

int open_clip_video(job* j, std::string& errbuf) {
    clip* c = j->settings.current_video_clip;
    if (!c) {
        errbuf = "No file is specified.";
        return -1;
    }
    // The source is made on first need, with the stream index already stored in the clip.
    if (!c->source && clip_open_source(c, errbuf, c->stream_index) != 0) return -1;
    media_source* src = c->source.get();
    // A source just made by clip_open_source has already been opened once, so open_video must
    // accept being called again on an open file.
    int rc = src->open_video(errbuf, c->video_path);
    if (rc != 0) return rc;
    int32_t format = preferred_format();
    // format goes in as the preference and comes back as what the source will deliver. The
    // conversion is chosen from that result, so this step has to come first.
    if (src->select_format(errbuf, &format) != 0) {
        // The close gets its own text so that it cannot overwrite the reason select_format gave.
        std::string ignored;
        src->close_video(ignored);
        return -1;
    }
    j->convert = choose_convert(format, j->settings.flags_b());
    if (!j->convert) {
        errbuf = "unknown video format.";
        return -1;
    }
    // This is the first frame number past the clip. With a start of 100, an in point of 50 and an
    // out point of 250 it is 300.
    j->settings.clip_end_frame = c->start_frame + c->out_point - c->in_point;
    j->settings.next_chapter = 0;
    // Chapters are met in ascending frame order.
    int32_t count = std::clamp(c->chapter_count, 0, kMaxClipChapters);
    // get_frame walks the chapters with a single forward index, which works only on sorted
    // entries. The stable sort keeps chapters on the same frame in their given order.
    std::stable_sort(
        c->chapters, c->chapters + count,
        [](const clip_chapter& a, const clip_chapter& b) { return a.frame < b.frame; });
    if (src->seek_video(errbuf, c->in_point) != 0) return -1;
    // The conversion buffer serves as scratch space here; its contents are overwritten by the next
    // converted frame.
    if (src->preroll_video(errbuf, c->in_point, src->conversion_buffer()) != 0) return -1;
    return 0;
}

int source_open_clip(job* j, std::string& errbuf) {
    return open_clip_video(j, errbuf);
}

int source_open(job* j, std::string& errbuf) {
    if (j->clip_count < 1 || !j->first_clip) {
        errbuf = "No file is specified.";
        return -1;
    }
    // Both walks restart at the first clip, whatever an earlier run left behind.
    j->settings.current_video_clip = j->first_clip;
    j->audio.current_audio_clip = j->first_clip;
    j->settings.clip_end_frame = 0;
    j->audio.clip_end = 0;
    if (j->video_out || j->vaf_out) {
        int rc = open_clip_video(j, errbuf);
        if (rc != 0) return rc;
    }
    // The same condition under which job_build_params sets up MPEG sound. If opening the sound
    // fails, the video stays open until source_close.
    if ((j->audio_out && j->audio.audio_mode == 0) ||
        (j->settings.video_type & mode::kMultiplexed) != 0)
        return open_clip_audio(j, errbuf);
    return 0;
}

int get_frame(job* j, std::string& errbuf, int32_t n, uint8_t* buffer, int32_t* chapter) {
    clip* c = j->settings.current_video_clip;
    // 1 means that no frame is left, 0 that the buffer was filled, and other values are errors.
    // When the walk has ended, chapter is not written.
    if (!c) return 1;
    // At most one clip is passed per call, so a frame number must not jump over a whole clip.
    if (n >= j->settings.clip_end_frame) {
        if (!c->next) return 1;
        std::string ignored;
        if (c->source) c->source->close_video(ignored);
        // The clip becomes current before it is opened, so after a failure source_close acts on
        // this one, the previous one being closed already.
        j->settings.current_video_clip = c = c->next;
        int rc = open_clip_video(j, errbuf);
        if (rc != 0) return rc;
    }
    // With a start of 100 and an in point of 50, frame 120 of the job is frame 70 of the file.
    int32_t frame = n - c->start_frame + c->in_point;
    *chapter = 0;
    int32_t count = std::clamp(c->chapter_count, 0, kMaxClipChapters);
    int32_t& next = j->settings.next_chapter;
    // Chapters before the in point are passed over here on the clip's first frame. The comparison
    // is made in 64 bits so that signed and unsigned frame numbers compare correctly.
    while (next < count && int64_t(c->chapters[next].frame) < frame) {
        std::printf("chapter %d at frame %u is not met (now at frame %d); skipped.\n", next,
                    c->chapters[next].frame, frame);
        ++next;
    }
    // One chapter is taken per frame. A second one on the same frame is reported as skipped at the
    // next call.
    if (next < count && int64_t(c->chapters[next].frame) == frame) {
        *chapter = 1;
        ++next;
    }
    media_source* src = c->source.get();
    src->lock();
    // The result is kept in rc so that the source is unlocked before a failure is returned.
    int rc = j->convert(j, errbuf, frame, buffer);
    src->unlock();
    return rc;
}

int source_close(job* j, std::string& errbuf) {
    int video_rc = 0, audio_rc = 0;
    if (clip* c = j->settings.current_video_clip) {
        // Only the current clip needs closing, as get_frame closes each one it leaves. Sound is
        // closed even if the video fails, and the video's error code takes precedence in the
        // result.
        if (c->source) video_rc = c->source->close_video(errbuf);
        j->settings.current_video_clip = nullptr;
    }
    if (clip* a = j->audio.current_audio_clip) {
        if (a->source) audio_rc = a->source->audio_close_fn(errbuf);
    }
    return video_rc != 0 ? video_rc : audio_rc;
}

}  // namespace sources
