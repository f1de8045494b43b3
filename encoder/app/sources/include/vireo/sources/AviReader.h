// The program's own AVI reader: idx1 files, OpenDML super/standard indexes
// (files over 4 GiB), files without a usable index (read chunk by chunk) and
// type-1 DV files. Video and audio read through separate descriptors so that
// interleaved reading does not move one shared position back and forth.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vireo/sources/WavReader.h"

namespace sources {

// Flag of a frame known not to be a key frame.
inline constexpr uint32_t ICDECOMPRESS_NOTKEYFRAME = 0x08000000;

// 64-byte stream header as stored in "strh".
struct avi_stream_header {
    uint8_t raw[64] = {};
    uint32_t word(int i) const;
    void set_word(int i, uint32_t v);
    uint32_t type() const { return word(0); }
    uint32_t handler() const { return word(1); }
    uint32_t scale() const { return word(5); }
    uint32_t rate() const { return word(6); }
    uint32_t length() const { return word(8); }
    uint32_t suggested_buffer_size() const { return word(9); }
};

// BITMAPINFO: a 40-byte header and up to 256 palette entries.
struct avi_video_format {
    uint8_t raw[1064] = {};
    // The stored height was negative (a top-down bitmap); raw holds it made positive.
    bool top_down = false;
    int32_t width() const;
    int32_t height() const;
    uint32_t compression() const;
    void set_width(int32_t w);
    void set_height(int32_t h);
    void set_image_size(uint32_t size);
};

class avi_reader {
public:
    // Decompresses one stored frame while prerolling (data, size, flags).
    using preroll_fn = std::function<void(const uint8_t*, uint32_t, uint32_t)>;

    avi_reader() = default;
    avi_reader(const avi_reader&) = delete;
    avi_reader& operator=(const avi_reader&) = delete;
    ~avi_reader() {
        avi_close_video();
        avi_close_audio();
    }

    int avi_open(const std::string& path, bool load_index);
    void avi_close_video();
    void avi_close_audio();
    bool video_open() const { return video_fd_ != -1; }
    bool audio_open() const { return audio_fd_ != -1; }

    int avi_seek_video(uint32_t frame);
    // Reads the frames from the last key frame up to `frame` - 1 into `raw`
    // (of `capacity` bytes) and hands each non-empty one to `decompress`.
    int avi_preroll(uint32_t frame, const preroll_fn& decompress, uint8_t* raw, uint32_t capacity);
    // Reads the stored data of the next frame. 1 at or beyond the total frames, and where the
    // file ends inside the frame's data (the reason in message()).
    int avi_read_video(uint32_t frame, uint8_t* buffer, uint32_t capacity, uint32_t* size_out,
                       uint32_t* flags_out);

    int avi_seek_audio(int64_t first_sample);
    int avi_read_audio(int64_t first_sample, uint32_t count, void* buffer, uint32_t capacity,
                       uint32_t* bytes_out, uint32_t* samples_out);

    const avi_stream_header& video_header() const { return video_header_; }
    const avi_stream_header& audio_header() const { return audio_header_; }
    const avi_video_format& video_format() const { return video_format_; }
    const wave_format& audio_format() const { return audio_format_; }
    bool has_auds() const { return has_auds_; }
    // DV sound of an "iavs" stream, demultiplexed from the frames by a cursor
    // of its own (the video cursor never moves for it).
    int dv_audio_init(uint32_t first_frame);
    bool has_dv_audio() const { return dv_ != nullptr; }
    bool is_iavs() const { return is_iavs_; }
    uint32_t total_frames() const { return total_frames_; }
    uint32_t main_header_word(int i) const;
    const std::string& message() const { return message_; }

private:
    enum class Kind { Sequential, Idx1, OpenDml };

