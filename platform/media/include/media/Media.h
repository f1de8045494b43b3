// Media files over FFmpeg: decoders for stored video frames and sound blocks,
// files read by frame index and by sample, and a sample-rate converter.
// FFmpeg sits in the module zmedia_ff.so, loaded with the first of these
// objects made: a program that reads only its own formats never loads it.
// Only plain local files are opened: no other protocol, and no format that
// names further files (playlists, concatenation lists, image patterns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

// Picture layouts delivered, with no padding between lines.
enum class Layout : int32_t {
    YUY2 = 1,            // packed 4:2:2 (Y0 U Y1 V), top line first
    BGRX_BottomUp = 2,   // 32-bit B G R 0, bottom line first
    BGRX_TopDown = 4,    // 32-bit, top line first
    BGR24_BottomUp = 8,  // 24-bit B G R, bottom line first
};

// Bytes of one picture of a layout, lines unpadded.
inline size_t picture_bytes(Layout layout, int width, int height) {
    const size_t px = layout == Layout::YUY2 ? 2 : layout == Layout::BGR24_BottomUp ? 3 : 4;
    return px * size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
}

// Decoder of stored video frames of one codec, one picture per frame.
class VideoDecoder {
public:
    // The codec is found by the bitmap compression code, else by the stream
    // handler code. `extra` is codec set-up data that follows the bitmap header.
    static std::unique_ptr<VideoDecoder> open(uint32_t compression, uint32_t handler, int width,
                                              int height, int bits, const uint8_t* extra,
                                              size_t extra_size, std::string& error);
    ~VideoDecoder();

    // Decodes one stored frame into `dst`. 0 with a picture; 1 when the
    // decoder gave no picture for it; -1 with `error` when it failed.
    int decode(const uint8_t* data, size_t size, Layout layout, uint8_t* dst, size_t capacity,
               std::string& error);
    void flush();
    const std::string& codec_name() const;

    struct Impl;

private:
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

struct VideoInfo {
    uint32_t codec_tag = 0;
    int width = 0, height = 0;
    int bits = 0;
    int rate_num = 0, rate_den = 1;  // frames per second
    int64_t frame_count = 0;
};

struct AudioInfo {
    uint16_t format_tag = 0;  // WAVE format tag, or 0 when it has none
    int channels = 0;
    int sample_rate = 0;
    int bits = 0;  // of the stored samples, 0 for compressed sound
    int block_align = 0;
    int64_t total_samples = 0;
    uint32_t codec_tag = 0;
};

// The video of a file, read by frame index (random access and sequential).
class VideoFile {
public:
    static std::unique_ptr<VideoFile> open(const std::string& path, std::string& error);
    ~VideoFile();
    const VideoInfo& info() const;
    bool has_audio() const;
    // Frame `index` into `dst`: 0, 1 past the end, -1 with `error`.
    int read(int64_t index, Layout layout, uint8_t* dst, size_t capacity, std::string& error);

    struct Impl;

private:
    explicit VideoFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The sound of a file as 16-bit interleaved samples, with its own demuxer (it
// may be read on another thread than the file's video).
class AudioFile {
public:
    static std::unique_ptr<AudioFile> open(const std::string& path, int out_channels,
                                           std::string& error);
    ~AudioFile();
    const AudioInfo& info() const;
    int out_channels() const;
    // The next read starts at source sample `sample`.
    int seek(int64_t sample, std::string& error);
    // Up to `frames` sample frames; fewer only at the end.
    int read(int16_t* dst, uint32_t frames, uint32_t* got, std::string& error);

    struct Impl;

private:
    explicit AudioFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Decoder of stored sound blocks described by a WAVEFORMATEX (18 bytes and its
// extra bytes) into 16-bit interleaved samples of `out_channels`.
class AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> open(const uint8_t* wave_format, size_t size,
                                              int out_channels, std::string& error);
    ~AudioDecoder();
    // Appends the decoded samples of `data` to `out`.
    int decode(const uint8_t* data, size_t size, std::vector<int16_t>& out, std::string& error);
    // Appends what the decoder still holds.
    int flush(std::vector<int16_t>& out, std::string& error);

    struct Impl;

private:
    explicit AudioDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Sample-rate converter of 16-bit interleaved samples.
class Resampler {
public:
    Resampler(int in_rate, int out_rate, int channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    bool ok() const;
    // Converts `frames` input frames; writes at most `out_frames` frames and
    // keeps the rest for the next call. Returns the frames written.
    uint32_t run(const int16_t* in, uint32_t frames, int16_t* out, uint32_t out_frames);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
