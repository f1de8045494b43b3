/*
 * Turns one picture's path into a numbered file name pattern, finds how far the numbering runs on
 * disk, and guesses a frame rate from the picture size. make_name_pattern splits the path, and
 * file_name puts it together again for any number, which find_end_number uses to probe for files.
 */
#include "vireo/sources/ImageSequence.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ByteOrder.h"
#include "vireo/sources/MediaSource.h"

namespace sources {

std::string name_pattern::file_name(int64_t n) const {
    if (!numbered()) return prefix + suffix;
    std::string number = std::to_string(n);
    // Pads to the original width and never cuts: with 4 digits, 7 gives 0007 and 12345 stays
    // whole.
    if (static_cast<int>(number.size()) < digits) number.insert(0, digits - number.size(), '0');
    return prefix + number + suffix;
}

name_pattern make_name_pattern(const std::string& path) {
    name_pattern p;
    if (path.empty()) return p;
    size_t dot = path.rfind('.');
    // Search backwards from the character before the extension's dot.
    ptrdiff_t i = dot == std::string::npos ? static_cast<ptrdiff_t>(path.size()) - 1
                                           : static_cast<ptrdiff_t>(dot) - 1;
    while (i >= 0 && !std::isdigit(static_cast<unsigned char>(path[i]))) --i;
    if (i < 0) {
        p.prefix = path;
        return p;
    }
    ptrdiff_t end = i + 1;
    while (i >= 0 && std::isdigit(static_cast<unsigned char>(path[i]))) --i;
    ptrdiff_t begin = i + 1;
    // The last run of digits counts: "a1_b012.tga" gives prefix "a1_b", 3 digits, number 12 and
    // suffix ".tga".
    p.prefix = path.substr(0, begin);
    p.suffix = path.substr(end);
    p.digits = static_cast<int>(end - begin);
    // A run too long for a 32-bit number keeps its last nine digits' worth of value.
    std::string run = path.substr(begin, end - begin);
    p.first_number =
        static_cast<int32_t>(std::stoll(run.substr(run.size() > 9 ? run.size() - 9 : 0)));
    return p;
}

int32_t find_end_number(const name_pattern& pattern) {
    // Without a number every n names the same existing file, and the loop below would run to
    // INT32_MAX.
    if (!pattern.numbered()) return pattern.first_number;
    int32_t n = pattern.first_number;
    std::error_code ec;
    while (n < INT32_MAX && std::filesystem::is_regular_file(pattern.file_name(n), ec)) ++n;
    // One past the last file found, stopping at the first gap: files 5 to 9 give 10.
    return n;
}

void frame_rate_of_size(int32_t width, int32_t height, int32_t* rate, int32_t* scale) {
    *rate = 24;
    *scale = 1;
    bool known_width = width == 352 || width == 360 || width == 480 || width == 720;
    // Other widths keep 24/1, whatever their height.
    if (!known_width) return;
    if (height == 240 || height == 480 || height == 486) {
        *rate = 30000;
        *scale = 1001;
    } else if (height == 288 || height == 576) {
        *rate = 25;
    }
}

void uyvy_to_yuy2(uint8_t* data, size_t pixels) {
    swap16_inplace(data, pixels);
}

void uyvy_to_rgb32_bottom_up(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height) {
    packed422_to_rgb32(dst, src, width, height, false, true);
}

}  // namespace sources
