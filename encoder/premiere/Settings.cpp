/*
 * Moves the encoder's settings between the fixed-size record that the host stores, the job that
 * the encoder runs, and the user's registry values. A stored block comes in through
 * settings_accept, which checks its size and stamp and has settings_sanitize bound its counts and
 * end its strings; settings_defaults makes a new one. record_to_job and job_to_record then carry
 * the fields across, and both must be kept in step when a field is added. The extensions and two
 * switches live in the registry under the product key and take no part in the record.
 */
#include "vireo/premiere/Settings.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "vireo/vireo.h"
#include "win/Registry.h"

namespace vireo_premiere {

namespace {

// Writes over the last byte, so a text that fills the whole array loses its final character but
// cannot be read past its end.
template <size_t N>
void terminate(char (&text)[N]) {
    text[N - 1] = '\0';
}

// Cuts the text to N - 1 bytes and zeroes the rest: with N = 8, a name of ten bytes keeps seven
// and its terminator.
template <size_t N>
void copy_name(char (&dst)[N], const std::string& src) {
    std::memset(dst, 0, N);
    std::memcpy(dst, src.data(), std::min(src.size(), N - 1));
}

// Mirror of picture_to_job: a field added to one belongs in the other, or it is lost on the way
// back. The assertion guards the raw copy of the name against a size changed on one side.
void picture_from_job(const sources::job_settings& j, picture_params& p) {
    static_assert(sizeof p.name == sizeof j.user_text);
    std::memcpy(p.name, j.user_text, sizeof p.name);
    p.kind = j.pict_type, p.level = j.pict_level, p.q_char_f = j.q_char_f;
    p.progressive = j.progressive, p.alternate_scan = j.alternate_scan;
    p.intra_dc_precision = j.intra_dc_precision, p.h_filter = j.h_filter;
    p.h_filter_idx = j.h_filter_idx, p.v_filter = j.v_filter, p.v_filter_val = j.v_filter_val;
    p.dither = j.dither, p.dither_max = j.dither_max, p.letterbox_hint = j.letterbox_hint;
}

void picture_to_job(const picture_params& p, sources::job_settings& j) {
    std::memcpy(j.user_text, p.name, sizeof p.name);
    // The record's name may come without a terminator, so the job's copy is ended here.
    j.user_text[sizeof j.user_text - 1] = '\0';
    j.pict_type = p.kind, j.pict_level = p.level, j.q_char_f = p.q_char_f;
    j.progressive = p.progressive, j.alternate_scan = p.alternate_scan;
    j.intra_dc_precision = p.intra_dc_precision, j.h_filter = p.h_filter;
    j.h_filter_idx = p.h_filter_idx, j.v_filter = p.v_filter, j.v_filter_val = p.v_filter_val;
    j.dither = p.dither, j.dither_max = p.dither_max, j.letterbox_hint = p.letterbox_hint;
}

}  // namespace

// Clears the record first, so the counts and names not mentioned below start at zero or empty. The
// matrices and picture values are taken from the encoder's own settings_init, which keeps the two
// sets of defaults from drifting apart.
void settings_defaults(settings_record& s) {
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    auto program = std::make_unique<sources::job_settings>();
    sources::settings_init(program.get());
    s.stamp = kStamp;
    s.start_timecode = VIREO_KEY(1, 0, 0, 0);
    s.timecode_rate = 2;
    s.mode = sources::mode::kCbr;
    s.cbr_rate = 6000, s.opv_quality = 60, s.opv_rate1 = 2000, s.opv_rate2 = 9000;
    s.vbr_average = 6000, s.vbr_minimum = 2000, s.vbr_maximum = 9000;
    s.bit_allocation = 30, s.passes = 3, s.aspect_ratio = 2, s.offset_line = 1;
    // Small numbers packed beside the flags: 1 at bit 0, 15 from bit 8, 5 from bit 12 and 3 from
    // bit 15 make 0x1DF01, before the end-code flag is added.
    s.options = 1u | 15u << 8 | 5u << 12 | 3u << 15 | sources::flag::kSequenceEndcode;
    s.packet_size = 2048;
    s.reserved = 1;
    // qmat_value holds both matrices in a row, the intra one in the first 64 bytes and the
    // non-intra one in the next 64.
    std::memcpy(s.intra_matrix, program->qmat_value, 64);
    std::memcpy(s.nonintra_matrix, program->qmat_value + 64, 64);
    picture_from_job(*program, s.picture);
    s.audio_kind = 0, s.audio_rate_index = 7, s.audio_mode = 2, s.audio_crc = 1;
    s.vinfo_output = 1;
}

// Bounds the values used as counts or indexes, since a negative or too large one would lead
// outside the arrays, and ends each string. Numbers such as the bit rates are not checked here.
void settings_sanitize(settings_record& s) {
    s.pulldown_count = std::clamp(s.pulldown_count, 0, kPulldownEntries);
    s.picture_change_count = std::clamp(s.picture_change_count, 0, kPictureChanges);
    s.audio_rate_index = std::clamp(s.audio_rate_index, 0, 9);
    terminate(s.matrix_name);
    terminate(s.picture.name);
    for (picture_change& c : s.picture_changes) terminate(c.params.name);
    terminate(s.video_name), terminate(s.video_name2), terminate(s.vinfo_name);
    terminate(s.audio_name);
}

// Refuses a null block, a wrong size or a foreign stamp, and leaves `s` untouched in those cases.
bool settings_accept(settings_record& s, const void* block, int64_t bytes) {
    if (block == nullptr || bytes != int64_t(sizeof s)) return false;
    uint32_t stamp;
    // Copied rather than read through a cast, so the block needs no alignment. The stamp must stay
    // the first field of the record for this to work.
    std::memcpy(&stamp, block, 4);
    if (stamp != kStamp) return false;
    std::memcpy(static_cast<void*>(&s), block, sizeof s);
    settings_sanitize(s);
    return true;
}

// Rates other than 0 and 1 count as 30, the one case where the drop-frame flag is looked at.
timecode_pair timecode_pair_of(const settings_record& s) {
    switch (s.timecode_rate) {
        case 0:
            return {sources::frames_to_tc_24, sources::tc_to_frames_24};
        case 1:
            return {sources::frames_to_tc_25, sources::tc_to_frames_25};
        default:
            if (s.options & sources::flag::kDropFrame)
                return {sources::frames_to_tc_30_drop, sources::tc_to_frames_30_drop};
            return {sources::frames_to_tc_30, sources::tc_to_frames_30};
    }
}

// Reads the extensions and writes the default for any value that cannot be read, so later runs
// find it in the registry. If the key cannot be opened or made, the defaults are returned and
// `error` is set.
extensions read_extensions(std::string* error) {
    extensions e;
    win::RegKey key;
    win::RegResult r = win::RegKey::Create(win::Hive::CurrentUser, kProductKey, key);
    if (r != win::RegResult::Success) {
        if (error) *error = "RegCreateKeyEx : " + win::RegResultText(r);
        return e;
    }
    for (const auto& [name, field] : kExtensionValues) {
        std::string text;
        if (key.QueryString(name, text) == win::RegResult::Success) {
            // Kept to seven characters, the same limit write_extensions applies.
            e.*field = text.substr(0, 7);
            continue;
        }
        // A failed write does not end the loop: the default stays in use, and `error` holds the
        // last failure.
        r = key.SetString(name, e.*field);
        if (r != win::RegResult::Success && error)
            *error = "RegSetValueEx : " + win::RegResultText(r);
    }
    return e;
}

// A name that is not in the table gives an empty string.
std::string extension_of(const extensions& e, const std::string& name) {
    for (const auto& [value_name, field] : kExtensionValues)
        if (name == value_name) return e.*field;
    return {};
}

// Stops at the first failure; values written before it stay written.
bool write_extensions(const extensions& e, std::string* error) {
    win::RegKey key;
    win::RegResult r = win::RegKey::Create(win::Hive::CurrentUser, kProductKey, key);
    if (r != win::RegResult::Success) {
        if (error) *error = "RegCreateKeyEx : " + win::RegResultText(r);
        return false;
    }
    for (const auto& [name, field] : kExtensionValues) {
        r = key.SetString(name, (e.*field).substr(0, 7));
        if (r != win::RegResult::Success) {
            if (error) *error = "RegSetValueEx : " + win::RegResultText(r);
            return false;
        }
    }
    return true;
}

namespace {
// A key that cannot be opened counts as a value of 0, so callers must treat 0 as "not set".
uint32_t product_dword(const char* name) {
    win::RegKey key;
    uint32_t v = 0;
    if (win::RegKey::Open(win::Hive::CurrentUser, kProductKey, key) == win::RegResult::Success)
        key.QueryDWord(name, v);
    return v;
}
}  // namespace

// Only a stored 1 gives one processor; a missing value or any other number gives two.
int processor_count() {
    return product_dword("cpu") == 1 ? 1 : 2;
}

bool show_performance() {
    return product_dword("showperf") != 0;
}

void set_timecode_rate(sources::job& j, int32_t rate) {
    // The job chooses by its drop-frame bit; only 29.97/30 has a drop-frame form.
    auto s = std::make_unique<settings_record>();
    // Asks timecode_pair_of twice, without and with the drop-frame flag, using a scratch record.
    // At rates 0 and 1 both answers are the same pair, so the job's bit makes no difference there.
    s->timecode_rate = rate;
    s->options = 0;
    const timecode_pair plain = timecode_pair_of(*s);
    s->options = sources::flag::kDropFrame;
    const timecode_pair drop = timecode_pair_of(*s);
    j.frames_to_tc = plain.to_tc, j.tc_to_frames = plain.to_frames;
    j.frames_to_tc_drop = drop.to_tc, j.tc_to_frames_drop = drop.to_frames;
}

// Expects a sanitized record: the file names at the end are read up to their terminator, which is
// not checked here.
void record_to_job(const settings_record& s, sources::job& j) {
    sources::job_settings& o = j.settings;
    o.start_timecode = s.start_timecode;
    o.tc_ref_offset = 0;  // the record holds no pending start timecode
    o.tc_ref_frame = uint32_t(s.reference_frame);
    o.video_type = s.mode;
    o.cbr_bitrate = s.cbr_rate, o.q_factor = s.opv_quality;
    o.opv_bitrate_min = s.opv_rate1, o.opv_bitrate_max = s.opv_rate2;
    o.vbr_bitrate_avg = s.vbr_average, o.vbr_bitrate_min = s.vbr_minimum;
    o.vbr_bitrate_max = s.vbr_maximum, o.vbr_exponent = s.bit_allocation;
    o.vbr_pass = s.passes, o.aspect_ratio = s.aspect_ratio, o.offset_line = s.offset_line;
    // The record keeps this flag at kUsccBit, the job at kUscc. Both bits are cleared before the
    // job's is set, so a stray bit in the job's position cannot pass for the flag.
    o.flags = (s.options & ~(kUsccBit | sources::flag::kColorDescription | sources::flag::kUscc |
                             sources::flag::kKeepBit)) |
              (s.options & kUsccBit ? sources::flag::kUscc : 0);
    o.packet_size = s.packet_size;
    o.qmat_index = s.custom_matrices;
    std::memcpy(o.qmat_name, s.matrix_name, sizeof o.qmat_name);
    o.qmat_name[sizeof o.qmat_name - 1] = '\0';
    std::memcpy(o.qmat_value, s.intra_matrix, 64);
    std::memcpy(o.qmat_value + 64, s.nonintra_matrix, 64);
    picture_to_job(s.picture, o);
    // Clamped again, as the count bounds the writes into the job's arrays.
    const int32_t count = std::clamp(s.pulldown_count, 0, kPulldownEntries);
    o.chapter_count = count;
    for (int32_t i = 0; i < count; ++i) {
        sources::job_chapter& c = o.chapters[i];
        c.first_key = s.pulldown[i].first_tc, c.second_key = s.pulldown[i].second_tc;
        // The signed values travel as bytes: -1 becomes 255 here, and the int8_t cast in
        // job_to_record makes it -1 again.
        c.parity = uint8_t(s.pulldown[i].values[0]),
        c.parity_copy = uint8_t(s.pulldown[i].values[1]);
        c.kind = uint8_t(s.pulldown[i].values[2]), c.state = uint8_t(s.pulldown[i].values[3]);
        o.chapter_frames[i].first = uint32_t(s.pulldown_frame_list[i].first);
        o.chapter_frames[i].second = uint32_t(s.pulldown_frame_list[i].second);
    }
    set_timecode_rate(j, s.timecode_rate);
    sources::audio_settings& a = j.audio;
    a.audio_mode = s.audio_kind, a.audio_bitrate_index = s.audio_rate_index;
    a.stereo_mode = s.audio_mode, a.audio_crc = s.audio_crc;
    a.output_format.samples_per_sec = uint32_t(s.audio_sample_rate);
    j.vaf_out = s.vinfo_output;
    j.output_file = s.video_name, j.output_file2 = s.video_name2;
    j.vaf_file = s.vinfo_name, j.audio_file = s.audio_name;
}

// Writes over an existing record: stamp, timecode_rate, audio_sample_rate and picture_changes are
// not set here and keep what `s` held, so pass a record that is already filled.
void job_to_record(const sources::job& j, settings_record& s) {
    const sources::job_settings& o = j.settings;
    s.start_timecode = o.start_timecode;
    s.reference_frame = int32_t(o.tc_ref_frame);
    s.mode = o.video_type;
    s.cbr_rate = o.cbr_bitrate, s.opv_quality = o.q_factor;
    s.opv_rate1 = o.opv_bitrate_min, s.opv_rate2 = o.opv_bitrate_max;
    s.vbr_average = o.vbr_bitrate_avg, s.vbr_minimum = o.vbr_bitrate_min;
    s.vbr_maximum = o.vbr_bitrate_max, s.bit_allocation = o.vbr_exponent;
    s.passes = o.vbr_pass, s.aspect_ratio = o.aspect_ratio, s.offset_line = o.offset_line;
    s.options = (o.flags & ~(kUsccBit | sources::flag::kUscc | sources::flag::kKeepBit)) |
                (o.flags & sources::flag::kUscc ? kUsccBit : 0);
    s.packet_size = o.packet_size;
    s.custom_matrices = o.qmat_index;
    std::memcpy(s.matrix_name, o.qmat_name, sizeof s.matrix_name);
    std::memcpy(s.intra_matrix, o.qmat_value, 64);
    std::memcpy(s.nonintra_matrix, o.qmat_value + 64, 64);
    picture_from_job(o, s.picture);
    const int32_t count = std::clamp(o.chapter_count, 0, kPulldownEntries);
    s.pulldown_count = count;
    for (int32_t i = 0; i < count; ++i) {
        const sources::job_chapter& c = o.chapters[i];
        s.pulldown[i] = {c.first_key,
                         c.second_key,
                         {int8_t(c.parity), int8_t(c.parity_copy), int8_t(c.kind), int8_t(c.state)},
                         {}};
        s.pulldown_frame_list[i] = {int32_t(o.chapter_frames[i].first),
                                    int32_t(o.chapter_frames[i].second)};
    }
    // Blanks the entry after the last one in use, so an old one does not follow the list directly.
    // A full list has no such entry.
    if (count < kPulldownEntries) s.pulldown[count] = {};
    s.audio_kind = j.audio.audio_mode, s.audio_rate_index = j.audio.audio_bitrate_index;
    s.audio_mode = j.audio.stereo_mode, s.audio_crc = j.audio.audio_crc;
    s.vinfo_output = j.vaf_out;
    copy_name(s.video_name, j.output_file), copy_name(s.video_name2, j.output_file2);
    copy_name(s.vinfo_name, j.vaf_file), copy_name(s.audio_name, j.audio_file);
    // Comes last because the raw copies above may leave a name without its end or an index out of
    // range.
    settings_sanitize(s);
}

}  // namespace vireo_premiere
