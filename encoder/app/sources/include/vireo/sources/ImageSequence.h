// Numbered image sequences: the clip's file is one picture of a sequence whose
// number is the last run of digits before the extension (or anywhere before it,
// folder names included).
#pragma once

#include <cstdint>
#include <string>

namespace sources {

struct name_pattern {
    std::string prefix;  // path text before the digit run, taken literally
    int digits = 0;      // width of the zero-padded number; 0 when the path has no digit
    std::string suffix;  // path text after the run, taken literally
    int32_t first_number = 0;

    bool numbered() const { return digits > 0; }
    // The file name of sequence number n.
    std::string file_name(int64_t n) const;
};

name_pattern make_name_pattern(const std::string& path);

// First number above `first_number` that has no file; equal to it when the
// path is not numbered.
int32_t find_end_number(const name_pattern& pattern);

// Frame rate of a picture size: NTSC sizes 30000/1001, PAL sizes 25/1, else 24/1.
void frame_rate_of_size(int32_t width, int32_t height, int32_t* rate, int32_t* scale);

// Raw UYVY frames are 720 pixels wide.
inline constexpr int32_t kUyvyWidth = 720;

// U Y V Y to Y U Y V, in place over `pixels` pixels.
void uyvy_to_yuy2(uint8_t* data, size_t pixels);

// UYVY picture (top line first) to 32-bit B G R 0 pixels written bottom line first.
void uyvy_to_rgb32_bottom_up(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height);

}  // namespace sources
