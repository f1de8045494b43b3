// The program settings kept under the product key of the user's key store:
// read once at start (every missing value is written back with its default),
// the output-folder choice and the nine output-file extensions.
#pragma once

#include <cstdint>
#include <string>

#include "win/Registry.h"

namespace vireosp {

inline constexpr const char* kProductKey = "Software/Ternwood/Vireo Studio";

struct program_settings {
    std::string eclext = "ecl", video2ext = "mpv", video1ext = "mpv", audioext = "mpa",
                programext = "mpg", systemext = "mpg", svcdext = "mpg", vcdext = "mpg",
                vinfoext = "vaf";
    // 0 the input file's folder, 1 the start-up folder, 2 output_folder.
    int32_t output_choice = 0;
    std::string output_folder;
    int32_t avidecfmt = 3, qtreadmethod = 0, chaptc = 0, viewtv = 0, viewds = 0;
    uint32_t overlapped = 1;
    // The maker's web page, opened by the About page.
    std::string web_page = "https://www.ternwood.example/vireo/";
    // Derived at start.
    std::string help_path;
    std::string startup_folder;  // ends in "/"
    bool nt = true;
};

program_settings& settings();

// Reads every value (writing defaults back where one is missing or too long),
// fills the source layer's settings and chooses the writer set. Failures to
// write go to the prompt service as "RegSetValueEx : %s".
void read_program_settings();

// Stores the nine extensions; false (after a warning, unless `tell` is false)
// when the key cannot be written.
bool write_extension_settings(const program_settings& values, bool tell = true);

// The store's own words for a refused call's result, with the settings file
// and the cause where the store could not write it ("Access is denied.\n
// /home/ann/.config/zintra/registry/HKEY_CURRENT_USER.ini: No space left on
// device."), for the boxes that name the call.
std::string store_result_text(win::RegResult r);
// Why a write of the store failed: the file and the cause, else the
// result's text.
std::string store_failure(win::RegResult r);

// The product key's path below the current user's hive.
win::RegResult open_product_key(win::RegKey& key, bool create);

}  // namespace vireosp
