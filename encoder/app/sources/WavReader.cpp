#include "vireo/sources/WavReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ByteOrder.h"
#include "com/MessageText.h"
#include "vireo/sources/AviReader.h"
#include "vireo/sources/InputFile.h"

namespace sources {

namespace {

std::string system_text(int code) {
    return std::string(std::strerror(code)) + " (" + std::to_string(code) + ")";
}

bool is_id(const uint8_t* p, const char id[4]) {
    return std::memcmp(p, id, 4) == 0;
}

}  // namespace

wav_reader::wav_reader() = default;
wav_reader::~wav_reader() {
    wav_close();
}

bool wav_reader::is_open() const {
    return fd_ != -1 || (avi_ && avi_->audio_open());
}

int wav_reader::open_avi(const std::string& path) {
    ::close(fd_);
    fd_ = -1;
    avi_ = std::make_unique<avi_reader>();
    if (avi_->avi_open(path, true) != 0) {
        message_ = avi_->message();
        avi_.reset();
        return -1;
    }
    int64_t total = 0;
    if (avi_->has_auds()) {
        format_ = avi_->audio_format();
        total = avi_->audio_header().length();
    } else if (avi_->is_iavs()) {
        if (avi_->dv_audio_init(0) != 0) {
            message_ = avi_->message();
            avi_.reset();
            return -1;
        }
        format_ = avi_->audio_format();
        const avi_stream_header& v = avi_->video_header();
        if (v.rate() != 0)
            total = static_cast<int64_t>(uint64_t(avi_->total_frames()) * v.scale() *
                                         format_.samples_per_sec / v.rate());
    }
    // Only the sound is read from here on.
    avi_->avi_close_video();
    kind_ = Kind::Avi;
    total_samples_ = samples_remaining_ = total;
    return 0;
}

int wav_reader::fail(std::string text) {
    message_ = std::move(text);
    return -1;
}

int wav_reader::read_exact(void* buffer, uint32_t size) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got < 0) return fail("ReadFile: " + system_text(errno));
    if (static_cast<uint32_t>(got) != size) {
        char text[96];
        std::snprintf(text, sizeof text, "Read only %lu bytes, while expecting %lu bytes",
                      static_cast<unsigned long>(got), static_cast<unsigned long>(size));
        message_ = text;
        return got == 0 ? -1 : static_cast<int>(got);
    }
    return 0;
}

// Steps over chunks (sizes rounded up to even) until `id`; leaves the file at
// its data. A chunk that claims to run past the end of the file ends the search.
bool wav_reader::skip_to_chunk(const char id[4], uint32_t* size_out, int64_t file_size) {
    for (;;) {
        uint8_t head[8];
        if (read_exact(head, 8) != 0) return false;
        bool big = kind_ == Kind::Aiff;
        uint32_t size = big ? be32(head + 4) : le32(head + 4);
        if (is_id(head, id)) {
            *size_out = size;
            return true;
        }
        int64_t next = lseek(fd_, 0, SEEK_CUR) + size + (size & 1);
        if (next > file_size || lseek(fd_, next, SEEK_SET) < 0) {
            message_ = std::string("Can't find ") + std::string(id, 4) + " chunk.";
            return false;
        }
    }
}

int wav_reader::wav_open(const std::string& path) {
    wav_close();
    message_.clear();
    std::string irregular;
    fd_ = open_input_file(path, irregular);
    if (fd_ < 0) {
        fd_ = -1;
        return fail(irregular.empty()
                        ? "CreateFile(\"" + com::DisplayPath(path) + "\") : " + system_text(errno)
                        : irregular);
    }
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    struct stat st {};
    fstat(fd_, &st);
    int64_t file_size = st.st_size;

    uint8_t head[12];
    int rc = read_exact(head, 12);
    if (rc == 0) {
        if (is_id(head, "RIFF") && is_id(head + 8, "WAVE")) {
            kind_ = Kind::Wave;
            rc = parse_wave(file_size);
        } else if (is_id(head, "FORM") && is_id(head + 8, "AIFF")) {
            kind_ = Kind::Aiff;
            rc = parse_aiff(file_size);
        } else if (is_id(head, "RIFF") && is_id(head + 8, "AVI ")) {
            return open_avi(path);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%.4s : unknown file type.",
                          reinterpret_cast<const char*>(head + 8));
            rc = fail(text);
        }
    }
    if (rc != 0) {
        std::string keep = message_;
        wav_close();
        message_ = keep;
    }
    return rc;
}

int wav_reader::parse_wave(int64_t file_size) {
    uint8_t chunk[8];
    if (int rc = read_exact(chunk, 8)) return rc;
    if (!is_id(chunk, "fmt ")) return fail("Can't find fmt chunk.");
    uint32_t fmt_size = le32(chunk + 4);
    if (fmt_size < 16) return fail("The fmt chunk is too short.");
    uint32_t take = std::min<uint32_t>(fmt_size, sizeof(wave_format));
    format_ = {};
    if (int rc = read_exact(&format_, take)) return rc;
    format_.extra_size = 0;
    if (take < fmt_size && lseek(fd_, fmt_size - take + (fmt_size & 1), SEEK_CUR) < 0)
        return fail("Can't find data chunk.");
    if (take == fmt_size && (fmt_size & 1)) lseek(fd_, 1, SEEK_CUR);
    if (format_.block_align == 0) return fail("Invalid block alignment 0.");

    uint32_t data_size = 0;
    if (!skip_to_chunk("data", &data_size, file_size)) return -1;
    // A data chunk that claims more than the file holds is read to the file's end.
    int64_t available = file_size - lseek(fd_, 0, SEEK_CUR);
    int64_t bytes = std::min<int64_t>(data_size, std::max<int64_t>(available, 0));
    total_samples_ = samples_remaining_ = bytes / format_.block_align;
    return 0;
}

