// The video information file: creation and appending by the pass that measures, mapping and
// checking for the later passes and the planning dialog, and the small record, mark and range
// operations. The file is outside input: every header value and record that the core or the
// planning relies on is checked before use, and no access leaves the mapped size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vireo/control/vinfo_state.h"
#include "vireo/core.h"
#include "vireo/params.h"
#include "vireo/text.h"

namespace vireo {
namespace {

vinfo_state g_state;

constexpr int64_t kMaxFileBytes = 0x7fffffff;
constexpr size_t kHeaderTextBytes = sizeof VINFO_HEADER_TEXT;  // with its NUL
const char* const kBadFile = "Invalid video information file or version mismatch";

int formatError(char* errbuf, const std::string& message, int code) {
    char system[256];
    textCopy(system, std::strerror(code), sizeof system);
    textFormat(errbuf, "*** %s ***\n%s\n[Windows error code:\t0x%x %d]", message.c_str(), system,
               static_cast<unsigned>(code), code);
    return -1;
}

int fail(char* errbuf, const char* text) {
    textCopy(errbuf, text);
    return -1;
}

bool mapped(const vinfo_state& s) {
    return s.open && s.header != nullptr;
}

// A NUL-terminated copy that always fits the 256-byte source name.
void copyName(char (&dst)[256], const char* src) {
    std::memset(dst, 0, sizeof dst);
    if (src != nullptr) std::strncpy(dst, src, sizeof dst - 1);
}

// The new file is written beside the old one under a fresh name and replaces it only when it
// is complete (vinfo_close), so a pass that fails leaves the old file whole; what cannot be
// replaced as it is (a pipe, a second link) is written in place.
int createFile(char* errbuf, vinfo_state& s, int* created) {
    s.out = std::make_unique<outfile::Output>();
    if (!s.out->Open(s.path)) {
        const int code = s.out->Errno();
        s.out.reset();
        return formatError(errbuf, "Could not create or open the file <" + s.path + ">", code);
    }
    const int fd = s.out->Fd();

    const vireo_params& p = core().params;
    auto h = std::make_unique<vinfo_header>();
    std::memset(h.get(), 0, sizeof *h);
    std::memset(h->text, 0x1A, sizeof h->text);
    std::memcpy(h->text, VINFO_HEADER_TEXT, kHeaderTextBytes);
    copyName(h->source_name, p.ve_vinfo_source_name);
    h->w = p.ve_w;
    h->h = p.ve_h;
    h->aspect_ratio = p.ve_aspect_ratio;
    h->frame_rate_idx = p.ve_frame_rate_idx;
    h->i32_pulldown = p.ve_i32_pulldown;
    h->gop_b_count = p.ve_gop_b_count;
    h->gop_p_count = p.ve_gop_p_count;
    h->gop_length = p.ve_gop_length;
    h->seq_header_interval = p.ve_seq_header_interval;
    h->minus_one = -1;
    h->range_start_tc = p.ve_range_start_tc;
    h->range_end_tc = p.ve_range_end_tc;
    h->plan_x1 = -1.0f;
    h->plan_x2 = -1.0f;
    h->intra_matrix_custom = p.ve_intra_matrix_custom;
    h->nonintra_matrix_custom = p.ve_nonintra_matrix_custom;
    std::memcpy(h->intra_matrix, p.ve_intra_matrix, sizeof h->intra_matrix);
    std::memcpy(h->nonintra_matrix, p.ve_nonintra_matrix, sizeof h->nonintra_matrix);
    std::memcpy(h->marks_a, p.ve_marks, sizeof h->marks_a);
    std::memcpy(h->marks_b, p.ve_marks, sizeof h->marks_b);

    if (!s.out->Write({reinterpret_cast<const char*>(h.get()), sizeof *h})) {
        const int code = s.out->Errno();
        s.out.reset();
        return formatError(errbuf, "Could not write information-file", code);
    }
    s.fd = fd;
    s.open = true;
    s.created = true;
    if (created != nullptr) *created = 1;
    return 0;
}

// The header values that become the core's parameters must pass the same checks as a
// parameter block, so a damaged file cannot make the set-up overrun its tables.
int checkHeader(char* errbuf, const vinfo_state& s) {
    const vinfo_header& h = *s.header;
    // A host may open the file before it sets its parameters: judge the header against the
    // defaults, keeping only the standard the core was given.
    auto v = std::make_unique<vireo_params>();
    vireo_params_default(v.get());
    v->ve_mpeg1 = core().params.ve_mpeg1;
    v->ve_w = h.w;
    v->ve_h = h.h;
    v->ve_frame_rate_idx = h.frame_rate_idx;
    v->ve_gop_p_count = h.gop_p_count;
    v->ve_gop_b_count = h.gop_b_count;
    v->ve_gop_length = h.gop_length;
    v->ve_seq_header_interval = h.seq_header_interval;
    v->ve_aspect_ratio = h.aspect_ratio;
    v->ve_intra_matrix_custom = h.intra_matrix_custom;
    v->ve_nonintra_matrix_custom = h.nonintra_matrix_custom;
    std::memcpy(v->ve_intra_matrix, h.intra_matrix, sizeof v->ve_intra_matrix);
    std::memcpy(v->ve_nonintra_matrix, h.nonintra_matrix, sizeof v->ve_nonintra_matrix);
    // Only the header's own values are judged here: the geometry is the recorded one, and the
    // output and audio words belong to the pass that opens the file.
    v->ve_dv_input = 0;
    // The rate is the opening pass's: take one that every picture size allows.
    v->ve_exec_mode = VE_EXEC_MODE_CBR;
    v->ve_CBR_brate_avg_idx = 200000;
    v->xe_exec_mode = XE_EXEC_MODE_ES;
    v->ae_audio_enable = 0;
    char reason[VIREO_ERRTEXT_MAX];
    reason[0] = '\0';
    if (validateParams(reason, *v, true) < 0) {
        textFormat(errbuf, "%s <%s>\n%s", kBadFile, s.path.c_str(), reason);
        return -1;
    }
    return 0;
}

int badRecord(char* errbuf, const vinfo_state& s, const char* what) {
    textFormat(errbuf, "Bad data <%s>%s\n", s.path.c_str(), what);
    return -1;
}

// The record check: totals into the header, complexity and activity into every record.
int scanRecords(char* errbuf, vinfo_state& s) {
    if (s.count == 0) {
        textFormat(errbuf, "Bad data frames=0<%s>\n", s.path.c_str());
        return -1;
    }
    int32_t typeCount[3] = {}, typeFields[3] = {}, fields = 0;
    uint32_t minKey = UINT32_MAX, maxKey = 0;
    // The records are the file itself: every one is checked before any is written, so a file
    // that fails the check is left as it was.
    std::vector<std::pair<float, float>> found(size_t(s.count), {0.0f, 0.0f});
    for (int32_t i = 0; i < s.count; ++i) {
        const vinfo_frame_record& r = s.records[i];
        // Values the planning uses as indices or divisors.
        if (r.picture_type < 1 || r.picture_type > 3) return badRecord(errbuf, s, " type");
        if (r.field_count < 1 || r.field_count > 3) return badRecord(errbuf, s, " fields");
        if (r.weight_level < 0 || r.weight_level >= kWeightLevels)
            return badRecord(errbuf, s, " level");
        if (!(r.lower_limit >= 0.0f && std::isfinite(r.lower_limit)) ||
            !(r.upper_limit >= 0.0f && std::isfinite(r.upper_limit)))
            return badRecord(errbuf, s, " limit");
        const int t = r.picture_type - 1;
        typeCount[t] += 1;
        typeFields[t] += r.field_count;
        fields += r.field_count;
        minKey = std::min(minKey, r.key);
        maxKey = std::max(maxKey, r.key);
        bool measured = false;
        for (const vinfo_measurement& m : r.measurements) {
            if (!(m.bytes > 0.0f)) continue;
            if (!(m.activity > 0.0f) || !std::isfinite(m.activity))
                return badRecord(errbuf, s, " act");
            const float complexity = m.quantiser * m.bytes;
            if (!(m.quantiser > 0.0f) || !std::isfinite(complexity))
                return badRecord(errbuf, s, " qsv");
            if (!measured) {
                found[size_t(i)] = {complexity, m.activity};
                measured = true;
            }
        }
        if (!measured) return badRecord(errbuf, s, "");
    }
    for (int32_t i = 0; i < s.count; ++i) {
        s.records[i].complexity = found[size_t(i)].first;
        s.records[i].activity = found[size_t(i)].second;
    }
    vinfo_header& h = *s.header;
    h.first_key = s.records[0].key;
    h.last_key = s.records[s.count - 1].key;
    h.min_key = minKey;
    h.max_key = maxKey;
    std::copy(typeCount, typeCount + 3, h.type_count);
    h.record_count = s.count;
    std::memset(h.zero3, 0, sizeof h.zero3);
    std::copy(typeFields, typeFields + 3, h.type_fields);
    h.fields = fields;
    std::memset(h.zero4, 0, sizeof h.zero4);
    s.scanned = true;
    return 0;
}

void takeParameters(const vinfo_header& h, vireo_params* params) {
    vireo_params& p = core().params;
    p.ve_w = h.w;
    p.ve_h = h.h;
    p.ve_aspect_ratio = h.aspect_ratio;
    p.ve_frame_rate_idx = h.frame_rate_idx;
    p.ve_i32_pulldown = h.i32_pulldown;
    p.ve_gop_p_count = h.gop_p_count;
    p.ve_gop_b_count = h.gop_b_count;
    p.ve_gop_length = h.gop_length;
    p.ve_seq_header_interval = h.seq_header_interval;
    std::memcpy(p.ve_marks, h.marks_a, sizeof p.ve_marks);
    p.ve_range_start_tc = h.range_start_tc;
    p.ve_range_end_tc = h.range_end_tc;
    p.ve_intra_matrix_custom = h.intra_matrix_custom;
    p.ve_nonintra_matrix_custom = h.nonintra_matrix_custom;
    std::memcpy(p.ve_intra_matrix, h.intra_matrix, sizeof p.ve_intra_matrix);
    std::memcpy(p.ve_nonintra_matrix, h.nonintra_matrix, sizeof p.ve_nonintra_matrix);
    p.ve_range_start_valid = 1;
    p.ve_range_end_valid = 1;
    if (params == nullptr) return;
    params->ve_range_start_valid = p.ve_range_start_valid;
    params->ve_range_end_valid = p.ve_range_end_valid;
    params->ve_range_start_tc = p.ve_range_start_tc;
    params->ve_range_end_tc = p.ve_range_end_tc;
    params->ve_gop_p_count = p.ve_gop_p_count;
    params->ve_gop_b_count = p.ve_gop_b_count;
    params->ve_gop_length = p.ve_gop_length;
    params->ve_seq_header_interval = p.ve_seq_header_interval;
    params->ve_VBV_buffer_size_idx = p.ve_VBV_buffer_size_idx;
    params->ve_aspect_ratio = p.ve_aspect_ratio;
    std::memcpy(params->ve_marks, p.ve_marks, sizeof params->ve_marks);
}

int openFile(char* errbuf, vinfo_state& s, vireo_params* params, int scan) {
    const int probe = ::open(s.path.c_str(), O_RDWR | O_CLOEXEC);
    if (probe < 0) return formatError(errbuf, "Could not open the file <" + s.path + ">", errno);
    ::close(probe);

    // From here every failure closes through a private buffer, so errbuf keeps the first reason.
    auto closed = [&](int result) {
        char discard[VIREO_ERRTEXT_MAX];
        vinfo_close(discard);
        return result;
    };
    const char* const kMapFailure = "Could not open or create the file";
    struct stat st {};
    if (::stat(s.path.c_str(), &st) != 0) return closed(formatError(errbuf, kMapFailure, errno));
    if (st.st_size < 1 || st.st_size > kMaxFileBytes)
        return closed(formatError(errbuf, kMapFailure, st.st_size < 1 ? EINVAL : EFBIG));
    std::string why;
    if (!s.map.open(s.path, why)) return closed(formatError(errbuf, kMapFailure, errno));
    // The size that counts is the mapped one: the file may have changed since the stat.
    if (s.map.size() < sizeof(vinfo_header) || s.map.size() > size_t(kMaxFileBytes) ||
        std::memcmp(s.map.data(), VINFO_HEADER_TEXT, kHeaderTextBytes) != 0)
        return closed(fail(errbuf, kBadFile));
    s.header = reinterpret_cast<vinfo_header*>(s.map.data());
    s.records = reinterpret_cast<vinfo_frame_record*>(s.map.data() + sizeof(vinfo_header));
    s.count =
        static_cast<int32_t>((s.map.size() - sizeof(vinfo_header)) / sizeof(vinfo_frame_record));
    if (checkHeader(errbuf, s) < 0) return closed(-1);
    if (scan && scanRecords(errbuf, s) < 0) return closed(-1);
    takeParameters(*s.header, params);
    s.open = true;
    return 0;
}

// While the file is being created the caller fills a cleared scratch record (one for each of
// the two look-ups) and appends it. True when that settled the request; otherwise *record is
// cleared for the look-up in the mapped records.
bool giveScratch(char* errbuf, vinfo_state& s, int which, vinfo_frame_record** record) {
    if (record == nullptr) {
        fail(errbuf, "No address for the frame record");
        return true;
    }
    if (s.open && s.created) {
        std::memset(&s.scratch[which], 0, sizeof s.scratch[which]);
        *record = &s.scratch[which];
        return true;
    }
    *record = nullptr;
    return false;
}

bool inRecords(const vinfo_state& s, int n) {
    return mapped(s) && n >= 0 && n < s.count;
}

int notInFile(char* errbuf, int n) {
    textFormat(errbuf, "Record %d is not in the video information file", n);
    return -1;
}

// Clamps a range of record indices to the records; false when nothing is left.
bool recordRange(const vinfo_state& s, int& start, int& end) {
    if (!mapped(s)) return false;
    start = std::max(start, 0);
    end = std::min(end, s.count);
    return start < end;
}

}  // namespace

vinfo_state& vinfo() {
    return g_state;
}

void vinfo_reset() {
    char discard[VIREO_ERRTEXT_MAX];
    vinfo_close(discard);
    vinfo_state& s = vinfo();
    s.created = false;
    s.path.clear();
}

}  // namespace vireo

