// Encoder control lists: every job of the list with all it holds, as a
// versioned text file of ours. Strings are percent-escaped, blocks hex.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>

#include "com/MessageText.h"
#include "vireosp/model/ControlListDialogs.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "win/Files.h"
#include "win/Prompt.h"

#include <outfile/Output.h>

namespace vireosp {

namespace {

using sources::job;

constexpr const char* kMagic = "Vireo Studio control list";
constexpr int kVersion = 1;
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr int kMaxJobs = 100000, kMaxClips = 10000;

// The settings block from its first stored field up to the pulldown list.
constexpr size_t kBlockStart = offsetof(sources::job_settings, start_timecode);
constexpr size_t kBlockEnd = offsetof(sources::job_settings, chapters);

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hex digits at s[at]; -1 when they are not.
int hex_byte(const std::string& s, size_t at) {
    if (at + 1 >= s.size()) return -1;
    const int hi = hex_digit(s[at]), lo = hex_digit(s[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

std::string escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c <= ' ' || c == '%' || c >= 127) {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        } else {
            out += char(c);
        }
    }
    return out.empty() ? "%" : out;  // "%" alone: the empty text
}

bool unescape(const std::string& s, std::string& out, size_t limit) {
    out.clear();
    if (s == "%") return true;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
        } else {
            const int v = hex_byte(s, i + 1);
            if (v < 0) return false;
            out += char(v);
            i += 2;
        }
        if (out.size() > limit) return false;
    }
    return true;
}

std::string hex(const void* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = static_cast<const uint8_t*>(p)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool unhex(const std::string& s, void* p, size_t n) {
    if (s.size() != 2 * n) return false;
    auto* out = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        const int v = hex_byte(s, 2 * i);
        if (v < 0) return false;
        out[i] = uint8_t(v);
    }
    return true;
}

struct reader {
    std::istringstream in;
    std::string key, value;
    bool next() {
        std::string line;
        if (!std::getline(in, line)) return false;
        const size_t space = line.find(' ');
        key = line.substr(0, space);
        value = space == std::string::npos ? std::string() : line.substr(space + 1);
        return true;
    }
    bool expect(const char* k) { return next() && key == k; }
    bool number(const char* k, int64_t lo, int64_t hi, int64_t& v) {
        if (!expect(k)) return false;
        char* end = nullptr;
        errno = 0;
        long long x = std::strtoll(value.c_str(), &end, 10);
        if (errno != 0 || end == value.c_str() || *end != '\0' || x < lo || x > hi) return false;
        v = x;
        return true;
    }
    bool text(const char* k, std::string& out, size_t limit) {
        return expect(k) && unescape(value, out, limit);
    }
};

template <class T>
bool read_int(reader& r, const char* k, T& field, int64_t lo, int64_t hi) {
    int64_t v = 0;
    if (!r.number(k, lo, hi, v)) return false;
    field = T(v);
    return true;
}

