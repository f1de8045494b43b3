/*
 * Handles the picture parameters of a job: filters, dither, quantiser character and their name.
 * They travel as a picture_params value, which read_picture_params and write_picture_params move
 * out of and into the job settings. A value can be filled from the built-in table by kind and
 * level, matched back to that table, or stored as a named preset under the product's registry key.
 * Built-in entries carry a kind and level, and 255 in both marks values that match none.
 */
#include "vireosp/model/PictureParams.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

namespace {

struct simple_entry {
    uint8_t q_char_f, h_filter, h_filter_idx, v_filter, v_filter_val, dither, dither_max;
};

// Ordered by kind, then by level, so an entry sits at kind * kSimpleLevels + level.
// identify_simple_setting relies on this when it turns an index back into the pair.
constexpr simple_entry kSimple[kSimpleKinds * kSimpleLevels] = {
    {24, 0, 8, 0, 2, 1, 8},  {20, 1, 8, 1, 2, 1, 8},  {16, 1, 8, 1, 4, 0, 8},
    {12, 1, 6, 1, 6, 0, 8},  {8, 1, 4, 1, 8, 0, 8},   {5, 0, 8, 1, 4, 1, 18},
    {4, 1, 8, 1, 8, 1, 18},  {3, 1, 8, 1, 12, 1, 12}, {2, 1, 6, 1, 16, 0, 12},
    {1, 1, 4, 1, 16, 0, 12}, {40, 0, 8, 0, 2, 1, 18}, {32, 1, 8, 0, 2, 1, 18},
    {24, 1, 8, 1, 4, 1, 12}, {16, 1, 6, 1, 6, 0, 12}, {8, 1, 4, 1, 8, 0, 12},
};

// The preset values in the store's order, with their defaults.
struct preset_value {
    const char* name;
    // A pointer to the member lets one loop read every value and another write them, so a new
    // stored value needs only a new row in the table.
    uint8_t picture_params::*field;
    // fallback is used when the store lacks the value; low and high bound what is accepted from
    // it.
    uint8_t fallback, low, high;
};
// kind, level and letterbox are not in the table, so presets do not store them and reading one
// leaves them as they were in p.
constexpr preset_value kPresetValues[] = {
    {"q_char_f", &picture_params::q_char_f, 16, 0, 64},
    {"progressive_frame", &picture_params::progressive, 0, 0, 1},
    {"ALS", &picture_params::als, 1, 0, 1},
    {"intra_dc_prec", &picture_params::dc_prec, 2, 0, 2},
    {"h_filter", &picture_params::h_filter, 0, 0, 1},
    {"h_filter_idx", &picture_params::h_filter_idx, 8, 2, 10},
    {"v_filter", &picture_params::v_filter, 1, 0, 1},
    {"v_filter_val", &picture_params::v_filter_val, 4, 1, 64},
    {"dither", &picture_params::dither, 0, 0, 1},
    {"dither_max", &picture_params::dither_max, 8, 1, 128},
};

// Levels count from 0 inside and from 1 in the name, so level 2 is shown as "(3)".
void name_entry(picture_params& p, int kind, int level) {
    p.kind = uint8_t(kind);
    p.level = uint8_t(level);
    p.set_name(tr_text(simple_kind_name(kind)) + " (" + std::to_string(level + 1) + ")");
}

void warn(const char* call, win::RegResult r) {
    win::MsgBox(std::string(call) + " : " + win::RegResultText(r), win::vbExclamation);
}

// With create false a missing key is just a failed result, so looking for presets never adds keys
// to the registry.
win::RegResult open_presets(win::RegKey& key, bool create) {
    win::RegKey product;
    win::RegResult r = open_product_key(product, create);
    if (r != win::RegResult::Success) return r;
    return create ? product.CreateSubKey("pict_params", key)
                  : product.OpenSubKey("pict_params", key);
}

}  // namespace

// Stops at the end of the array even if no zero byte is found.
std::string picture_params::name_text() const {
    return std::string(name, strnlen(name, sizeof name));
}

void picture_params::set_name(const std::string& text) {
    const std::string cut = utf8_prefix(text, sizeof name - 1);
    // Clears the whole array first, so nothing of a longer old name is left behind the new one;
    // write_picture_params copies these bytes as well.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, cut.data(), cut.size());
}

bool picture_params::same_values(const picture_params& o) const {
    // Compares the bytes from kind to the end of the struct, so two sets that differ only in name
    // are equal. This needs name to stay ahead of kind and the rest to have no padding, whose
    // bytes could differ for equal values. A field added after kind is compared without further
    // work.
    return std::memcmp(&kind, &o.kind, sizeof *this - offsetof(picture_params, kind)) == 0;
}

picture_params read_picture_params(const sources::job_settings& s) {
    picture_params p;
    // This copy is sized by name and the one in write_picture_params by user_text, so the two
    // arrays must keep the same size.
    std::memcpy(p.name, s.user_text, sizeof p.name);
    // user_text may fill its array without a closing zero, so the last byte is forced to one.
    p.name[sizeof p.name - 1] = 0;
    p.kind = s.pict_type;
    p.level = s.pict_level;
    p.q_char_f = s.q_char_f;
    p.progressive = s.progressive;
    p.als = s.alternate_scan;
    p.dc_prec = s.intra_dc_precision;
    p.h_filter = s.h_filter;
    p.h_filter_idx = s.h_filter_idx;
    p.v_filter = s.v_filter;
    p.v_filter_val = s.v_filter_val;
    p.dither = s.dither;
    p.dither_max = s.dither_max;
    p.letterbox = s.letterbox_hint;
    return p;
}

