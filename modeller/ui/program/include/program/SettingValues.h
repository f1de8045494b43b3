// The "Application" section of the per-user settings as the shell reads and
// writes it. Numbers are written in the user's locale, as plug-ins read them,
// and read back with that locale, then with "." or "," as decimal point, so
// that a file moved between locales still reads. A text that is no number
// gives no value; each caller keeps its default then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace program {

std::string GetAppSetting(const std::string& key, const std::string& defaultValue = {});
void SaveAppSetting(const std::string& key, const std::string& value);

std::optional<double> ReadNumber(std::string_view text);
// Rounded to the nearest whole number, a half to the even one; none when out
// of range.
std::optional<int32_t> ReadLong(std::string_view text);
std::optional<float> ReadSingle(std::string_view text);
// "True"/"False" in any letter case, or a number (0 is False).
std::optional<bool> ReadBool(std::string_view text);

// The stored number of a key, or `defaultValue` when missing or no number.
double GetAppNumber(const std::string& key, double defaultValue);
int32_t GetAppLong(const std::string& key, int32_t defaultValue);
bool GetAppBool(const std::string& key, bool defaultValue);

std::string NumberText(float value);  // the user's locale
inline std::string BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace program
