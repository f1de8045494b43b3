// Numbers read from files and drag tags: "." is the decimal point in every
// locale and nothing else separates digits, so a file reads the same on
// every machine. Surrounding blanks, a sign and an exponent are accepted;
// values that are not finite or do not fit the target type are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace util {

std::optional<double> ParseFileDouble(std::string_view text);
std::optional<float> ParseFileSingle(std::string_view text);

// 0 when text is no number or does not round to a Long; 1 for a whole
// number written without "."; 2 when it rounds to a Long but holds a ".".
int32_t FileNumberType(std::string_view text);

}  // namespace util
