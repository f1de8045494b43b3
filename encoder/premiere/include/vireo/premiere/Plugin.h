// The plug-in's state between start-up and shut-down, and the pieces of the
// export entry that the settings dialog and the tests reach.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "premiere/Host.h"
#include "vireo/fexp/FileWriter.h"
#include "vireo/premiere/Settings.h"

namespace vireo_premiere {

struct plugin_state {
    zp_std_params* std = nullptr;
    void* main_window = nullptr;
    std::unique_ptr<settings_record> working;
    timecode_pair tc;
    fexp::writer* w0 = nullptr;
    fexp::writer* w1 = nullptr;
    extensions ext;
    std::string help_path;
    bool dialog_busy = false;
    bool started = false;
    // Bytes free for the caller in a folder, -1 on failure (errno set); tests
    // replace it.
    std::function<int64_t(const std::string& folder)> free_space;
    // Runs the settings dialog on the working settings: 1 OK, 0 OK without a
    // change, -1 Cancel.
    std::function<int(settings_record&)> settings_dialog;
    // Shows the Performance dialog for the frame-rate code.
    std::function<void(int32_t code)> performance_dialog;
};

plugin_state& state();

// A message box with the program title as caption.
int message(const std::string& text, int32_t style);

// Selector 8's driver. `cancelled` is null at the top level; a nested run
// stores its cancelled flag there.
int export_run(zp_std_params* std, zp_export_record* rec, int32_t* cancelled);

// Frame-rate code of numerator / divisor: 1 to 5 as the program's, 6 50,
// 7 59.94, 8 60 frames a second; 0 otherwise.
int32_t frame_rate_code(int32_t numerator, int32_t divisor);

// The .pdn lines of the settings' pulldown list, and their load.
bool write_pdn(const settings_record& s, const std::string& path);
// Replaces the pulldown list by the file's entries (at most 8,192, ending at
// the first malformed line); the entry after the last one is cleared. False
// when the file cannot be read.
bool load_pdn(settings_record& s, const std::string& path);

// The Performance dialog's values: "%8.3f" texts by control id (1021 "%4d").
struct performance_texts {
    std::string elapsed, frames, duration, reading, reading_pct, conversion, conversion_pct,
        encoding, encoding_pct;
};
performance_texts performance_report(int32_t code);

}  // namespace vireo_premiere