void write_picture_params(const picture_params& p, sources::job_settings& s) {
    std::memcpy(s.user_text, p.name, sizeof s.user_text);
    s.pict_type = p.kind;
    s.pict_level = p.level;
    s.q_char_f = p.q_char_f;
    s.progressive = p.progressive;
    s.alternate_scan = p.als;
    s.intra_dc_precision = p.dc_prec;
    s.h_filter = p.h_filter;
    s.h_filter_idx = p.h_filter_idx;
    s.v_filter = p.v_filter;
    s.v_filter_val = p.v_filter_val;
    s.dither = p.dither;
    s.dither_max = p.dither_max;
    s.letterbox_hint = p.letterbox;
}

const char* simple_kind_name(int kind) {
    static const char* const kNames[kSimpleKinds] = {"Nature", "CG", "Animation"};
    return kind >= 0 && kind < kSimpleKinds ? kNames[kind] : "";
}

// Sets the filters, dither, q_char_f and name of one table entry and keeps progressive, als,
// dc_prec and letterbox. A kind or level out of range changes nothing.
void apply_simple_setting(picture_params& p, int kind, int level) {
    if (kind < 0 || kind >= kSimpleKinds || level < 0 || level >= kSimpleLevels) return;
    const simple_entry& e = kSimple[kind * kSimpleLevels + level];
    p.q_char_f = e.q_char_f;
    p.h_filter = e.h_filter;
    p.h_filter_idx = e.h_filter_idx;
    p.v_filter = e.v_filter;
    p.v_filter_val = e.v_filter_val;
    p.dither = e.dither;
    p.dither_max = e.dither_max;
    name_entry(p, kind, level);
}

// Looks for the table entry that p's values amount to and, when it finds one, sets kind, level and
// name to it. Otherwise the result tells whether q_char_f at least occurs in the table.
identified identify_simple_setting(picture_params& p) {
    bool any = false;
    for (int n = 0; n < kSimpleKinds * kSimpleLevels; ++n) {
        const simple_entry& e = kSimple[n];
        // The same q_char_f can occur under two kinds, 24 in the first and thirteenth entries for
        // example, so a mismatch further down goes on searching.
        if (e.q_char_f != p.q_char_f) continue;
        any = true;
        if (e.dither != p.dither || e.v_filter != p.v_filter || e.h_filter != p.h_filter) continue;
        // A strength counts only while its switch is on: with h_filter off, any h_filter_idx
        // matches.
        if ((p.dither && e.dither_max != p.dither_max) ||
            (p.v_filter && e.v_filter_val != p.v_filter_val) ||
            (p.h_filter && e.h_filter_idx != p.h_filter_idx))
            continue;
        name_entry(p, n / kSimpleLevels, n % kSimpleLevels);
        return identified::entry;
    }
    p.kind = p.level = 255;
    // The name is kept when q_char_f is not in the table at all, and cleared when only the other
    // values fail to match.
    if (!any) return identified::no_q_char_f;
    p.set_name("");
    return identified::no_match;
}

std::vector<std::string> picture_preset_names() {
    std::vector<std::string> stored, names;
    win::RegKey key;
    // If the key cannot be opened the list is simply empty; no message is shown.
    if (open_presets(key, false) != win::RegResult::Success) return names;
    key.EnumSubKeys(stored);
    // Key names are turned back into preset names by RegKeyNameText, the counterpart of the
    // RegKeyName used when a preset is opened.
    for (const std::string& s : stored) names.push_back(win::RegKeyNameText(s));
    return names;
}

bool picture_preset_exists(const std::string& name) {
    win::RegKey key, preset;
    return open_presets(key, false) == win::RegResult::Success &&
           key.OpenSubKey(win::RegKeyName(name), preset) == win::RegResult::Success;
}

// p is changed only once the preset's key is open, so a false return leaves it as it was.
bool picture_preset_read(const std::string& name, picture_params& p) {
    win::RegKey key, preset;
    if (open_presets(key, false) != win::RegResult::Success ||
        key.OpenSubKey(win::RegKeyName(name), preset) != win::RegResult::Success)
        return false;
    p.set_name(name);
    for (const preset_value& v : kPresetValues) {
        // A value that is missing takes its fallback instead of failing the read. Clamping comes
        // before the cast to 8 bits: 300 for q_char_f becomes 64, where the cast alone would give
        // 44.
        uint32_t value = 0;
        // The store is outside input: a value out of its range is brought into it.
        p.*v.field = preset.QueryDWord(v.name, value) == win::RegResult::Success
                         ? uint8_t(std::clamp<uint32_t>(value, v.low, v.high))
                         : v.fallback;
    }
    return true;
}

// Writing to an existing name replaces its values. False means that the key could not be created;
// a single value that fails is reported and the loop carries on with the next.
bool picture_preset_write(const std::string& name, const picture_params& p) {
    win::RegKey key, preset;
    win::RegResult r = open_presets(key, true);
    if (r == win::RegResult::Success) r = key.CreateSubKey(win::RegKeyName(name), preset);
    if (r != win::RegResult::Success) {
        warn("RegCreateKeyEx", r);
        return false;
    }
    for (const preset_value& v : kPresetValues) {
        r = preset.SetDWord(v.name, p.*v.field);
        if (r != win::RegResult::Success) warn("RegSetValueEx", r);
    }
    return true;
}

bool picture_preset_delete(const std::string& name) {
    win::RegKey key;
    win::RegResult r = open_presets(key, true);
    // Removes the preset's key with everything below it. A failure to open the store is reported
    // through the same message.
    if (r == win::RegResult::Success) r = key.DeleteSubKeyTree(win::RegKeyName(name));
    if (r != win::RegResult::Success) warn("RegDeleteKey", r);
    return r == win::RegResult::Success;
}

}  // namespace vireosp