using vireo::vinfo;
using vireo::vinfo_state;

extern "C" int vinfo_open(char* errbuf, vireo_params* params, const char* path, int create,
                          int* created, int scan) {
    vinfo_state& s = vinfo();
    // One file at a time: whatever the previous user left open is released first.
    char discard[VIREO_ERRTEXT_MAX];
    vinfo_close(discard);
    s.created = false;
    s.open = false;
    s.working = s.committed = vireo::vinfo_summary{};
    s.path = path != nullptr ? path : "";
    if (created != nullptr) *created = 0;
    return create ? vireo::createFile(errbuf, s, created)
                  : vireo::openFile(errbuf, s, params, scan);
}

extern "C" int vinfo_close(char* errbuf) {
    vinfo_state& s = vinfo();
    int result = 0;
    if (s.map.data() != nullptr) {
        s.map.flush();
        s.map.close();
    }
    if (s.out) {
        // A complete new file takes the old one's place.
        if (!s.out->Commit())
            result = vireo::formatError(errbuf, "Could not write information-file", s.out->Errno());
        s.out.reset();
        s.fd = -1;
    }
    s.open = false;
    s.scanned = false;
    s.header = nullptr;
    s.records = nullptr;
    s.count = 0;
    return result;
}

namespace vireo {
void vinfo_abandon() {
    vinfo_state& s = vinfo();
    if (s.out) {
        s.out->Abandon();
        s.out.reset();
        s.fd = -1;
    }
    char discard[VIREO_ERRTEXT_MAX];
    vinfo_close(discard);
}
}  // namespace vireo

