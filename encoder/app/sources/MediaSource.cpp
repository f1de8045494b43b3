/*
 * Provides what the readers of different file types have in common: shared settings and timers,
 * frame size checks, the media_source base behaviour and conversion of packed 4:2:2 to RGB.
 * Pictures are read through read_frame_fn and read_frame2_fn, and a read fails with a message
 * until the matching one is set. Sound goes through four replaceable functions that begin as
 * silence. open_audio points them at the wave reader once a file has opened, and back to silence
 * for an empty path.
 */
#include "vireo/sources/MediaSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "vireo/convert.h"

namespace sources {

program_settings& app_settings() {
    // Built on the first call and shared from then on, so a change made through the returned
    // reference is seen by every later caller.
    static program_settings settings{
        3, 0,
        row_converters{bgrx_to_yuy2_studio, bgrx_half_to_yuy2_studio, bgr_to_yuy2_studio,
                       bgr_half_to_yuy2_studio, yuy2_avg_rows}};
    return settings;
}

int32_t preferred_format() {
    // YUY2 wins when both bits are set. With neither set the result is 0, which names no format.
    int32_t fmt = app_settings().avidecfmt;
    if (fmt & 1) return PF_YUY2;
    if (fmt & 2) return PF_RGB32;
    return 0;
}

void source_timers::reset() {
    file_reading = decoding = conversion = frames_converted = 0;
}

source_timers& timers() {
    static source_timers t;
    return t;
}

uint64_t timer_now() {
    // The steady clock does not jump when the system time is changed, so the difference of two
    // readings is a true duration. A single reading means nothing by itself.
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

int check_frame_size(std::string& errbuf, int32_t width, int32_t height) {
    // On success errbuf is left untouched, so an earlier message in it survives.
    if (width > 0 && height > 0 && width <= kMaxFrameWidth && height <= kMaxFrameHeight) return 0;
    errbuf = "Frame size " + std::to_string(width) + "x" + std::to_string(height) +
             " is not supported. Supported frame size is up to " + std::to_string(kMaxFrameWidth) +
             "x" + std::to_string(kMaxFrameHeight) + ".";
    return -1;
}

size_t frame_bytes(int32_t format, int32_t width, int32_t height) {
    size_t px = format == PF_YUY2                                    ? 2
                : format == PF_RGB24                                 ? 3
                : (format == PF_RGB32 || format == PF_RGB32_TOPDOWN) ? 4
                                                                     : 0;
    // Widening to size_t before multiplying avoids 32-bit overflow. An unknown format or a
    // negative side gives 0 bytes; a 4x2 RGB24 picture gives 24.
    return px * size_t(std::max(width, 0)) * size_t(std::max(height, 0));
}

media_source::media_source() {
    set_default_audio();
}

media_source::~media_source() = default;

void media_source::destroy(int) {
    audio_reader.wav_close();
}

uint8_t* media_source::decode_buffer() {
    // Allocated on first use, so a source that does not need it costs no memory. The size is fixed
    // and does not follow the picture, and later calls return the same block.
    if (decode_.empty()) decode_.assign(kSpareBufferBytes, 0);
    return decode_.data();
}

uint8_t* media_source::conversion_buffer() {
    if (conversion_.empty()) conversion_.assign(kSpareBufferBytes, 0);
    return conversion_.data();
}

int media_source::seek_video(std::string&, int32_t) {
    // A source that needs no positioning can keep this and the preroll below, which both report
    // success.
    return 0;
}

int media_source::preroll_video(std::string&, int32_t, uint8_t*) {
    return 0;
}

int media_source::read_frame(std::string& errbuf, int32_t frame, uint8_t* buffer) {
    // Recorded before the check, so even a failed call leaves this reader marked as the active
    // one.
    active_reader = 0;
    if (!read_frame_fn) {
        errbuf = "Error : file is not opened.";
        return -1;
    }
    return read_frame_fn(errbuf, frame, buffer);
}

int media_source::read_frame_at(std::string& errbuf, int32_t frame, uint8_t* buffer) {
    return read_frame(errbuf, frame, buffer);
}

int media_source::read_frame2(std::string& errbuf, int32_t frame, uint8_t* buffer) {
    active_reader = 1;
    if (!read_frame2_fn) {
        errbuf = "Error : file is not opened.";
        return -1;
    }
    return read_frame2_fn(errbuf, frame, buffer);
}

int media_source::read_frame2_at(std::string& errbuf, int32_t frame, uint8_t* buffer) {
    return read_frame2(errbuf, frame, buffer);
}

int media_source::select_format2(std::string&, int32_t*) {
    // The base has no second reader format to offer, and fails without setting a message.
    return -1;
}

bool media_source::has_audio() const {
    return audio_reader.is_open();
}

bool media_source::is_audio_open() const {
    return audio_reader.is_open();
}

void media_source::give_last(int32_t code, int32_t width, int32_t height, uint8_t* buffer) {
    size_t bytes = frame_bytes(code, width, height);
    // memmove is used because the two pictures may overlap. If last_frame is the buffer itself,
    // the picture is already in place and nothing is done.
    if (last_frame && last_frame != buffer) {
        std::memmove(buffer, last_frame, bytes);
    } else if (!last_frame) {
        // With no earlier picture a black one is given. In YUY2 that is luma 16 and chroma 128,
        // two pixels per 4 bytes, since zeros there would show as green; in RGB zeros are black.
        if (code == PF_YUY2) {
            for (size_t i = 0; i + 4 <= bytes; i += 4)
                std::memcpy(buffer + i, "\x10\x80\x10\x80", 4);
        } else {
            std::memset(buffer, 0, bytes);
        }
    }
}

void media_source::repeat_last(int32_t frame, int32_t code, int32_t width, int32_t height,
                               uint8_t* buffer, const std::string& why) {
    // The failure is counted and reported but not returned as an error, so the caller can go on
    // with a usable picture.
    ++decode_failures_;
    std::printf(
        "warning: frame %d could not be decoded (%s); the picture before it is given "
        "again (%u so far).\n",
        frame, why.c_str(), decode_failures_);
    give_last(code, width, height, buffer);
}

void media_source::set_default_audio() {
    // Silence stands in for missing sound, so callers can use these functions without checking
    // whether a file is open.
    audio_close_fn = [](std::string&) { return 0; };
    audio_seek_fn = [](std::string&, int64_t) { return 0; };
    audio_read_fn = [](std::string&, int64_t, uint32_t count, void* buffer, uint32_t capacity,
                       uint32_t* bytes, uint32_t* samples) {
        // Never past the caller's room.
        uint32_t n = std::min(count, capacity / 4);
        // A sample frame is taken as 4 bytes. Asking for 1000 with room for 400 bytes gives 100
        // samples, and the caller learns this from the two counts.
        std::memset(buffer, 0, size_t(n) * 4);
        *bytes = n * 4;
        *samples = n;
        return 0;
    };
    audio_format_fn = [](std::string&, wave_format* out) {
        std::memset(static_cast<void*>(out), 0, 18);
        return 0;
    };
}

void media_source::set_reader_audio() {
    // These functions capture this, so they must not outlive the object or be carried over to
    // another one.
    audio_close_fn = [this](std::string&) { return audio_reader.wav_close(); };
    audio_seek_fn = [this](std::string& errbuf, int64_t first) {
        int rc = audio_reader.wav_seek_fn(first);
        if (rc != 0) errbuf = audio_reader.message();
        return rc;
    };
    audio_read_fn = [this](std::string& errbuf, int64_t first, uint32_t count, void* buffer,
                           uint32_t capacity, uint32_t* bytes, uint32_t* samples) {
        // The time is added whether or not the read succeeds.
        uint64_t t0 = timer_now();
        int rc = audio_reader.wav_read_fn(first, count, buffer, capacity, bytes, samples);
        timers().file_reading += timer_now() - t0;
        if (rc != 0) errbuf = audio_reader.message();
        return rc;
    };
    audio_format_fn = [this](std::string&, wave_format* out) {
        std::memcpy(static_cast<void*>(out), &audio_reader.format(), 18);
        // Only the 18-byte header is copied, so the size of any extra data is cleared to match.
        out->extra_size = 0;
        return 0;
    };
}

int media_source::open_audio(std::string& errbuf, const std::string& audio_path, int32_t, int32_t) {
    if (audio_path.empty()) {
        if (audio_reader.is_open()) audio_reader.wav_close();
        set_default_audio();
        return 0;
    }
    // If the open fails, the sound functions stay as they were, because they are replaced only
    // after success.
    int rc = audio_reader.wav_open(audio_path);
    if (rc != 0) {
        errbuf = audio_reader.message();
        return rc;
    }
    set_reader_audio();
    return 0;
}

namespace {

inline uint8_t clamp13(int v) {
    // Drops the 13 fraction bits and limits the result to a byte.
    return static_cast<uint8_t>(std::clamp(v >> 13, 0, 255));
}

// One line of packed 4:2:2 with luma at byte offsets y0, y0 + 2 and chroma at u, v.
void packed422_line(uint8_t* d, const uint8_t* s, int32_t width, int y0, int ui, int vi) {
    // Two pixels share one chroma pair, so the line is walked in pairs and an odd last pixel is
    // not written.
    for (int32_t x = 0; x + 1 < width; x += 2, s += 4, d += 8) {
        int u = s[ui] - 128, v = s[vi] - 128;
        for (int k = 0; k < 2; ++k) {
            // Factors are scaled by 8192, so 9539 is about 1.164 and stretches studio luma to full
            // range: 16 gives 0 and 235 gives 255. Bytes are stored as blue, green, red and zero.
            int c = 9539 * (s[y0 + 2 * k] - 16);
            d[4 * k + 0] = clamp13(c + 16535 * u);
            d[4 * k + 1] = clamp13(c - 3211 * u - 6662 * v);
            d[4 * k + 2] = clamp13(c + 13080 * v);
            d[4 * k + 3] = 0;
        }
    }
}

}  // namespace

void packed422_to_rgb32(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height,
                        bool top_down, bool uyvy) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = src + size_t(y) * width * 2;
        // Unless top_down is set, the first source line goes to the last output line, as bottom-up
        // bitmaps expect. Neither side has padding between lines.
        uint8_t* d = dst + size_t(top_down ? y : height - 1 - y) * width * 4;
        if (uyvy)
            packed422_line(d, s, width, 1, 0, 2);
        else
            packed422_line(d, s, width, 0, 1, 3);
    }
}

void yuy2_to_rgb32(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height, bool top_down) {
    packed422_to_rgb32(dst, src, width, height, top_down, false);
}

}  // namespace sources
