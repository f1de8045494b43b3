#include "vireosp/model/EncodingModes.h"

#include <algorithm>

#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"

namespace vireosp {

using sources::job;
namespace flag = sources::flag;

const std::vector<mode_info>& encoding_modes() {
    static const std::vector<mode_info> modes = {
        {1, "MPEG-2 (ES, One-pass CBR)", rate_layout::cbr, "MPEG-2 Video Files (*.%s)"},
        {2, "MPEG-2 (ES, Multipass CBR)", rate_layout::multipass_cbr, "MPEG-2 Video Files (*.%s)"},
        {4, "MPEG-2 (ES, One-pass VBR)", rate_layout::one_pass_vbr, "MPEG-2 Video Files (*.%s)"},
        {8, "MPEG-2 (ES, 1st pass of Multipass VBR)", rate_layout::vbr_analysis,
         "MPEG-2 Video Files (*.%s)"},
        {16, "MPEG-2 (ES, Multipass VBR)", rate_layout::multipass_vbr, "MPEG-2 Video Files (*.%s)"},
        {32, "MPEG-2 (PS : Video + Audio)", rate_layout::cbr, "MPEG-2 Program Streams (*.%s)"},
        {64, "MPEG-1 (ES)", rate_layout::cbr, "MPEG-1 Video Files (*.%s)"},
        {128, "MPEG-1 (SS : Video + Audio)", rate_layout::cbr, "MPEG-1 System Streams (*.%s)"},
        {256, "Super Video CD", rate_layout::cbr, "Super Video CD Files (*.%s)"},
        {512, "Video CD", rate_layout::cbr, "Video CD Files (*.%s)"},
    };
    return modes;
}

const char* mode_extension_key(uint32_t mode) {
    switch (mode) {
        case 32:
            return "programext";
        case 64:
            return "video1ext";
        case 128:
            return "systemext";
        case 256:
            return "svcdext";
        case 512:
            return "vcdext";
        default:
            return "video2ext";
    }
}

std::string extension_setting(const std::string& key) {
    const program_settings& s = settings();
    const std::pair<const char*, const std::string*> values[] = {
        {"video2ext", &s.video2ext},   {"video1ext", &s.video1ext}, {"audioext", &s.audioext},
        {"programext", &s.programext}, {"systemext", &s.systemext}, {"svcdext", &s.svcdext},
        {"vcdext", &s.vcdext},         {"vinfoext", &s.vinfoext}};
    for (const auto& [name, value] : values)
        if (key == name) return *value;
    return {};
}

std::string mode_extension(uint32_t mode) {
    return extension_setting(mode_extension_key(mode));
}

bool mode_multiplexed(uint32_t mode) {
    return mode == 32 || mode == 128 || mode == 256 || mode == 512;
}
bool mode_has_vinfo(uint32_t mode) {
    return mode != 64 && mode != 128 && mode != 512;
}
bool mode_multipass(uint32_t mode) {
    return mode == 2 || mode == 16;
}

bool vcd_selectable(const job& j) {
    const int32_t w = j.settings.source_width, h = j.settings.source_height,
                  code = j.settings.frame_rate;
    if (!(w == 352 || w == 704 || w == 720) || j.audio.output_format.channels != 2) return false;
    return (code == 4 && (h == 240 || h == 480)) || (code == 3 && (h == 288 || h == 576));
}

bool svcd_selectable(const job& j) {
    const int32_t h = j.settings.source_height, code = j.settings.frame_rate;
    return j.settings.source_width == 480 && ((code == 4 && h == 480) || (code == 3 && h == 576));
}

std::vector<std::string> mode_list_texts(const job& j, bool cd_entries) {
    std::vector<std::string> texts;
    for (const mode_info& m : encoding_modes())
        if (m.bit < 256) texts.push_back(tr_text(m.text));
    if (!cd_entries) return texts;
    const int32_t code = j.settings.frame_rate;
    const char* system = code == 4 ? " (NTSC)" : code == 3 ? " (PAL)" : nullptr;
    texts.push_back(system && svcd_selectable(j)
                        ? tr_text("Super Video CD") + system
                        : tr_text("!!! Super Video CD is not selectable !!!"));
    texts.push_back(system && vcd_selectable(j) ? tr_text("Video CD") + system
                                                : tr_text("!!! Video CD is not selectable !!!"));
    return texts;
}

namespace {

template <class T>
bool set(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

bool set_flag(uint32_t& flags, uint32_t bit, bool on) {
    return set(flags, on ? flags | bit : flags & ~bit);
}

// The audio format is packed: its rate is set by member, never through a reference.
bool set_sample_rate(sources::wave_format& f, uint32_t rate) {
    if (f.samples_per_sec == rate) return false;
    f.samples_per_sec = rate;
    return true;
}

}  // namespace

bool apply_vcd_preset(job& j) {
    sources::job_settings& s = j.settings;
    if (!vcd_selectable(j)) {
        s.video_type = 128;
        return true;
    }
    const bool ntsc = s.frame_rate == 4;
    bool changed = set_flag(s.flags, flag::kHalfWidth, s.source_width != 352);
    changed |= set_flag(s.flags, flag::kHalfHeight, s.source_height != (ntsc ? 240 : 288));
    changed |= set_flag(s.flags, flag::kDvdCompliant, false);
    changed |= set(s.cbr_bitrate, 1150);
    changed |= set(j.audio.stereo_mode, 1);
    changed |= set(j.audio.audio_bitrate_index, 6);
    changed |= set(j.audio.audio_crc, 0);
    changed |= set_sample_rate(j.audio.output_format, 44100);
    return changed;
}

bool apply_svcd_preset(job& j) {
    sources::job_settings& s = j.settings;
    if (!svcd_selectable(j)) {
        s.video_type = 32;
        return true;
    }
    bool changed = set_flag(s.flags, flag::kDvdCompliant, false);
    changed |= set_flag(s.flags, flag::kHalfWidth, false);
    changed |= set_flag(s.flags, flag::kHalfHeight, false);
    if (s.cbr_bitrate > 2460) changed |= set(s.cbr_bitrate, 2460);
    if (s.aspect_ratio != 2 && s.aspect_ratio != 3) changed |= set(s.aspect_ratio, 2);
    changed |= set(j.audio.audio_crc, 1);
    changed |= set_sample_rate(j.audio.output_format, 44100);
    return changed;
}

RateFields::RateFields(const job& j, bool svcd_mode) : svcd_(svcd_mode) {
    const sources::job_settings& s = j.settings;
    v_[int(rate_field::cbr)] = s.cbr_bitrate;
    v_[int(rate_field::q_factor)] = s.q_factor;
    v_[int(rate_field::opv_min)] = s.opv_bitrate_min;
    v_[int(rate_field::opv_max)] = s.opv_bitrate_max;
    v_[int(rate_field::vbr_avg)] = s.vbr_bitrate_avg;
    v_[int(rate_field::vbr_min)] = s.vbr_bitrate_min;
    v_[int(rate_field::vbr_max)] = s.vbr_bitrate_max;
    v_[int(rate_field::passes)] = s.vbr_pass;
    maximum_ = (s.flags & flag::kDvdCompliant) ? 9800 : 15000;
}

void RateFields::store(job& j) const {
    sources::job_settings& s = j.settings;
    s.cbr_bitrate = value(rate_field::cbr);
    s.q_factor = value(rate_field::q_factor);
    s.opv_bitrate_min = value(rate_field::opv_min);
    s.opv_bitrate_max = value(rate_field::opv_max);
    s.vbr_bitrate_avg = value(rate_field::vbr_avg);
    s.vbr_bitrate_min = value(rate_field::vbr_min);
    s.vbr_bitrate_max = value(rate_field::vbr_max);
    s.vbr_pass = value(rate_field::passes);
}

int32_t RateFields::value(rate_field f) const {
    return v_[int(f)];
}
int32_t& RateFields::ref(rate_field f) {
    return v_[int(f)];
}

std::string RateFields::maximum_text() const {
    return number_text(maximum_);
}

rate_range RateFields::range(rate_field f) const {
    switch (f) {
        case rate_field::cbr:
            return {500, maximum_};
        case rate_field::q_factor:
            return {1, 300};
        case rate_field::opv_min:
            return {0, value(rate_field::opv_max)};
        case rate_field::opv_max:
            return {std::max(value(rate_field::opv_min), 500), maximum_};
        case rate_field::vbr_avg:
            return {std::max(value(rate_field::vbr_min), 500), value(rate_field::vbr_max)};
        case rate_field::vbr_min:
            return {0, value(rate_field::vbr_avg)};
        case rate_field::vbr_max:
            return {value(rate_field::vbr_avg), maximum_};
        case rate_field::passes:
            return {1, 9};
    }
    return {0, 0};
}

bool RateFields::typed(rate_field f, int32_t v, std::string* shown) {
    int32_t stored = v;
    if (f == rate_field::cbr && svcd_) {
        stored = std::min(v, 2460);
    } else {
        const rate_range r = range(f);
        stored = std::clamp(v, r.low, std::max(r.low, r.high));
    }
    if (shown) *shown = number_text(stored);
    if (stored == value(f)) return false;
    ref(f) = stored;
    return true;
}

bool RateFields::arrow(rate_field f, int32_t position) {
    if (f == rate_field::cbr && svcd_ && position > 2460) return false;
    typed(f, position);
    return true;
}

void RateFields::set_maximum(bool dvd) {
    maximum_ = dvd ? 9800 : 15000;
    if (!dvd) return;
    for (rate_field f : {rate_field::cbr, rate_field::opv_min, rate_field::opv_max,
                         rate_field::vbr_avg, rate_field::vbr_min, rate_field::vbr_max})
        ref(f) = std::min(ref(f), 9800);
}

bool layout_multipass(rate_layout l) {
    return l == rate_layout::multipass_cbr || l == rate_layout::multipass_vbr;
}

std::vector<rate_field> rate_fields_shown(rate_layout l) {
    std::vector<rate_field> shown;
    switch (l) {
        case rate_layout::cbr:
        case rate_layout::multipass_cbr:
            shown = {rate_field::cbr};
            break;
        case rate_layout::one_pass_vbr:
            shown = {rate_field::q_factor, rate_field::opv_min, rate_field::opv_max};
            break;
        case rate_layout::vbr_analysis:
        case rate_layout::multipass_vbr:
            shown = {rate_field::vbr_avg, rate_field::vbr_min, rate_field::vbr_max};
            break;
    }
    if (layout_multipass(l)) shown.push_back(rate_field::passes);
    return shown;
}

}  // namespace vireosp
