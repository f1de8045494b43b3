// Sound of type-1 DV AVI files: each "iavs" chunk is a whole DV frame whose
// audio samples are shuffled over the DIF blocks (IEC 61834 consumer DV).
#include <algorithm>
#include <cstring>

#include "vireo/sources/AviReader.h"

namespace sources {

namespace {

constexpr uint32_t kPackAt = 4324;     // AAUX source pack, after its header byte
constexpr uint8_t kPackHeader = 0x50;  // at kPackAt - 1
constexpr uint32_t kSequenceBytes = 12000;
constexpr uint32_t kMaxSamples = 1944;
constexpr uint32_t kMaxFrameBytes = 1 << 20;  // DV frames are 120,000 or 144,000 bytes

bool frame_has_pack(const uint8_t* data, size_t size) {
    return size >= kPackAt + 4 && data[kPackAt - 1] == kPackHeader;
}

int channels_of(const uint8_t pack[4]) {
    int chn = (pack[1] >> 5) & 3, mode = pack[1] & 0x0f;
    if (chn == 0) return mode == 2 ? 1 : 2;
    return mode == 0 ? 2 : 1;
}

}  // namespace

uint32_t dv_samples_in_frame(const uint8_t pack[4]) {
    static const uint32_t minimum[3][2] = {
        {1580, 1896}, {1452, 1742}, {1053, 1264}};  // [SMP][625/50]
    int smp = (pack[3] >> 3) & 7;
    if (smp > 2) return 0;
    bool pal = (pack[2] >> 5) & 1;
    return minimum[smp][pal] + (pack[0] & 0x3f);
}

void aaux_to_format(const uint8_t pack[4], wave_format* out) {
    *out = {};
    int smp = (pack[3] >> 3) & 7, qu = pack[3] & 7;
    out->format_tag = 1;
    out->channels = static_cast<uint16_t>(channels_of(pack));
    out->samples_per_sec = smp == 2 ? 32000 : smp == 1 ? 44100 : 48000;
    out->avg_bytes_per_sec = out->samples_per_sec * 2 * out->channels;
    out->block_align = static_cast<uint16_t>(2 * out->channels);
    out->bits_per_sample = qu == 0 ? 16 : qu == 1 ? 12 : 20;
}

int16_t dv_expand12(int code) {
    int v = static_cast<int16_t>(static_cast<uint16_t>(code) << 4) >> 4;  // sign-extend 12 bits
    int s = (static_cast<uint16_t>(v) >> 8) & 0x0f;
    if (s >= 2 && s <= 7)
        v = (v - 256 * (s - 1)) * (1 << (s - 1));
    else if (s >= 8 && s <= 13)
        v = (v + 256 * (14 - s) + 1) * (1 << (14 - s)) - 1;
    return static_cast<int16_t>(v);
}

struct avi_reader::dv_state {
    uint8_t pack[4] = {};
    int channels = 2, qu = 0, sequences = 5;
    // Byte of channel 1's sample n within a frame; 0 where the sample would
    // fall outside its audio block.
    uint32_t position[kMaxSamples] = {};
    uint32_t first_frame = 0, next_frame = 0;
    uint32_t last_count = 0;  // samples of the last frame that had a pack
    int64_t skip = 0;         // samples still to drop to reach the seek target
    int16_t last_good[2] = {};
    int last_code[2] = {};
    std::vector<int16_t> fifo;  // demultiplexed samples, interleaved
    size_t fifo_read = 0;
    std::vector<uint8_t> frame;
    stream_index index;  // the video index, with a cursor of the audio's own
    uint64_t seq_pos = 0;
    uint32_t seq_frame = 0;

