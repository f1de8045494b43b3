// The separate audio file reader: RIFF WAVE (PCM) and AIFF (16-bit big-endian
// PCM) files whose sound is passed on unchanged to the job's audio delivery.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sources {

class avi_reader;

// WAVEFORMATEX with up to 64 extra bytes, as the audio functions copy it.
#pragma pack(push, 1)
struct wave_format {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t samples_per_sec = 0;
    uint32_t avg_bytes_per_sec = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
    uint16_t extra_size = 0;
    uint8_t extra[64] = {};
};
#pragma pack(pop)
static_assert(sizeof(wave_format) == 82);

class wav_reader {
public:
    wav_reader();
    wav_reader(const wav_reader&) = delete;
    wav_reader& operator=(const wav_reader&) = delete;
    ~wav_reader();

    // Opens and parses the file (closing what is open first). 0 or nonzero
    // with the text in message().
    int wav_open(const std::string& path);
    int wav_close();
    bool is_open() const;

    // Moves forward by `first_sample` sample frames from the current position.
    int wav_seek_fn(int64_t first_sample);
    // Reads up to `count` sample frames, never more than `capacity` bytes.
    int wav_read_fn(int64_t first_sample, uint32_t count, void* buffer, uint32_t capacity,
                    uint32_t* bytes_out, uint32_t* samples_out);

    const wave_format& format() const { return format_; }
    int64_t total_samples() const { return total_samples_; }
    int64_t samples_remaining() const { return samples_remaining_; }
    const std::string& message() const { return message_; }

private:
    enum class Kind { None, Wave, Aiff, Avi };

    int fail(std::string text);
    int read_exact(void* buffer, uint32_t size);
    bool skip_to_chunk(const char id[4], uint32_t* size_out, int64_t file_size);
    int parse_wave(int64_t file_size);
    int parse_aiff(int64_t file_size);
    int open_avi(const std::string& path);

    int fd_ = -1;
    Kind kind_ = Kind::None;
    int64_t samples_remaining_ = 0;
    int64_t total_samples_ = 0;
    wave_format format_{};
    std::string message_;
    std::unique_ptr<avi_reader> avi_;  // the sound of an AVI file given as the audio file
};

}  // namespace sources