bool read_job(reader& r, job& j) {
    std::string s;
    int64_t v = 0;
    if (!r.text("title", j.title, 127) || !r.text("video", j.output_file, 4095) ||
        !r.text("video2", j.output_file2, 4095) || !r.text("vinfo", j.vaf_file, 4095) ||
        !r.text("audio", j.audio_file, 4095))
        return false;
    if (!read_int(r, "video_out", j.video_out, 0, 1) || !read_int(r, "vaf_out", j.vaf_out, 0, 1) ||
        !read_int(r, "audio_out", j.audio_out, 0, 1) || !r.number("frame_rate", 0, 8, v))
        return false;
    const int32_t rate = int32_t(v);
    if (!r.expect("settings") ||
        !unhex(r.value, reinterpret_cast<uint8_t*>(&j.settings) + kBlockStart,
               kBlockEnd - kBlockStart))
        return false;
    j.settings.frame_rate = rate;
    if (rate >= 1 && rate <= 5) sources::job_set_frame_rate(&j, rate);
    if (!r.number("pulldown", 0, sources::kMaxJobChapters, v)) return false;
    j.settings.chapter_count = int32_t(v);
    for (int32_t i = 0; i < j.settings.chapter_count; ++i)
        if (!r.expect("p") ||
            !unhex(r.value, &j.settings.chapters[i], sizeof j.settings.chapters[i]) ||
            !r.expect("f") ||
            !unhex(r.value, &j.settings.chapter_frames[i], sizeof j.settings.chapter_frames[i]))
            return false;
    if (!read_int(r, "flags", j.settings.flags, 0, 0xffffffffLL)) return false;
    sources::audio_settings& a = j.audio;
    sources::wave_format& f = a.output_format;
    // The packed format's fields are read through locals, never bound by reference.
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    if (!read_int(r, "audio_mode", a.audio_mode, 0, 3) ||
        !read_int(r, "audio_bitrate", a.audio_bitrate_index, 0, 9) ||
        !read_int(r, "stereo_mode", a.stereo_mode, 0, 3) ||
        !read_int(r, "crc", a.audio_crc, 0, 1) || !read_int(r, "channels", channels, 1, 2) ||
        !read_int(r, "rate", sample_rate, 0, 0xffffffffLL))
        return false;
    f.channels = channels;
    f.samples_per_sec = sample_rate;
    f.format_tag = 1;
    f.bits_per_sample = 16;
    f.block_align = uint16_t(f.channels * 2);
    f.avg_bytes_per_sec = f.samples_per_sec * f.block_align;
    if (!r.number("clips", 0, kMaxClips, v)) return false;
    const int64_t clips = v;
    int32_t total = 0;
    for (int64_t k = 0; k < clips; ++k) {
        auto* c = new sources::clip;
        sources::clip_init(c);
        sources::job_append_clip(&j, c);
        ++j.clip_count;
        if (!r.text("path", c->video_path, 4095) || !r.text("audio_path", c->audio_path, 4095) ||
            !read_int(r, "first", c->first_frame, 0, INT32_MAX) ||
            !read_int(r, "end", c->end_frame, c->first_frame, INT32_MAX) ||
            !read_int(r, "in", c->in_point, c->first_frame, c->end_frame) ||
            !read_int(r, "out", c->out_point, c->in_point, c->end_frame) ||
            !read_int(r, "offset_zero", c->no_audio_offset, 0, 1) ||
            !r.number("chapters", 0, sources::kMaxClipChapters, v))
            return false;
        const size_t slash = c->video_path.find_last_of('/');
        c->display_name = slash == std::string::npos ? 0 : slash + 1;
        c->chapter_count = int32_t(v);
        for (int32_t i = 0; i < c->chapter_count; ++i) {
            std::string name;
            int64_t frame = 0;
            if (!r.number("chapter", 0, INT32_MAX, frame) || !r.text("name", name, 27))
                return false;
            c->chapters[i].frame = uint32_t(frame);
            std::memset(c->chapters[i].name, 0, sizeof c->chapters[i].name);
            std::memcpy(c->chapters[i].name, name.data(), name.size());
        }
        c->start_frame = total;
        if (int64_t(total) + (c->out_point - c->in_point) > INT32_MAX) return false;
        total += c->out_point - c->in_point;
    }
    j.total_frames = total;
    return r.expect("end");
}

