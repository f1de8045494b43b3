// The builder windows' per-user settings (application "Zintra", section
// "Application"): a value that cannot be read counts as absent.
#pragma once

#include <optional>
#include <string>

namespace buildercommon {

// True unless the stored text is "False" (absent or unreadable: true).
bool SettingTrue(const std::string& key);
void SaveSettingTrue(const std::string& key, bool value);
// The stored decimal number; none when absent, not a number or not finite.
std::optional<double> SettingNumber(const std::string& key);
// A decimal number as the settings hold it: "." in every locale, or the ","
// an earlier build wrote on a comma-decimal desktop; never grouped.
std::optional<double> StoredNumber(std::string text);
// The stored text; "" when absent or unreadable.
std::string SettingText(const std::string& key);
void SaveSettingText(const std::string& key, const std::string& text);
// A number as the settings write it: "50", "33.33333".
std::string SettingNumberText(double value);

}  // namespace buildercommon