int wav_reader::parse_aiff(int64_t file_size) {
    uint32_t size = 0;
    if (!skip_to_chunk("COMM", &size, file_size)) return -1;
    if (size < 18) return fail("The COMM chunk is too short.");
    uint8_t comm[18];
    if (int rc = read_exact(comm, 18)) return rc;
    if (size > 18 && lseek(fd_, size - 18 + (size & 1), SEEK_CUR) < 0)
        return fail("Can't find SSND chunk.");

    uint16_t channels = be16(comm);
    uint16_t bits = be16(comm + 6);
    uint16_t exponent = be16(comm + 8);
    uint32_t mantissa = be32(comm + 10);
    // The rate is an 80-bit float; only whole rates below 2^31 occur.
    int shift = 30 - (exponent & 0xff);
    if ((exponent & 0x8000) || (exponent & 0xff00) != 0x4000 || shift < 0 || shift > 31)
        return fail("Invalid AIFF sample rate.");
    uint32_t rate = mantissa >> shift;
    if (channels == 0 || bits != 16 || rate == 0) return fail("Unsupported AIFF format.");

    format_ = {};
    format_.format_tag = 1;
    format_.channels = channels;
    format_.samples_per_sec = rate;
    format_.bits_per_sample = bits;
    format_.block_align = static_cast<uint16_t>(channels * (bits / 8));
    format_.avg_bytes_per_sec = format_.block_align * rate;

    uint32_t ssnd_size = 0;
    if (!skip_to_chunk("SSND", &ssnd_size, file_size)) return -1;
    uint8_t ssnd[8];
    if (int rc = read_exact(ssnd, 8)) return rc;
    uint32_t offset = be32(ssnd);
    if (ssnd_size < 8 || offset > ssnd_size - 8) return fail("Invalid SSND chunk.");
    if (lseek(fd_, offset, SEEK_CUR) < 0) return fail("Invalid SSND chunk.");
    int64_t available = std::max<int64_t>(file_size - lseek(fd_, 0, SEEK_CUR), 0);
    int64_t bytes = std::min<int64_t>(ssnd_size - 8 - offset, available);
    total_samples_ = samples_remaining_ = bytes / format_.block_align;
    return 0;
}

int wav_reader::wav_close() {
    avi_.reset();
    if (fd_ != -1) ::close(fd_);
    fd_ = -1;
    kind_ = Kind::None;
    samples_remaining_ = total_samples_ = 0;
    return 0;
}

int wav_reader::wav_seek_fn(int64_t first_sample) {
    if (kind_ == Kind::Avi) {
        if (!avi_->has_auds() && !avi_->has_dv_audio()) return 0;
        if (avi_->avi_seek_audio(first_sample) != 0) return fail(avi_->message());
        return 0;
    }
    if (fd_ == -1) return fail("The audio file is not open.");
    int64_t count = std::clamp<int64_t>(first_sample, 0, samples_remaining_);
    samples_remaining_ -= count;
    int64_t delta = count * format_.block_align;
    if (lseek(fd_, delta, SEEK_CUR) < 0) {
        char text[96];
        std::snprintf(text, sizeof text, "set_file_pos(%lld, %lu): ", static_cast<long long>(delta),
                      1ul);
        return fail(text + system_text(errno));
    }
    return 0;
}

int wav_reader::wav_read_fn(int64_t, uint32_t count, void* buffer, uint32_t capacity,
                            uint32_t* bytes_out, uint32_t* samples_out) {
    *bytes_out = *samples_out = 0;
    if (kind_ == Kind::Avi) {
        if (!avi_->has_auds() && !avi_->has_dv_audio()) return 0;
        if (avi_->avi_read_audio(0, count, buffer, capacity, bytes_out, samples_out) != 0)
            return fail(avi_->message());
        return 0;
    }
    if (fd_ == -1) return fail("The audio file is not open.");
    uint32_t align = format_.block_align;
    int64_t frames = std::min<int64_t>({count, samples_remaining_, capacity / align});
    if (frames <= 0) return 0;
    samples_remaining_ -= frames;
    size_t want = static_cast<size_t>(frames) * align;
    size_t got = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (got < want) {
        ssize_t n = ::read(fd_, out + got, want - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("ReadFile: " + system_text(errno));
        }
        if (n == 0) break;  // a short read is not an error
        got += static_cast<size_t>(n);
    }
    if (kind_ == Kind::Aiff) swap16_inplace(out, got / 2);
    *bytes_out = static_cast<uint32_t>(got);
    *samples_out = static_cast<uint32_t>(got / align);
    return 0;
}

}  // namespace sources
