#include "vireo/sources/AviReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ByteOrder.h"
#include "com/MessageText.h"
#include "vireo/sources/InputFile.h"

namespace sources {

namespace {

constexpr uint32_t fcc(const char s[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t kRIFF = fcc("RIFF"), kAVI = fcc("AVI "), kLIST = fcc("LIST"),
                   kHdrl = fcc("hdrl"), kAvih = fcc("avih"), kStrl = fcc("strl"),
                   kStrh = fcc("strh"), kStrf = fcc("strf"), kIndx = fcc("indx"),
                   kOdml = fcc("odml"), kDmlh = fcc("dmlh"), kMovi = fcc("movi"),
                   kIdx1 = fcc("idx1"), kVids = fcc("vids"), kIavs = fcc("iavs"),
                   kAuds = fcc("auds"), kDvsd = fcc("dvsd"), kDsvd = fcc("dsvd"),
                   kCDVC = fcc("CDVC"), kcdvc = fcc("cdvc");

constexpr uint64_t k4GiB = uint64_t(1) << 32;
constexpr uint32_t kMaxSuperEntries = 4096;
constexpr uint32_t kKeyFrame = 0x10;

uint64_t even(uint64_t v) {
    return v + (v & 1);
}
uint64_t le64(const uint8_t* p) {
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

std::string system_text(int code) {
    return std::string(std::strerror(code));
}

template <class... A>
std::string format(const char* f, A... a) {
    char text[512];
    std::snprintf(text, sizeof text, f, a...);
    return text;
}

}  // namespace

std::string fourcc_text(uint32_t code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(code >> (8 * i));
    return s;
}

uint32_t avi_stream_header::word(int i) const {
    return le32(raw + 4 * i);
}
void avi_stream_header::set_word(int i, uint32_t v) {
    std::memcpy(raw + 4 * i, &v, 4);
}

int32_t avi_video_format::width() const {
    return static_cast<int32_t>(le32(raw + 4));
}
int32_t avi_video_format::height() const {
    return static_cast<int32_t>(le32(raw + 8));
}
uint32_t avi_video_format::compression() const {
    return le32(raw + 16);
}
void avi_video_format::set_width(int32_t w) {
    std::memcpy(raw + 4, &w, 4);
}
void avi_video_format::set_height(int32_t h) {
    std::memcpy(raw + 8, &h, 4);
}
void avi_video_format::set_image_size(uint32_t size) {
    std::memcpy(raw + 20, &size, 4);
}

uint32_t avi_reader::main_header_word(int i) const {
    return le32(main_header_ + 4 * i);
}

int avi_reader::fail(std::string text) {
    message_ = std::move(text);
    return -1;
}

// 0 when all bytes came; the count for a short read; -1 for a failed or empty read.
int avi_reader::read_at(int fd, uint64_t pos, void* buf, uint32_t size) {
    short_read_ = false;
    uint32_t got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, static_cast<uint8_t*>(buf) + got, size - got,
                            static_cast<off_t>(pos + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("ReadFile: " + system_text(errno));
        }
        if (n == 0) break;
        got += static_cast<uint32_t>(n);
    }
    if (got == size) return 0;
    short_read_ = true;
    message_ = format("Read only %lu bytes, while expecting %lu bytes", (unsigned long)got,
                      (unsigned long)size);
    return got ? static_cast<int>(got) : -1;
}

bool avi_reader::is_stream_chunk(uint32_t code, int stream) const {
    return stream >= 0 &&
           (code & 0xffff) == (uint32_t('0' + stream / 10) | uint32_t('0' + stream % 10) << 8);
}

int avi_reader::avi_open(const std::string& path, bool load_index) {
    avi_close_video();
    avi_close_audio();
    std::memset(main_header_, 0, sizeof main_header_);
    video_header_ = {};
    audio_header_ = {};
    video_format_ = {};
    audio_format_ = {};
    video_stream_ = audio_stream_ = -1;
    has_auds_ = is_iavs_ = has_dv_record_ = false;
    std::memset(dv_format_record_, 0, sizeof dv_format_record_);
    total_frames_ = 0;
    video_ = {};
    audio_ = {};
    message_.clear();

    std::string irregular;
    video_fd_ = open_input_file(path, irregular);
    if (video_fd_ >= 0) audio_fd_ = open_input_file(path, irregular);
    if (video_fd_ < 0 || audio_fd_ < 0) {
        int code = errno;
        avi_close_video();
        avi_close_audio();
        return fail(irregular.empty()
                        ? "CreateFile(\"" + com::DisplayPath(path) + "\") : " + system_text(code)
                        : irregular);
    }
    posix_fadvise(video_fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    struct stat st {};
    fstat(video_fd_, &st);
    file_size_ = static_cast<uint64_t>(st.st_size);

    if (int rc = parse(load_index); rc != 0) {
        std::string keep = message_;
        avi_close_video();
        avi_close_audio();
        message_ = keep;
        return -1;
    }
    if (video_format_.compression() == kDvsd && video_header_.handler() == kDsvd)
        video_header_.set_word(1, kDvsd);
    audio_pos_ = audio_.base + 4;
    audio_entry_ = 0;
    chunk_.clear();
    chunk_read_ = 0;
    video_pos_ = video_.base + 4;
    return 0;
}

int avi_reader::parse(bool load_index) {
    uint8_t b[12];
    if (read_at(video_fd_, 0, b, 12) != 0 || le32(b) != kRIFF || le32(b + 8) != kAVI)
        return fail("This is not an AVI file.");
    if (read_at(video_fd_, 12, b, 12) != 0 || le32(b) != kLIST || le32(b + 8) != kHdrl)
        return fail("Can't find header list.");
    if (read_at(video_fd_, 24, b, 8) != 0 || le32(b) != kAvih)
        return fail("Can't find AVI header.");
    uint32_t avih_size = le32(b + 4);
    if (int rc = read_at(video_fd_, 32, main_header_, std::min<uint32_t>(avih_size, 56)); rc < 0)
        return rc;
    uint64_t pos = 32 + even(avih_size);

    uint8_t held[12] = {};
    uint64_t held_pos = pos;
    bool have_held = read_at(video_fd_, pos, held, 12) == 0;
    for (int stream = 0; stream < 2 && have_held && le32(held) == kLIST && le32(held + 8) == kStrl;
         ++stream) {
        pos = held_pos + 12;
        if (parse_stream_list(stream, &pos, held, load_index) != 0) return -1;
        held_pos = pos;
    }

    if (video_stream_ < 0) return fail("couldn't find video data.");
    total_frames_ = video_header_.length();
    if (total_frames_ == 0) return fail("couldn't find video data.");

    // The walk below starts at the chunk whose header is at `walk`.
    uint64_t walk = held_pos;
    if (have_held && le32(held) == kLIST && le32(held + 8) == kOdml) {
        uint8_t h[8];
        if (read_at(video_fd_, held_pos + 12, h, 8) == 0 && le32(h) == kDmlh) {
            uint8_t count[4];
            if (read_at(video_fd_, held_pos + 20, count, 4) == 0) {
                total_frames_ = le32(count);
                video_header_.set_word(8, total_frames_);
            }
        }
        walk = held_pos + 8 + even(le32(held + 4));
    }

    if (!load_index) return 0;
    if (!video_.super.empty() && (!has_auds_ || !audio_.super.empty())) return 0;

    uint64_t base = 0;
    if (file_size_ >= k4GiB) {
        for (uint64_t p = walk;;) {
            uint8_t h[12];
            if (read_at(video_fd_, p, h, 12) < 0) break;
            if (le32(h) == kLIST) {
                if (le32(h + 8) == kMovi) {
                    base = p + 8;
                    break;
                }
            }
            p += 8 + even(le32(h + 4));
        }
        video_.base = audio_.base = base;
        return 0;
    }
    for (uint64_t p = walk;;) {
        uint8_t h[8];
        if (read_at(video_fd_, p, h, 8) != 0)
            break;  // no idx1: the streams are walked chunk by chunk
        uint32_t code = le32(h), size = le32(h + 4);
        if (code == kLIST) {
            base = p + 8;
            p += 8 + even(size);
        } else if (code == kIdx1) {
            return load_idx1(p + 8, size, base);
        } else {
            p += 8 + even(size);
        }
    }
    video_.base = audio_.base = base;
    return 0;
}

int avi_reader::parse_stream_list(int stream, uint64_t* pos, uint8_t held[12], bool load_index) {
    uint32_t list_type = 0;
    for (;;) {
        uint8_t h[8];
        if (int rc = read_at(video_fd_, *pos, h, 8); rc != 0) return rc < 0 ? rc : -1;
        uint32_t code = le32(h), size = le32(h + 4);
        uint64_t data = *pos + 8, end = data + even(size);
        if (code == kLIST) {
            if (read_at(video_fd_, *pos, held, 12) != 0) return -1;
            return 0;
        }
        if (code == kStrh) {
            avi_stream_header header;
            if (read_at(video_fd_, data, header.raw, std::min<uint32_t>(size, 64)) < 0) return -1;
            list_type = header.type();
            if (list_type == kVids || list_type == kIavs) {
                video_header_ = header;
                video_stream_ = stream;
                if (list_type == kIavs) {
                    is_iavs_ = true;
                    video_format_ = {};
                    uint32_t header_size = 40;
                    std::memcpy(video_format_.raw, &header_size, 4);
                    video_format_.set_width(720);
                    video_format_.set_height(header.suggested_buffer_size() < 144000 ? 480 : 576);
                    uint16_t planes = 1, bits = 24;
                    std::memcpy(video_format_.raw + 12, &planes, 2);
                    std::memcpy(video_format_.raw + 14, &bits, 2);
                    std::memcpy(video_format_.raw + 16, &kDvsd, 4);
                    video_format_.set_image_size(header.suggested_buffer_size() - 8);
                }
            } else if (list_type == kAuds) {
                audio_header_ = header;
                audio_stream_ = stream;
                has_auds_ = true;
            }
        } else if (code == kStrf) {
            if (list_type == kVids) {
                if (read_at(video_fd_, data, video_format_.raw, std::min<uint32_t>(size, 1064)) < 0)
                    return -1;
                int32_t h = video_format_.height();
                video_format_.top_down = h < 0;
                if (h < 0 && h != INT32_MIN) video_format_.set_height(-h);
                uint32_t c = video_format_.compression();
                if ((c == kCDVC || c == kcdvc) && video_format_.width() == 856) {
                    video_format_.set_width(720);
                    int32_t w = 720;
                    std::memcpy(main_header_ + 32, &w, 4);
                }
            } else if (list_type == kIavs && size <= 32) {
                if (read_at(video_fd_, data, dv_format_record_, 32) < 0) return -1;
                has_dv_record_ = true;
            } else if (list_type == kAuds) {
                audio_format_ = {};
                if (read_at(video_fd_, data, &audio_format_,
                            std::min<uint32_t>(size, sizeof(wave_format))) < 0)
                    return -1;
                if (size < 18) audio_format_.extra_size = 0;
                // A copy: std::min would bind a reference to the packed member.
                const uint16_t extra = audio_format_.extra_size;
                audio_format_.extra_size = std::min<uint16_t>(extra, 64);
            }
        } else if (code == kIndx && load_index) {
            if (list_type == kVids || list_type == kIavs) {
                if (read_super_index(data, size, video_) != 0) return -1;
            } else if (list_type == kAuds) {
                if (read_super_index(data, size, audio_) != 0) return -1;
            }
        }
        *pos = end;
    }
}

int avi_reader::read_super_index(uint64_t pos, uint32_t size, stream_index& index) {
    uint8_t h[24];
    if (size < 24 || read_at(video_fd_, pos, h, 24) != 0) return fail("Invalid index.");
    uint32_t in_use = le32(h + 4);
    if (in_use > kMaxSuperEntries)
        return fail(format("Index size too big (%lu)", (unsigned long)in_use));
    if (uint64_t(in_use) * 16 > size - 24) return fail("Invalid index.");
    std::vector<uint8_t> raw(size_t(in_use) * 16);
    if (in_use && read_at(video_fd_, pos + 24, raw.data(), static_cast<uint32_t>(raw.size())) != 0)
        return -1;
    index.super.clear();
    uint64_t sum = 0;
    for (uint32_t i = 0; i < in_use; ++i) {
        const uint8_t* e = raw.data() + 16 * i;
        index.super.push_back({le64(e), le32(e + 8), le32(e + 12), sum});
        sum += le32(e + 12);
    }
    index.kind = Kind::OpenDml;
    index.standard = {};
    return 0;
}

int avi_reader::load_idx1(uint64_t pos, uint32_t size, uint64_t base) {
    if (pos + size > file_size_) size = static_cast<uint32_t>(file_size_ - pos);
    std::vector<uint8_t> raw(size / 16 * 16);
    if (!raw.empty() && read_at(video_fd_, pos, raw.data(), static_cast<uint32_t>(raw.size())) != 0)
        return -1;
    size_t n = raw.size() / 16;
    auto entry = [&](size_t i) {
        const uint8_t* e = raw.data() + 16 * i;
        return idx1_entry{le32(e), le32(e + 4), le32(e + 8), le32(e + 12)};
    };
    // Offsets count from the "movi" list unless one of the first three entries
    // does not agree with that; then they count from the file start.
    for (size_t i = 0; i < std::min<size_t>(n, 3); ++i) {
        idx1_entry e = entry(i);
        uint8_t at[4];
        bool agrees = e.size == 0 || (read_at(video_fd_, base + e.offset, at, 4) == 0 &&
                                      (le32(at) == kLIST || le32(at) == e.code));
        if (!agrees) {
            base = 0;
            break;
        }
    }
    message_.clear();
    for (stream_index* index : {&video_, &audio_}) {
        int stream = index == &video_ ? video_stream_ : audio_stream_;
        if (stream < 0 || index->kind == Kind::OpenDml) {
            index->base = base;
            continue;
        }
        index->kind = Kind::Idx1;
        index->base = base;
        for (size_t i = 0; i < n; ++i) {
            idx1_entry e = entry(i);
            if (is_stream_chunk(e.code, stream)) index->entries.push_back(e);
        }
    }
    return 0;
}

int avi_reader::load_standard_index(int fd, stream_index& index, int32_t entry) {
    if (entry < 0 || entry >= static_cast<int32_t>(index.super.size()))
        return fail("no more data.");
    const super_entry& s = index.super[entry];
    if (s.size < 24 || s.offset + 8 + s.size > file_size_ + 8) return fail("Invalid index.");
    std::vector<uint8_t> raw(s.size);
    int rc = read_at(fd, s.offset + 8, raw.data(), s.size);
    if (rc < 0 || (rc > 0 && s.size - static_cast<uint32_t>(rc) > 8)) return -1;
    if (rc > 0) raw.resize(static_cast<size_t>(rc));
    if (raw.size() < 24) return fail("Invalid index.");
    standard_index st;
    st.entry_words = le16(raw.data());
    st.sub_type = raw[2];
    st.base = le64(raw.data() + 12);
    uint32_t in_use = le32(raw.data() + 4);
    if (st.entry_words < (st.sub_type == 0x10 ? 3u : 2u)) return fail("Invalid index.");
    size_t fit = (raw.size() - 24) / (4 * st.entry_words);
    size_t count = std::min<size_t>(in_use, fit);
    st.words.resize(count * st.entry_words);
    for (size_t i = 0; i < st.words.size(); ++i) st.words[i] = le32(raw.data() + 24 + 4 * i);
    st.loaded = entry;
    index.standard = std::move(st);
    return 0;
}

void avi_reader::avi_close_video() {
    if (video_fd_ != -1) ::close(video_fd_);
    video_fd_ = -1;
    video_.entries.clear();
    video_.standard = {};
}

void avi_reader::avi_close_audio() {
    dv_.reset();
    if (audio_fd_ != -1) ::close(audio_fd_);
    audio_fd_ = -1;
    audio_.entries.clear();
    audio_.standard = {};
    chunk_.clear();
    chunk_.shrink_to_fit();
    chunk_read_ = 0;
}

// Next chunk of `stream` at or after *pos, entering lists. 1 at the end of the file.
int avi_reader::next_sequential_chunk(int fd, uint64_t* pos, int stream, uint64_t* data_pos,
                                      uint32_t* size) {
    for (;;) {
        uint8_t h[8];
        if (read_at(fd, *pos, h, 8) != 0) {
            message_ = "no more data.";
            return 1;
        }
        uint32_t code = le32(h), n = le32(h + 4);
        if (code == kLIST) {
            *pos += 12;
            continue;
        }
        uint64_t here = *pos;
        *pos += 8 + even(n);
        if (is_stream_chunk(code, stream)) {
            *data_pos = here + 8;
            *size = n;
            return 0;
        }
    }
}

int avi_reader::read_video_chunk(uint64_t data_pos, uint32_t size, uint8_t* buffer,
                                 uint32_t capacity) {
    if (size > capacity)
        return fail(format("frame of %lu bytes is larger than the buffer (%lu).",
                           (unsigned long)size, (unsigned long)capacity));
    if (size == 0) return 0;
    const int rc = read_at(video_fd_, data_pos, buffer, size);
    // A file cut inside this frame (nothing of it left included) ends the video here, like
    // the end of the data; a read that failed outright stays a failure.
    if (rc < 0 && short_read_) return 1;
    return rc;
}

int avi_reader::avi_seek_video(uint32_t frame) {
    if (video_fd_ == -1) return fail("The video is not open.");
    switch (video_.kind) {
        case Kind::Sequential: {
            uint64_t pos = video_.base + 4, data;
            uint32_t size;
            for (uint32_t count = 0;; ++count) {
                if (next_sequential_chunk(video_fd_, &pos, video_stream_, &data, &size) != 0)
                    return fail(format("index (%lu) out of range.", (unsigned long)frame));
                if (count == frame) {
                    video_pos_ = data - 8;
                    return 0;
                }
            }
        }
        case Kind::Idx1:
            if (frame >= video_.entries.size())
                return fail(format("index (%lu) out of range.", (unsigned long)frame));
            video_.current = frame;
            return 0;
        case Kind::OpenDml:
            for (size_t i = 0; i < video_.super.size(); ++i) {
                const super_entry& s = video_.super[i];
                if (frame >= s.first && frame < s.first + s.duration) {
                    if (video_.standard.loaded != static_cast<int32_t>(i))
                        return load_standard_index(video_fd_, video_, static_cast<int32_t>(i));
                    return 0;
                }
            }
            return fail(format("index (%lu) out of range.", (unsigned long)frame));
    }
    return -1;
}

int avi_reader::avi_read_video(uint32_t frame, uint8_t* buffer, uint32_t capacity,
                               uint32_t* size_out, uint32_t* flags_out) {
    *size_out = 0;
    *flags_out = 0;
    if (video_fd_ == -1) return fail("The video is not open.");
    if (frame >= total_frames_) {
        message_ = "no more data.";
        return 1;
    }
    switch (video_.kind) {
        case Kind::Sequential: {
            uint64_t data;
            uint32_t size;
            if (int rc = next_sequential_chunk(video_fd_, &video_pos_, video_stream_, &data, &size))
                return rc;
            if (int rc = read_video_chunk(data, size, buffer, capacity)) return rc;
            *size_out = size;
            return 0;
        }
        case Kind::Idx1: {
            if (video_.current >= video_.entries.size()) {
                message_ = "no more data.";
                return 1;
            }
            const idx1_entry& e = video_.entries[video_.current];
            if (int rc = read_video_chunk(video_.base + e.offset + 8, e.size, buffer, capacity))
                return rc;
            *size_out = e.size;
            *flags_out = (e.flags & kKeyFrame) ? 0 : ICDECOMPRESS_NOTKEYFRAME;
            ++video_.current;
            return 0;
        }
        case Kind::OpenDml: {
            standard_index& st = video_.standard;
            bool inside = st.loaded >= 0 && frame >= video_.super[st.loaded].first &&
                          frame < video_.super[st.loaded].first + st.count();
            if (!inside) {
                if (avi_seek_video(frame) != 0) {
                    message_ = "no more data.";
                    return 1;
                }
            }
            uint32_t entry = static_cast<uint32_t>(frame - video_.super[st.loaded].first);
            if (entry >= st.count()) {
                message_ = "no more data.";
                return 1;
            }
            uint32_t raw_size = st.size(entry);
            uint32_t size = raw_size & 0x7fffffff;
            if (int rc = read_video_chunk(st.base + st.offset(entry), size, buffer, capacity))
                return rc;
            *size_out = size;
            *flags_out = (raw_size & 0x80000000u) ? ICDECOMPRESS_NOTKEYFRAME : 0;
            return 0;
        }
    }
    return -1;
}

int avi_reader::locate_frame(stream_index& index, uint64_t* seq_pos, uint32_t* seq_frame,
                             uint32_t frame, uint64_t* data_pos, uint32_t* size) {
    switch (index.kind) {
        case Kind::Sequential: {
            if (frame < *seq_frame || *seq_pos == 0) {
                *seq_pos = index.base + 4;
                *seq_frame = 0;
            }
            for (;;) {
                if (int rc =
                        next_sequential_chunk(audio_fd_, seq_pos, video_stream_, data_pos, size))
                    return rc;
                if ((*seq_frame)++ == frame) return 0;
            }
        }
        case Kind::Idx1:
            if (frame >= index.entries.size()) return 1;
            *data_pos = index.base + index.entries[frame].offset + 8;
            *size = index.entries[frame].size;
            return 0;
        case Kind::OpenDml:
            for (size_t i = 0; i < index.super.size(); ++i) {
                const super_entry& s = index.super[i];
                if (frame < s.first || frame >= s.first + s.duration) continue;
                if (index.standard.loaded != static_cast<int32_t>(i) &&
                    load_standard_index(audio_fd_, index, static_cast<int32_t>(i)) != 0)
                    return -1;
                uint32_t entry = static_cast<uint32_t>(frame - s.first);
                if (entry >= index.standard.count()) return 1;
                *data_pos = index.standard.base + index.standard.offset(entry);
                *size = index.standard.size(entry) & 0x7fffffff;
                return 0;
            }
            return 1;
    }
    return -1;
}

int avi_reader::avi_preroll(uint32_t frame, const preroll_fn& decompress, uint8_t* raw,
                            uint32_t capacity) {
    if (video_fd_ == -1) return fail("The video is not open.");
    uint32_t key = frame;
    switch (video_.kind) {
        case Kind::Sequential:
            return 0;
        case Kind::Idx1:
            if (video_.entries.empty()) return 0;
            key = std::min<uint32_t>(frame, static_cast<uint32_t>(video_.entries.size() - 1));
            while (key > 0 && !(video_.entries[key].flags & kKeyFrame)) --key;
            video_.current = key;
            break;
        case Kind::OpenDml:
            for (;;) {
                if (avi_seek_video(key) != 0) return -1;
                uint32_t entry =
                    static_cast<uint32_t>(key - video_.super[video_.standard.loaded].first);
                if (key == 0 || entry >= video_.standard.count() ||
                    !(video_.standard.size(entry) & 0x80000000u))
                    break;
                --key;
            }
            break;
    }
    for (uint32_t f = key; f < frame; ++f) {
        uint32_t size = 0, flags = 0;
        int rc = avi_read_video(f, raw, capacity, &size, &flags);
        if (rc < 0) return rc;
        if (rc > 0) break;
        if (size > 0 && decompress) decompress(raw, size, flags);
    }
    if (video_.kind == Kind::Idx1) video_.current = frame;
    return 0;
}

int avi_reader::fill_audio_chunk(uint64_t data_pos, uint32_t size, uint64_t skip) {
    if (data_pos + size > file_size_)
        size = data_pos < file_size_ ? static_cast<uint32_t>(file_size_ - data_pos) : 0;
    chunk_read_ = 0;
    if (skip >= size) {
        chunk_.clear();
        return 0;
    }
    chunk_.resize(size - skip);
    int rc =
        read_at(audio_fd_, data_pos + skip, chunk_.data(), static_cast<uint32_t>(chunk_.size()));
    if (rc < 0) return rc;
    if (rc > 0) chunk_.resize(static_cast<size_t>(rc));
    return 0;
}

int avi_reader::avi_seek_audio(int64_t first_sample) {
    if (dv_) return dv_seek_audio(first_sample);
    if (audio_fd_ == -1 || !has_auds_) return fail("The audio is not open.");
    uint32_t align = audio_format_.block_align;
    if (align == 0) return fail("Invalid block alignment 0.");
    if (first_sample < 0) first_sample = 0;
    uint64_t offset = uint64_t(first_sample) * align;
    auto out_of_range = [&] {
        return fail(format("offset (%lld) out of range.", (long long)offset));
    };
    uint64_t sum = 0;
    switch (audio_.kind) {
        case Kind::Sequential: {
            uint64_t pos = audio_.base + 4, data;
            uint32_t size;
            for (;;) {
                if (next_sequential_chunk(audio_fd_, &pos, audio_stream_, &data, &size) != 0)
                    return out_of_range();
                if (offset < sum + size) {
                    audio_pos_ = pos;
                    return fill_audio_chunk(data, size, offset - sum);
                }
                sum += size;
            }
        }
        case Kind::Idx1:
            for (uint32_t i = 0; i < audio_.entries.size(); ++i) {
                const idx1_entry& e = audio_.entries[i];
                if (offset < sum + e.size) {
                    audio_entry_ = i + 1;
                    return fill_audio_chunk(audio_.base + e.offset + 8, e.size, offset - sum);
                }
                sum += e.size;
            }
            return out_of_range();
        case Kind::OpenDml:
            for (size_t s = 0; s < audio_.super.size(); ++s) {
                const super_entry& se = audio_.super[s];
                if (uint64_t(first_sample) < se.first ||
                    uint64_t(first_sample) >= se.first + se.duration)
                    continue;
                if (audio_.standard.loaded != static_cast<int32_t>(s) &&
                    load_standard_index(audio_fd_, audio_, static_cast<int32_t>(s)) != 0)
                    return -1;
                const standard_index& st = audio_.standard;
                sum = se.first * align;
                for (uint32_t i = 0; i < st.count(); ++i) {
                    uint32_t size = st.size(i) & 0x7fffffff;
                    if (offset < sum + size) {
                        audio_entry_ = i + 1;
                        return fill_audio_chunk(st.base + st.offset(i), size, offset - sum);
                    }
                    sum += size;
                }
                return out_of_range();
            }
            return out_of_range();
    }
    return -1;
}

// Loads the next audio chunk whole. 1 at the end of the data.
int avi_reader::next_audio_chunk() {
    switch (audio_.kind) {
        case Kind::Sequential: {
            uint64_t data;
            uint32_t size;
            if (int rc = next_sequential_chunk(audio_fd_, &audio_pos_, audio_stream_, &data, &size))
                return rc;
            return fill_audio_chunk(data, size, 0);
        }
        case Kind::Idx1: {
            if (audio_entry_ >= audio_.entries.size()) return 1;
            const idx1_entry& e = audio_.entries[audio_entry_++];
            return fill_audio_chunk(audio_.base + e.offset + 8, e.size, 0);
        }
        case Kind::OpenDml: {
            standard_index& st = audio_.standard;
            if (st.loaded < 0 || audio_entry_ >= st.count()) {
                int32_t next = st.loaded + 1;
                if (next >= static_cast<int32_t>(audio_.super.size())) return 1;
                if (load_standard_index(audio_fd_, audio_, next) != 0) return -1;
                audio_entry_ = 0;
                if (audio_.standard.count() == 0) return 1;
            }
            uint32_t i = audio_entry_++;
            return fill_audio_chunk(st.base + st.offset(i), st.size(i) & 0x7fffffff, 0);
        }
    }
    return -1;
}

int avi_reader::avi_read_audio(int64_t, uint32_t count, void* buffer, uint32_t capacity,
                               uint32_t* bytes_out, uint32_t* samples_out) {
    if (dv_) return dv_read_audio(count, buffer, capacity, bytes_out, samples_out);
    *bytes_out = *samples_out = 0;
    if (audio_fd_ == -1 || !has_auds_) return fail("The audio is not open.");
    uint32_t align = audio_format_.block_align;
    if (align == 0) return fail("Invalid block alignment 0.");
    uint64_t want = uint64_t(std::min(count, capacity / align)) * align;
    auto* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < want) {
        if (chunk_read_ >= chunk_.size()) {
            int rc = next_audio_chunk();
            if (rc < 0) return rc;
            if (rc > 0) break;  // the end of the data ends the read with what was copied
            continue;
        }
        size_t take =
            static_cast<size_t>(std::min<uint64_t>(want - done, chunk_.size() - chunk_read_));
        std::memcpy(out + done, chunk_.data() + chunk_read_, take);
        chunk_read_ += take;
        done += take;
    }
    // Only whole sample frames are delivered; a partial one at the very end is dropped.
    done -= done % align;
    *bytes_out = static_cast<uint32_t>(done);
    *samples_out = static_cast<uint32_t>(done / align);
    return 0;
}

}  // namespace sources