    size_t available() const { return (fifo.size() - fifo_read) / channels; }
    uint32_t frame_bytes_needed() const {
        return (channels == 2 && qu == 0 ? 2 : 1) * sequences * kSequenceBytes;
    }
};

void avi_reader::dv_state_deleter::operator()(dv_state* p) const {
    delete p;
}

int avi_reader::dv_read_frame(uint32_t frame, std::vector<uint8_t>& data) {
    uint64_t pos;
    uint32_t size;
    int rc = locate_frame(dv_->index, &dv_->seq_pos, &dv_->seq_frame, frame, &pos, &size);
    if (rc != 0) return rc;
    data.resize(std::min(size, kMaxFrameBytes));
    rc =
        data.empty() ? 0 : read_at(audio_fd_, pos, data.data(), static_cast<uint32_t>(data.size()));
    if (rc > 0) data.resize(static_cast<size_t>(rc));
    return rc < 0 ? rc : 0;
}

int avi_reader::dv_audio_init(uint32_t first_frame) {
    if (audio_fd_ == -1 || !is_iavs_) return fail("The audio is not open.");
    auto dv = std::unique_ptr<dv_state, dv_state_deleter>(new dv_state);
    std::memcpy(dv->pack, dv_format_record_, 4);
    dv->index = video_;
    dv->index.standard = {};
    dv_ = std::move(dv);
    // The first frame's own pack wins over the one of the format record.
    if (dv_read_frame(first_frame, dv_->frame) == 0 &&
        frame_has_pack(dv_->frame.data(), dv_->frame.size()))
        std::memcpy(dv_->pack, dv_->frame.data() + kPackAt, 4);
    message_.clear();

    dv_state& d = *dv_;
    d.qu = d.pack[3] & 7;
    if (d.qu > 1) {
        dv_.reset();
        return fail("DV audio of " + std::string(d.qu == 2 ? "20" : "unknown") +
                    "-bit quantisation is not supported.");
    }
    d.channels = channels_of(d.pack);
    d.sequences = ((d.pack[2] >> 5) & 1) ? 6 : 5;
    d.first_frame = d.next_frame = first_frame;
    d.last_count = dv_samples_in_frame(d.pack);
    int S = d.sequences, width = d.qu ? 3 : 2;
    for (uint32_t n = 0; n < kMaxSamples; ++n) {
        uint32_t seq = (n / 3 + 2 * (n % 3)) % S;
        uint32_t block = 3 * (n % 3) + (n % (9 * S)) / (3 * S);
        uint32_t offset = (n / (9 * S)) * (d.qu + 2) + 8;
        d.position[n] =
            offset + width <= 80 ? seq * kSequenceBytes + 480 + block * 1280 + offset : 0;
    }
    aaux_to_format(d.pack, &audio_format_);
    audio_format_.bits_per_sample = 16;  // 12-bit sound is delivered expanded
    return 0;
}

// Demultiplexes one frame's sound into the FIFO. A frame without a usable
// pack contributes the last frame's count of silence, so that sound after it
// stays in step with the pictures.
int avi_reader::dv_demux(const std::vector<uint8_t>& data, int64_t skip) {
    dv_state& d = *dv_;
    bool usable = frame_has_pack(data.data(), data.size()) && data.size() >= d.frame_bytes_needed();
    uint32_t count =
        usable ? std::min(dv_samples_in_frame(data.data() + kPackAt), kMaxSamples) : d.last_count;
    if (usable) d.last_count = count;
    uint32_t produced = 0;
    for (uint32_t n = 0; n < count; ++n) {
        int16_t out[2] = {0, 0};
        if (usable) {
            uint32_t at = d.position[n];
            if (at == 0) break;
            const uint8_t* p = data.data() + at;
            if (d.qu == 0) {
                for (int c = 0; c < d.channels; ++c) {
                    const uint8_t* q = p + c * d.sequences * kSequenceBytes;
                    uint16_t raw = static_cast<uint16_t>(q[0] << 8 | q[1]);
                    out[c] = raw == 0x8000 ? d.last_good[c] : static_cast<int16_t>(raw);
                }
            } else {
                int codes[2] = {p[0] * 16 + p[2] / 16, p[1] * 16 + (p[2] % 16)};
                for (int c = 0; c < d.channels; ++c) {
                    int code = codes[c] > 2047 ? codes[c] - 4096 : codes[c];
                    if (code == -2048) code = d.last_code[c];
                    d.last_code[c] = code;
                    out[c] = dv_expand12(code);
                }
            }
            for (int c = 0; c < d.channels; ++c) d.last_good[c] = out[c];
        }
        ++produced;
        if (skip > 0) {
            --skip;
            continue;
        }
        d.fifo.insert(d.fifo.end(), out, out + d.channels);
    }
    return static_cast<int>(produced);
}

int avi_reader::dv_seek_audio(int64_t first_sample) {
    dv_state& d = *dv_;
    d.fifo.clear();
    d.fifo_read = 0;
    d.skip = 0;
    // Find the frame that holds the target by the frames' own sample counts.
    int64_t sum = 0;
    uint32_t count = dv_samples_in_frame(d.pack);
    for (uint32_t f = d.first_frame; f < total_frames_; ++f) {
        uint64_t pos;
        uint32_t size;
        int rc = locate_frame(d.index, &d.seq_pos, &d.seq_frame, f, &pos, &size);
        if (rc < 0) return rc;
        if (rc > 0) break;
        uint8_t head[5];
        if (size >= kPackAt + 4 && read_at(audio_fd_, pos + kPackAt - 1, head, 5) == 0 &&
            head[0] == kPackHeader)
            count = std::min(dv_samples_in_frame(head + 1), kMaxSamples);
        if (first_sample < sum + count) {
            d.next_frame = f;
            d.skip = first_sample - sum;
            message_.clear();
            return 0;
        }
        sum += count;
    }
    d.next_frame = total_frames_;
    message_.clear();
    return 0;
}

int avi_reader::dv_read_audio(uint32_t count, void* buffer, uint32_t capacity, uint32_t* bytes_out,
                              uint32_t* samples_out) {
    dv_state& d = *dv_;
    *bytes_out = *samples_out = 0;
    uint32_t frame_bytes = static_cast<uint32_t>(d.channels) * 2;
    size_t want = std::min<size_t>(count, capacity / frame_bytes);
    while (d.available() < want && d.next_frame < total_frames_) {
        int rc = dv_read_frame(d.next_frame, d.frame);
        if (rc < 0) return rc;
        if (rc > 0) break;
        ++d.next_frame;
        int produced = dv_demux(d.frame, d.skip);
        d.skip = std::max<int64_t>(0, d.skip - produced);
    }
    size_t take = std::min(want, d.available());
    std::memcpy(buffer, d.fifo.data() + d.fifo_read, take * frame_bytes);
    d.fifo_read += take * d.channels;
    if (d.fifo_read * 2 >= d.fifo.size()) {  // keep the FIFO from growing with read samples
        d.fifo.erase(d.fifo.begin(), d.fifo.begin() + static_cast<ptrdiff_t>(d.fifo_read));
        d.fifo_read = 0;
    }
    *bytes_out = static_cast<uint32_t>(take * frame_bytes);
    *samples_out = static_cast<uint32_t>(take);
    return 0;
}

}  // namespace sources
