// The source object of one clip: the operations every kind shares, the
// replaceable audio functions and the program-wide pieces the readers use
// (decode-format setting, line converters, timers).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vireo/sources/FrameConvert.h"
#include "vireo/sources/WavReader.h"

namespace sources {

struct video_info {
    uint32_t codec = 0;
    uint32_t scale = 0, rate = 0;  // frames per second = rate / scale
    uint32_t first_frame = 0, frame_count = 0;
    uint32_t width = 0, height = 0;
    uint32_t bits = 0;
};

// Settings of the program that the sources read.
struct program_settings {
    int32_t avidecfmt = 3;     // bit 0: ask for YUY2; bit 1 (bit 0 clear): ask for 32-bit RGB
    int32_t qtreadmethod = 0;  // step movie reads by the next sample time
    row_converters rows{};     // the current set of RGB-to-YUY2 line converters
};
program_settings& app_settings();

// Preferred format code from the decode-format setting: 1, 2 or 0.
int32_t preferred_format();

// Program-wide timers (nanoseconds) and the converted-frame count of the
// performance report.
struct source_timers {
    std::atomic<uint64_t> file_reading{0}, decoding{0}, conversion{0};
    std::atomic<uint64_t> frames_converted{0};
    void reset();
};
source_timers& timers();
uint64_t timer_now();

// 0 when a picture of w x h fits the frame buffers (720 x 576 of 4 bytes);
// otherwise -1 with the job list's message.
int check_frame_size(std::string& errbuf, int32_t width, int32_t height);

// Bytes of one frame of `format` at width x height (0 for an unknown code).
size_t frame_bytes(int32_t format, int32_t width, int32_t height);

class media_source {
public:
    using read_fn = std::function<int(std::string&, int32_t, uint8_t*)>;
    using audio_close_t = std::function<int(std::string&)>;
    using audio_seek_t = std::function<int(std::string&, int64_t)>;
    using audio_read_t =
        std::function<int(std::string&, int64_t, uint32_t, void*, uint32_t, uint32_t*, uint32_t*)>;
    using audio_format_t = std::function<int(std::string&, wave_format*)>;

    media_source();
    virtual ~media_source();
    media_source(const media_source&) = delete;
    media_source& operator=(const media_source&) = delete;

    // Releases what the object holds (the separate audio reader). The owner
    // frees the object.
    virtual void destroy(int flags);
    virtual std::unique_ptr<media_source> clone() const = 0;
    virtual int close(std::string& errbuf) = 0;
    virtual void lock() {}
    virtual void unlock() {}
    virtual int open_video(std::string& errbuf, const std::string& path) = 0;
    virtual bool is_video_open() const = 0;
    virtual int close_video(std::string& errbuf) = 0;
    virtual int seek_video(std::string& errbuf, int32_t frame);
    virtual int preroll_video(std::string& errbuf, int32_t frame, uint8_t* buffer);
    virtual int read_frame(std::string& errbuf, int32_t frame, uint8_t* buffer);
    virtual int read_frame_at(std::string& errbuf, int32_t frame, uint8_t* buffer);
    virtual int read_frame2(std::string& errbuf, int32_t frame, uint8_t* buffer);
    virtual int read_frame2_at(std::string& errbuf, int32_t frame, uint8_t* buffer);
    virtual int get_video_info(std::string& errbuf, video_info* info) = 0;
    virtual int select_format(std::string& errbuf, int32_t* format) = 0;
    virtual int select_format2(std::string& errbuf, int32_t* format);
    virtual bool has_audio() const;
    virtual bool is_audio_open() const;
    virtual int open_audio(std::string& errbuf, const std::string& audio_path, int32_t rate,
                           int32_t channels);

    // This source's own spare buffers of kSpareBufferBytes each, made on first
    // use: a source read on one thread never shares scratch space with
    // another source read on another.
    uint8_t* decode_buffer();
    uint8_t* conversion_buffer();

    read_fn read_frame_fn, read_frame2_fn;
    audio_close_t audio_close_fn;
    audio_seek_t audio_seek_fn;
    audio_read_t audio_read_fn;
    audio_format_t audio_format_fn;
    uint8_t* last_frame = nullptr;  // the buffer the reader filled last
    wav_reader audio_reader;        // the separate audio file
    int32_t active_reader = 0;

    // Frames that could not be decoded and were given as the picture before.
    uint32_t decode_failures() const { return decode_failures_; }

protected:
    // Gives the last picture delivered again (black when there is none).
    void give_last(int32_t code, int32_t width, int32_t height, uint8_t* buffer);
    // The same for a frame that could not be decoded, with a warning line.
    void repeat_last(int32_t frame, int32_t code, int32_t width, int32_t height, uint8_t* buffer,
                     const std::string& why);
    // The silent audio defaults.
    void set_default_audio();
    // Points the four audio functions at the separate audio reader.
    void set_reader_audio();

private:
    std::vector<uint8_t> decode_, conversion_;
    uint32_t decode_failures_ = 0;
};

// Packed 4:2:2 to 32-bit B, G, R, 0 pixels. The first source line becomes the
// last destination line unless `top_down` (or height is 1).
void yuy2_to_rgb32(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height,
                   bool top_down = false);
// The same arithmetic for YUY2 or UYVY byte order.
void packed422_to_rgb32(uint8_t* dst, const uint8_t* src, int32_t width, int32_t height,
                        bool top_down, bool uyvy);

}  // namespace sources