// The format with its "%s" conversions replaced by the texts in order, however long they are.
std::string with_texts(const std::string& format, std::initializer_list<std::string> texts) {
    std::string out;
    auto next = texts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%s") == 0 && next != texts.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Why a list cannot be opened, or nothing where it can be: it is read only when it is a
// regular file, which also keeps a FIFO from holding the program.
std::string open_refusal(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (st.st_size > off_t(kMaxFileBytes)) return "it is larger than a list can be";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

void cannot_open(const std::string& path, const std::string& why) {
    win::MsgBox(
        tr_text("Can't open ecl file.") + "\ncannot open " + com::DisplayPath(path) + ": " + why,
        win::vbExclamation);
}

}  // namespace

bool JobList::write_control_list(const std::string& path) {
    std::ostringstream out;
    out << kMagic << " " << kVersion << "\n";
    out << "jobs " << jobs_.size() << "\n";
    for (const job_ptr& jp : jobs_) {
        const job& j = *jp;
        out << "title " << escape(j.title) << "\nvideo " << escape(j.output_file) << "\nvideo2 "
            << escape(j.output_file2) << "\nvinfo " << escape(j.vaf_file) << "\naudio "
            << escape(j.audio_file) << "\n";
        out << "video_out " << j.video_out << "\nvaf_out " << j.vaf_out << "\naudio_out "
            << j.audio_out << "\nframe_rate " << j.settings.frame_rate << "\n";
        out << "settings "
            << hex(reinterpret_cast<const uint8_t*>(&j.settings) + kBlockStart,
                   kBlockEnd - kBlockStart)
            << "\n";
        const int32_t n = std::clamp(j.settings.chapter_count, 0, sources::kMaxJobChapters);
        out << "pulldown " << n << "\n";
        for (int32_t i = 0; i < n; ++i)
            out << "p " << hex(&j.settings.chapters[i], sizeof j.settings.chapters[i]) << "\nf "
                << hex(&j.settings.chapter_frames[i], sizeof j.settings.chapter_frames[i]) << "\n";
        out << "flags " << j.settings.flags << "\n";
        const sources::audio_settings& a = j.audio;
        out << "audio_mode " << a.audio_mode << "\naudio_bitrate " << a.audio_bitrate_index
            << "\nstereo_mode " << a.stereo_mode << "\ncrc " << a.audio_crc << "\nchannels "
            << a.output_format.channels << "\nrate " << a.output_format.samples_per_sec << "\n";
        out << "clips " << j.clip_count << "\n";
        for (const sources::clip* c = j.first_clip; c; c = c->next) {
            out << "path " << escape(c->video_path) << "\naudio_path " << escape(c->audio_path)
                << "\nfirst " << c->first_frame << "\nend " << c->end_frame << "\nin "
                << c->in_point << "\nout " << c->out_point << "\noffset_zero " << c->no_audio_offset
                << "\n";
            const int32_t cn = std::clamp(c->chapter_count, 0, sources::kMaxClipChapters);
            out << "chapters " << cn << "\n";
            for (int32_t i = 0; i < cn; ++i)
                out << "chapter " << c->chapters[i].frame << "\nname "
                    << escape(std::string(c->chapters[i].name, strnlen(c->chapters[i].name, 27)))
                    << "\n";
        }
        out << "end\n";
    }
    std::string error;
    if (!outfile::WriteWhole(path, out.str(), &error)) {
        win::MsgBox(tr_text("Can't save ecl file.") + "\n" + error, win::vbExclamation);
        return false;
    }
    file_name_ = path;
    set_modified(false);
    return true;
}

bool JobList::save_question(bool with_cancel) {
    while (modified_) {
        const std::string name =
            file_name_.empty() ? tr_text("noname") : com::DisplayPath(file_name_);
        const int answer =
            win::MsgBox(with_texts(tr_text("Save changes to '%s' ?"), {name}),
                        (with_cancel ? win::vbYesNoCancel : win::vbYesNo) | win::vbQuestion);
        if (answer == win::vbCancel) return false;
        if (answer != win::vbYes) return true;
        // A save that fails stops the command that asked, as Cancel does: the list stays.
        if (!file_name_.empty()) return write_control_list(file_name_);
        const std::string path = choose_control_list_to_save(file_name_);
        if (!path.empty()) return write_control_list(path);
    }
    return true;
}

bool JobList::read_control_list(const std::string& path) {
    std::string data;
    const std::string refused = open_refusal(path);
    if (!refused.empty() || !win::ReadFile(path, data) || data.size() > kMaxFileBytes) {
        cannot_open(path, refused.empty() ? "it cannot be read" : refused);
        return false;
    }
    reader r;
    r.in.str(data);
    std::string header = std::string(kMagic) + " " + std::to_string(kVersion);
    if (!r.next() || r.key + " " + r.value != header) {
        win::MsgBox(with_texts(tr_text("%s is not a ECL for %s."),
                               {com::DisplayPath(path), program_title()}),
                    win::vbExclamation);
        return false;
    }
    int64_t count = 0;
    std::vector<job_ptr> read;
    bool ok = r.number("jobs", 0, kMaxJobs, count);
    for (int64_t i = 0; ok && i < count; ++i) {
        job_ptr j = make_job();
        ok = read_job(r, *j);
        if (ok) read.push_back(std::move(j));
    }
    // A count smaller than the jobs that follow disagrees with them as a larger one does.
    for (std::string line; ok && std::getline(r.in, line);)
        ok = line.find_first_not_of(" \t\r") == std::string::npos;
    if (!ok) {
        cannot_open(path, "its jobs are not whole");
        return false;
    }
    // Rows the list held before are in no file or in another: the list is that file only when
    // it held none. Otherwise it keeps its name and is modified, so that nothing is lost
    // unasked and a later save does not put every row into the file that was read.
    const bool held_rows = !jobs_.empty(), adds = !read.empty();
    for (job_ptr& j : read) jobs_.push_back(std::move(j));
    if (held_rows) {
        if (adds) set_modified(true);
        return true;
    }
    file_name_ = path;
    set_modified(false);
    return true;
}

}  // namespace vireosp
