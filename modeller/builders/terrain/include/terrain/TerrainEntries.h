// The terrain's size boxes: what they admit, what they show once left, the
// number a build reads from them and the whole number a document stores.
#pragma once

#include <cstdint>
#include <string>

namespace terrain {

inline constexpr int32_t kMaxExtent = 10000;  // width and depth
inline constexpr int32_t kMaxHeight = 1000;

// Backspace, Tab, Enter and the digits.
bool SizeKeyPasses(int32_t code);

// Empty, not a number or below 1: "1"; above the maximum (also beyond 32
// bits): the maximum; otherwise the text as it is.
std::string SizeOnLeaving(const std::string& text, int32_t maximum);

// The box's number as builds read it, after the rules above.
double SizeValue(const std::string& text, int32_t maximum);

// The box's number to the nearest whole number, halves to even.
int32_t WholeSize(const std::string& text, int32_t maximum);

// The text after one spinner click of `step`, kept within 1 and the maximum.
std::string SpinSize(const std::string& text, int32_t step, int32_t maximum, bool up);

}  // namespace terrain
