// Numbers read from files and drag tags: "." is the decimal point in every
// locale and nothing else separates digits, so a file reads the same on
// every machine. Surrounding blanks, a sign and an exponent are accepted;
// values that are not finite or do not fit the target type are refused.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

std::optional<double> ParseFileDouble(std::string_view text);
std::optional<float> ParseFileSingle(std::string_view text);
// The number at the start of text (a sign, digits with one ".", an exponent),
// as a C-locale strtod reads it, and the characters it takes; what follows is
// left to the caller. Nothing when text begins with no number or it is not
// finite.
std::optional<double> ParseFileDoublePrefix(std::string_view text, size_t* used);

// A number for a file as printf writes it in the C locale with "%.*g"
// (general), "%.*f" (fixed) or "%.*e" (scientific), whatever the user's
// locale.
std::string FileNumberText(double value, std::chars_format format, int precision);
// The shortest text that ParseFileDouble reads back as the same value.
std::string FileNumberText(double value);

// 0 when text is no number or does not round to a Long; 1 for a whole
// number written without "."; 2 when it rounds to a Long but holds a ".".
int32_t FileNumberType(std::string_view text);

}  // namespace util
