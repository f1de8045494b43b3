// The "Application" section of the per-user settings as the shell reads and
// writes it. Numbers are written in the user's locale, as plug-ins read them,
// and read back with that locale, then with "." or "," as decimal point, so
// that a file moved between locales still reads; the numbers of the dialogs'
// boxes are written in the C locale's form and read as the boxes read. A
// text that is no number gives no value; each caller keeps its default then.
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

// A number a dialog's box stored, read as the box reads what is typed
// (vb::ParseTypedDouble, the user's locale): the text the boxes store now
// (StoredNumberText) reads the same under every locale, and a box's text
// that earlier releases stored as it stood reads as the box read it
// ("1,500" on an English desktop and "1.500" on a German one are 1500,
// "0,5" and "0.5" a half). What the box refuses as ambiguous gives none.
std::optional<double> ReadBoxNumber(std::string_view text);
std::optional<int32_t> ReadBoxLong(std::string_view text);
std::optional<float> ReadBoxSingle(std::string_view text);

// The number a dialog's box read, as the boxes store it: C-locale text
// without grouping, which ReadBoxNumber and ReadNumber read alike under
// every locale. A Single keeps its 7 digits, a Double its 15. A fraction
// never has exactly three digits ("1.1250"), the one C text a box reader
// takes for a grouping where "." groups; so what earlier releases stored
// as typed still reads as its box read it.
std::string StoredNumberText(int32_t value);
std::string StoredNumberText(float value);
std::string StoredNumberText(double value);

// The stored number of a key, or `defaultValue` when missing or no number.
double GetAppNumber(const std::string& key, double defaultValue);
int32_t GetAppLong(const std::string& key, int32_t defaultValue);
bool GetAppBool(const std::string& key, bool defaultValue);
// The same for a key a dialog's box stores (ReadBoxNumber).
double GetAppBoxNumber(const std::string& key, double defaultValue);
int32_t GetAppBoxLong(const std::string& key, int32_t defaultValue);

std::string NumberText(float value);  // the user's locale
inline std::string BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace program