    struct idx1_entry {
        uint32_t code, flags, offset, size;
    };
    struct super_entry {
        uint64_t offset;
        uint32_t size, duration;
        uint64_t first;  // running sum of the durations before this entry
    };
    struct standard_index {
        int32_t loaded = -1;  // super-index entry loaded, -1 for none
        uint32_t entry_words = 2;
        uint8_t sub_type = 0;
        uint64_t base = 0;
        std::vector<uint32_t> words;  // the entries, entry_words each
        uint32_t count() const {
            return entry_words ? static_cast<uint32_t>(words.size() / entry_words) : 0;
        }
        uint32_t offset(uint32_t i) const { return words[i * entry_words]; }
        uint32_t size(uint32_t i) const {
            return words[i * entry_words + (sub_type == 0x10 ? 2 : 1)];
        }
    };
    struct stream_index {
        Kind kind = Kind::Sequential;
        uint64_t base = 0;  // idx1 offsets and the sequential walk start from here
        std::vector<idx1_entry> entries;
        uint32_t current = 0;
        std::vector<super_entry> super;
        standard_index standard;
    };

    int fail(std::string text);
    int fail_read(int fd, uint64_t pos, void* buf, uint32_t size);
    int read_at(int fd, uint64_t pos, void* buf, uint32_t size);
    int parse(bool load_index);
    int parse_stream_list(int stream, uint64_t* pos, uint8_t held[12], bool load_index);
    int read_super_index(uint64_t pos, uint32_t size, stream_index& index);
    int load_idx1(uint64_t pos, uint32_t size, uint64_t base);
    int load_standard_index(int fd, stream_index& index, int32_t entry);
    bool is_stream_chunk(uint32_t code, int stream) const;

    int read_video_chunk(uint64_t data_pos, uint32_t size, uint8_t* buffer, uint32_t capacity);
    int next_sequential_chunk(int fd, uint64_t* pos, int stream, uint64_t* data_pos,
                              uint32_t* size);

    // Where frame `frame` is stored, through `index` and the audio descriptor.
    // 1 when there is no such frame.
    int locate_frame(stream_index& index, uint64_t* seq_pos, uint32_t* seq_frame, uint32_t frame,
                     uint64_t* data_pos, uint32_t* size);
    int dv_seek_audio(int64_t first_sample);
    int dv_read_audio(uint32_t count, void* buffer, uint32_t capacity, uint32_t* bytes_out,
                      uint32_t* samples_out);
    int dv_read_frame(uint32_t frame, std::vector<uint8_t>& data);
    int dv_demux(const std::vector<uint8_t>& data, int64_t skip);

    int fill_audio_chunk(uint64_t data_pos, uint32_t size, uint64_t skip);
    int next_audio_chunk();

    int video_fd_ = -1;
    int audio_fd_ = -1;
    uint64_t file_size_ = 0;
    uint8_t main_header_[56] = {};
    avi_stream_header video_header_, audio_header_;
    avi_video_format video_format_;
    wave_format audio_format_{};
    int video_stream_ = -1, audio_stream_ = -1;
    bool has_auds_ = false, is_iavs_ = false;
    uint32_t total_frames_ = 0;
    stream_index video_, audio_;
    uint64_t video_pos_ = 0;  // sequential: header of the next chunk to look at
    // Audio: the unread rest of the last chunk, and where to look for the next.
    std::vector<uint8_t> chunk_;
    size_t chunk_read_ = 0;
    uint64_t audio_pos_ = 0;
    uint32_t audio_entry_ = 0;
    std::string message_;
    bool short_read_ = false;  // the last read_at met the end of the file
    uint8_t dv_format_record_[32] = {};
    bool has_dv_record_ = false;
    struct dv_state;
    struct dv_state_deleter {
        void operator()(dv_state*) const;
    };
    std::unique_ptr<dv_state, dv_state_deleter> dv_;
};

// Fills a PCM format from a DV AAUX source pack (PC1..PC4).
void aaux_to_format(const uint8_t pack[4], wave_format* out);
// Sample frames a DV frame carries by its AAUX source pack.
uint32_t dv_samples_in_frame(const uint8_t pack[4]);
// The 16-bit sample of a 12-bit DV code (-2048..2047).
int16_t dv_expand12(int code);

std::string fourcc_text(uint32_t code);

}  // namespace sources
