// The recording and snapshot options' number rules: the size and rate
// boxes' corrections and the anti-alias size caps.
#pragma once

#include <cstdint>
#include <string>

namespace animation {

// The preset sizes of the size list; any other index is the last.
struct RecordSize {
    int32_t width, height;
};
RecordSize PresetSize(int32_t index);
extern const char* const kPresetSizes[8];

// A whole number from the text; 0 when it is none.
int32_t WholeNumber(const std::string& text);
// A width or height box left: above `maximum` it becomes the maximum, below
// 10 (or no number) it becomes 10.
std::string LimitedSize(const std::string& text, int32_t maximum);
// The frames-per-second box left: a whole number from 1 to 60; empty or no
// number gives 15.
std::string LimitedRate(const std::string& text);
// The message that refuses this size at this anti-alias index, or "".
std::string AntiAliasCap(int32_t antiAlias, int32_t width, int32_t height);
// Whether a number box takes a typed character.
bool NumberBoxAccepts(int32_t code);

}  // namespace animation