extern "C" int vinfo_flush(char*) {
    vinfo_state& s = vinfo();
    if (s.map.data() != nullptr) s.map.flush();
    return 0;
}

extern "C" vinfo_header* vinfo_get_header(void) {
    return vinfo().header;
}

extern "C" int vinfo_record_count(void) {
    return vireo::mapped(vinfo()) ? vinfo().count : 0;
}

extern "C" int vinfo_get_record(char* errbuf, int n, vinfo_frame_record** record) {
    vinfo_state& s = vinfo();
    if (vireo::giveScratch(errbuf, s, 0, record)) return record != nullptr ? 0 : -1;
    if (!vireo::inRecords(s, n)) return vireo::notInFile(errbuf, n);
    *record = &s.records[n];
    return 0;
}

extern "C" int vinfo_find_record(char* errbuf, int frame_no, vinfo_frame_record** record) {
    vinfo_state& s = vinfo();
    if (vireo::giveScratch(errbuf, s, 1, record)) return record != nullptr ? 0 : -1;
    if (vireo::mapped(s) && s.count > 0 && frame_no >= 0) {
        // Coding order runs at most a few pictures away from display order.
        const int from = std::min(std::max(frame_no - 6, 0), s.count - 1);
        for (int i = from; i < s.count; ++i) {
            if (s.records[i].frame_number == frame_no) {
                *record = &s.records[i];
                return 0;
            }
        }
    }
    vireo::textFormat(errbuf, "Frame %d is not in the video information file", frame_no);
    return -1;
}

