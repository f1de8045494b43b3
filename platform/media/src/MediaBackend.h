// What the media classes (Media.cpp) and their FFmpeg side, the module
// zmedia_ff.so (MediaModule.cpp), share: each class's Impl as an interface
// that the module implements, and the module's one entry.
#pragma once

#include "media/Media.h"

namespace media {

inline constexpr const char* kMediaModule = "zmedia_ff.so";
inline constexpr const char* kMediaEntry = "zmedia_ff_backend";
// Raised when this header changes, so that a stale module is refused.
inline constexpr int kMediaBackendVersion = 1;

struct VideoDecoder::Impl {
    virtual ~Impl() = default;
    virtual int decode(const uint8_t* data, size_t size, Layout layout, uint8_t* dst,
                       size_t capacity, std::string& error) = 0;
    virtual void flush() = 0;
    virtual const std::string& codec_name() const = 0;
};

struct VideoFile::Impl {
    virtual ~Impl() = default;
    virtual const VideoInfo& info() const = 0;
    virtual bool has_audio() const = 0;
    virtual int read(int64_t index, Layout layout, uint8_t* dst, size_t capacity,
                     std::string& error) = 0;
};

struct AudioFile::Impl {
    virtual ~Impl() = default;
    virtual const AudioInfo& info() const = 0;
    virtual int out_channels() const = 0;
    virtual int seek(int64_t sample, std::string& error) = 0;
    virtual int read(int16_t* dst, uint32_t frames, uint32_t* got, std::string& error) = 0;
};

struct AudioDecoder::Impl {
    virtual ~Impl() = default;
    virtual int decode(const uint8_t* data, size_t size, std::vector<int16_t>& out,
                       std::string& error) = 0;
    virtual int flush(std::vector<int16_t>& out, std::string& error) = 0;
};

struct Resampler::Impl {
    virtual ~Impl() = default;
    virtual bool ok() const = 0;
    virtual uint32_t run(const int16_t* in, uint32_t frames, int16_t* out, uint32_t out_frames) = 0;
};

// The module's constructors, with the arguments of the classes' own; null with `error` where
// they fail (a resampler that cannot convert says so through ok()).
struct MediaBackend {
    int version;
    std::unique_ptr<VideoDecoder::Impl> (*open_video_decoder)(
        uint32_t compression, uint32_t handler, int width, int height, int bits,
        const uint8_t* extra, size_t extra_size, std::string& error);
    std::unique_ptr<VideoFile::Impl> (*open_video_file)(const std::string& path,
                                                        std::string& error);
    std::unique_ptr<AudioFile::Impl> (*open_audio_file)(const std::string& path, int out_channels,
                                                        std::string& error);
    std::unique_ptr<AudioDecoder::Impl> (*open_audio_decoder)(const uint8_t* wave_format,
                                                              size_t size, int out_channels,
                                                              std::string& error);
    std::unique_ptr<Resampler::Impl> (*make_resampler)(int in_rate, int out_rate, int channels);
};

}  // namespace media
