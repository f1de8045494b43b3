// Sources of video files: the common part of the file sources (format
// negotiation with a decoder, the frame readers, sound conversion to 16-bit
// PCM), the program's own AVI reader as a source, and files of the other
// container formats read through the media layer.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vireo/sources/AviReader.h"
#include "vireo/sources/MediaSource.h"

namespace media {
class VideoDecoder;
class AudioDecoder;
class VideoFile;
class AudioFile;
}  // namespace media

namespace sources {

class video_file_source : public media_source {
public:
    video_file_source();
    ~video_file_source() override;

    int close(std::string& errbuf) override;
    int get_video_info(std::string& errbuf, video_info* info) override;
    int select_format(std::string& errbuf, int32_t* format) override;
    int select_format2(std::string& errbuf, int32_t* format) override;

    // One stored, still compressed frame. flags: ICDECOMPRESS_NOTKEYFRAME for
    // a frame known not to be a key frame. 0, 1 when the stored frames end before this one
    // (the file may be cut), -1 on failure; the reason in errbuf.
    virtual int read_raw_frame(std::string& errbuf, int32_t frame, uint8_t* buffer,
                               uint32_t capacity, uint32_t* bytes, uint32_t* flags) = 0;

    int file_close_decoders(std::string& errbuf);

    // Raw sound reader: (errbuf, first block, block count, buffer, capacity,
    // bytes out, blocks out).
    using raw_audio_fn =
        std::function<int(std::string&, int64_t, uint32_t, void*, uint32_t, uint32_t*, uint32_t*)>;

    int acm_open(std::string& errbuf, int32_t rate, int32_t channels);
    int acm_read(std::string& errbuf, int64_t first, uint32_t count, void* buffer,
                 uint32_t capacity, uint32_t* bytes, uint32_t* samples);
    int acm_close(std::string& errbuf);

    const avi_video_format& source_format() const { return source_format_; }
    const wave_format& output_audio_format() const { return output_audio_; }

protected:
    struct reader_state {
        std::unique_ptr<media::VideoDecoder> decoder;
        int32_t code = 0;  // pixel format delivered
    };
    int file_select_format(std::string& errbuf, int32_t* format, reader_state& reader, read_fn& fn);
    // Decodes one stored frame through `reader`; false when it gave no picture.
    bool decode_into(reader_state& reader, const uint8_t* data, uint32_t size, uint8_t* dst,
                     std::string& why);
    int32_t width() const;
    int32_t height() const;
    void install_audio_format_fn();

    avi_stream_header stream_header_;
    avi_video_format source_format_;
    wave_format source_audio_{};
    wave_format output_audio_{};
    int64_t audio_length_ = 0;
    raw_audio_fn audio_raw_read_fn;
    reader_state readers_[2];

private:
    // Sound conversion state.
    std::unique_ptr<media::AudioDecoder> acm_;
    int32_t out_channels_ = 2;
    int64_t next_block_ = 0;
    uint32_t blocks_per_read_ = 0;
    std::vector<uint8_t> raw_audio_;
    std::vector<int16_t> converted_;  // decoded and not yet delivered (carry-over)
    size_t converted_at_ = 0;
    bool audio_ended_ = false;
    int convert_next(std::string& errbuf);
};

class avi_source : public video_file_source {
public:
    avi_source();
    ~avi_source() override;
    void destroy(int flags) override;
    std::unique_ptr<media_source> clone() const override;
    int open_video(std::string& errbuf, const std::string& path) override;
    bool is_video_open() const override;
    int close_video(std::string& errbuf) override;
    int seek_video(std::string& errbuf, int32_t frame) override;
    int preroll_video(std::string& errbuf, int32_t frame, uint8_t* buffer) override;
    int read_frame_at(std::string& errbuf, int32_t frame, uint8_t* buffer) override;
    int get_video_info(std::string& errbuf, video_info* info) override;
    bool has_audio() const override;
    bool is_audio_open() const override;
    int open_audio(std::string& errbuf, const std::string& audio_path, int32_t rate,
                   int32_t channels) override;
    int read_raw_frame(std::string& errbuf, int32_t frame, uint8_t* buffer, uint32_t capacity,
                       uint32_t* bytes, uint32_t* flags) override;

private:
    int close_sound(std::string& errbuf);
    avi_reader reader_;
    std::unique_ptr<avi_reader> sound_;  // the sound, read through descriptors of its own
    std::string path_;
    bool has_auds_ = false, is_iavs_ = false;
};

// Files of the other container formats, read by frame index through the media
// layer (which decodes); `movie` marks the QuickTime family.
class demuxed_source : public media_source {
public:
    explicit demuxed_source(bool movie);
    ~demuxed_source() override;
    void destroy(int flags) override;
    std::unique_ptr<media_source> clone() const override;
    int close(std::string& errbuf) override;
    void lock() override;
    void unlock() override;
    int open_video(std::string& errbuf, const std::string& path) override;
    bool is_video_open() const override;
    int close_video(std::string& errbuf) override;
    int get_video_info(std::string& errbuf, video_info* info) override;
    int select_format(std::string& errbuf, int32_t* format) override;
    int select_format2(std::string& errbuf, int32_t* format) override;
    bool has_audio() const override;
    bool is_audio_open() const override;
    int open_audio(std::string& errbuf, const std::string& audio_path, int32_t rate,
                   int32_t channels) override;

private:
    int select(std::string& errbuf, int32_t* format, read_fn& fn);
    int close_sound(std::string& errbuf);
    // 16-bit PCM at the sound's rate and channels, as its decoder delivers it.
    void set_output_audio(int rate, int channels);
    bool movie_;
    std::string path_;
    std::unique_ptr<media::VideoFile> video_;
    std::unique_ptr<media::AudioFile> sound_;
    bool file_has_audio_ = false;
    video_info info_{};
    wave_format output_audio_{};
};

}  // namespace sources