extern "C" int vinfo_append_record(char* errbuf, int, const vinfo_frame_record* record) {
    vinfo_state& s = vinfo();
    if (s.open && s.created && s.fd >= 0) {
        if (record == nullptr) return vireo::fail(errbuf, "vinfo_append_record: no record");
        if (!s.out->Write({reinterpret_cast<const char*>(record), sizeof *record}))
            return vireo::formatError(errbuf, "Could not write information-file", s.out->Errno());
        return 0;
    }
    if (vireo::mapped(s)) return 0;
    return vireo::fail(errbuf, "The video information file is not open");
}

extern "C" int vinfo_begin_pass(char*, const char* name) {
    vinfo_state& s = vinfo();
    if (!vireo::mapped(s)) return 0;
    vireo::copyName(s.header->source_name, name);
    for (int32_t i = 0; i < s.count; ++i) s.records[i].stream_pos = 0;
    return 0;
}

extern "C" int vinfo_frame_of_timecode(char* errbuf, uint32_t key) {
    vinfo_state& s = vinfo();
    if (!vireo::mapped(s) || s.count == 0)
        return vireo::fail(errbuf, "The video information file is not open");
    auto byte = [](uint32_t k, int shift) { return int(int8_t(uint8_t(k >> shift))); };
    const uint32_t k0 = s.header->first_key;
    // Always 30 pictures a second: the walk below corrects the estimate for other rates.
    int n = (((byte(key, 24) - byte(k0, 24)) * 60 + (byte(key, 16) - byte(k0, 16))) * 60 +
             (byte(key, 8) - byte(k0, 8))) *
                30 +
            (byte(key, 0) - byte(k0, 0));
    n = std::clamp(n, 0, s.count - 1);
    while (s.records[n].key < key && n < s.count - 1) ++n;
    while (s.records[n].key > key && n > 0) --n;
    return n;
}

