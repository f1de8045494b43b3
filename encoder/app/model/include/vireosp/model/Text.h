// Small shared routines of the program: numbers with the user's thousands
// separator, the digits-only reader, system error texts and local-time lines.
#pragma once

#include <cstdint>
#include <string>

namespace vireosp {

// The first character of the user's locale's thousands separator (UTF-8),
// which the number writer puts between groups.
std::string thousands_separator();

// 1234567 -> "1,234,567" (with the user's separator); -999..999 plainly;
// negatives keep their "-".
std::string number_text(int64_t value);
// `value` as printf's "%<width>.<decimals>f" with the user's decimal sign, so that it
// stands beside number_text's groups without being read as one ("2,97" where "." groups).
std::string fixed_text(double value, int width, int decimals);
// Every decimal digit of the text, left to right; other characters are skipped.
// The digits of any script count ("٣٣" on an Arabic desktop is 33).
int32_t digits_value(const std::string& text);
// Whether the text holds a decimal digit of any script.
bool holds_digits(const std::string& text);
// The text with every decimal digit of another script as its "0" to "9".
std::string ascii_digits(const std::string& text);
// The longest start of a UTF-8 text that fits `max_bytes` and ends on a
// character boundary.
std::string utf8_prefix(const std::string& text, size_t max_bytes);
// The system's text for an errno value (or the output's own `reason`, as for a
// pipe nobody reads) followed by "(code)"; "(code)" alone when there is none.
std::string error_text(int code, const std::string& reason = {});
// The user's language's form of one of the program's texts (the English
// text when there is none); formats keep their conversions.
std::string tr_text(const char* english);
// strftime of the current local time.
std::string local_time_text(const char* format);

}  // namespace vireosp
