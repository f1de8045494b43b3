// A job's picture-parameter set: the ten parameters that shape the picture
// before and during quantisation, the simple setting (kind and level) that
// produced them, and the named presets kept under the product key's
// pict_params\ key (one subkey per preset, ten 32-bit values). Store
// failures are shown in a warning box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"

namespace vireosp {

// The 48-byte set, in its stored order.
struct picture_params {
    char name[32] = {};
    uint8_t kind = 0;   // 0 natural, 1 computer graphics, 2 animation, 3 preset, 255 none
    uint8_t level = 2;  // 0 "Easy" .. 4 "Difficult", 255 none
    uint8_t q_char_f = 16, progressive = 0, als = 1, dc_prec = 2, h_filter = 1, h_filter_idx = 8,
            v_filter = 1, v_filter_val = 4, dither = 0, dither_max = 8, letterbox = 0;
    uint8_t reserved[3] = {};

    std::string name_text() const;
    // Cut to 31 bytes on a character boundary.
    void set_name(const std::string& text);
    // Bytes 32 to 47: everything but the name.
    bool same_values(const picture_params& o) const;
};
static_assert(sizeof(picture_params) == 48);

picture_params read_picture_params(const sources::job_settings& s);
void write_picture_params(const picture_params& p, sources::job_settings& s);

inline constexpr int kSimpleKinds = 3, kSimpleLevels = 5;
// The English name of a simple-setting kind 0..2.
const char* simple_kind_name(int kind);
// Kind and level with the entry's seven values and the name "Nature (3)".
void apply_simple_setting(picture_params& p, int kind, int level);

enum class identified { entry, no_q_char_f, no_match };
// Finds the simple setting whose values the set holds (a switched-off
// filter's strength does not count) and takes its kind, level and name;
// otherwise kind and level become 255 and, where entries share the set's
// q_char_f but none matches, the name is emptied.
identified identify_simple_setting(picture_params& p);

// The presets' names in the store's order.
std::vector<std::string> picture_preset_names();
bool picture_preset_exists(const std::string& name);
// Takes the name and the ten values (the defaults for missing ones); false
// when there is no such preset.
bool picture_preset_read(const std::string& name, picture_params& p);
// Creates or opens the preset's key and writes the ten values; false when
// the key cannot be made (shown as "RegCreateKeyEx : %s"); a value that
// cannot be written is shown and the writing goes on.
bool picture_preset_write(const std::string& name, const picture_params& p);
bool picture_preset_delete(const std::string& name);

}  // namespace vireosp
