// What the settings dialogs share about the ten encoding modes: the mode
// table and list texts, which modes a source allows (Video CD, Super Video
// CD) with the presets they impose, and the rate fields' limits and coupling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"

namespace vireosp {

enum class rate_layout { cbr, multipass_cbr, one_pass_vbr, vbr_analysis, multipass_vbr };

struct mode_info {
    uint32_t bit;
    const char* text;
    rate_layout layout;
    const char* filter;  // save-dialog filter text, "%s" the extension
};
// The ten modes in bit order (list position p is mode 1 << p).
const std::vector<mode_info>& encoding_modes();
// The name of a mode's extension setting ("video2ext", "programext", ...).
const char* mode_extension_key(uint32_t mode);
// The program's extension setting of that name; empty for another name.
std::string extension_setting(const std::string& key);
// The extension setting's value for a mode.
std::string mode_extension(uint32_t mode);

bool mode_multiplexed(uint32_t mode);  // 32, 128, 256, 512
bool mode_has_vinfo(uint32_t mode);    // all but 64, 128, 512
bool mode_multipass(uint32_t mode);    // 2, 16

bool vcd_selectable(const sources::job& j);
bool svcd_selectable(const sources::job& j);
// The Mode list: the eight fixed entries, then Video CD and Super Video CD as
// the source allows them (cd_entries), in bit order.
std::vector<std::string> mode_list_texts(const sources::job& j, bool cd_entries);

// The presets; true when anything changed. A source that does not allow the
// mode moves the job to 128 (Video CD) or 32 (Super Video CD).
bool apply_vcd_preset(sources::job& j);
bool apply_svcd_preset(sources::job& j);

enum class rate_field { cbr, q_factor, opv_min, opv_max, vbr_avg, vbr_min, vbr_max, passes };

// The rate fields a layout shows (with the passes for the multipass ones).
std::vector<rate_field> rate_fields_shown(rate_layout l);
bool layout_multipass(rate_layout l);

struct rate_range {
    int32_t low, high;
};

// The rate fields of one dialog with their limits.
class RateFields {
public:
    explicit RateFields(const sources::job& j, bool svcd_mode = false);

    int32_t value(rate_field f) const;
    int32_t maximum() const { return maximum_; }
    std::string maximum_text() const;
    rate_range range(rate_field f) const;  // the up-down's range

    // A typed value on leaving the edit: the value stored (limited) and the
    // text the edit shows; false when nothing changed.
    bool typed(rate_field f, int32_t v, std::string* shown = nullptr);
    // An up-down arrow moving to `position`; false when refused (the Super
    // Video CD rate above 2,460).
    bool arrow(rate_field f, int32_t position);
    // After the Video setting dialog: the DVD flag sets the maximum to 9,800
    // and lowers every rate above it.
    void set_maximum(bool dvd);

    void store(sources::job& j) const;

private:
    int32_t& ref(rate_field f);
    int32_t v_[8] = {};
    int32_t maximum_ = 15000;
    bool svcd_ = false;
};

}  // namespace vireosp