extern "C" int vinfo_add_mark(char* errbuf, const char* name, int n) {
    vinfo_state& s = vinfo();
    if (!vireo::inRecords(s, n)) return vireo::notInFile(errbuf, n);
    vireo_mark* marks = s.header->marks_b;
    const uint32_t key = s.records[n].key;
    int slot = 0;
    while (slot < VIREO_MARKS && marks[slot].key != 0 && marks[slot].key < key) ++slot;
    if (slot == VIREO_MARKS) {
        // Full of smaller keys: the smallest goes.
        std::memmove(marks, marks + 1, (VIREO_MARKS - 1) * sizeof *marks);
        slot = VIREO_MARKS - 1;
    } else if (marks[slot].key > key && slot < VIREO_MARKS - 1) {
        // Make room; the entries up to the first empty slot move, the last one is lost.
        int last = slot + 1;
        while (last < VIREO_MARKS - 1 && marks[last].key != 0) ++last;
        std::memmove(marks + slot + 1, marks + slot, (last - slot) * sizeof *marks);
    }
    vireo_mark& m = marks[slot];
    m.key = key;
    std::memset(m.name, 0, sizeof m.name);
    if (name != nullptr) std::memcpy(m.name, name, std::min(std::strlen(name) + 1, sizeof m.name));
    return slot;
}

extern "C" int vinfo_remove_mark(char*, uint32_t key) {
    vinfo_state& s = vinfo();
    if (!vireo::mapped(s) || key == 0) return 0;
    vireo_mark* marks = s.header->marks_b;
    for (int i = 0; i < VIREO_MARKS; ++i) {
        if (marks[i].key != key) continue;
        std::memmove(marks + i, marks + i + 1, (VIREO_MARKS - 1 - i) * sizeof *marks);
        marks[VIREO_MARKS - 1].key = 0;
        break;
    }
    return 0;
}

extern "C" vireo_mark* vinfo_get_mark(char*, int i) {
    vinfo_state& s = vinfo();
    if (!vireo::mapped(s) || i < 0 || i >= VIREO_MARKS) return nullptr;
    vireo_mark* m = &s.header->marks_b[i];
    return m->key != 0 ? m : nullptr;
}

extern "C" int vinfo_set_range_rate(char* errbuf, int start, int end, double rate_a,
                                    double rate_b) {
    vinfo_state& s = vinfo();
    const double fps = vireo::frameRate(vireo::core().params.ve_frame_rate_idx);
    if (fps <= 0.0)
        return vireo::fail(errbuf, "The frame rate of the video information file is not valid");
    if (!vireo::recordRange(s, start, end)) return 0;
    const auto lower = static_cast<float>(rate_a * 0.0625 / fps);
    const auto upper = static_cast<float>(rate_b * 0.0625 / fps);
    for (int i = start; i < end; ++i) {
        s.records[i].lower_limit = lower;
        s.records[i].upper_limit = upper;
    }
    return 0;
}

extern "C" int vinfo_clear_range(char*, int start, int end) {
    vinfo_state& s = vinfo();
    if (!vireo::recordRange(s, start, end)) return 0;
    for (int i = start; i < end; ++i) {
        s.records[i].lower_limit = 0.0f;
        s.records[i].upper_limit = 0.0f;
        s.records[i].locked = 0;
    }
    return 0;
}

extern "C" int vinfo_lock_range(char*, int start, int end) {
    vinfo_state& s = vinfo();
    if (!vireo::recordRange(s, start, end)) return 0;
    for (int i = start; i < end; ++i) s.records[i].locked = 1;
    return 0;
}
