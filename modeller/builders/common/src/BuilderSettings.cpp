#include "buildercommon/BuilderSettings.h"

#include <com/Error.h>
#include <win/Settings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace buildercommon {
namespace {

constexpr const char* kApp = "Zintra";
constexpr const char* kSection = "Application";

}  // namespace

bool SettingTrue(const std::string& key) {
    try {
        return win::GetSetting(kApp, kSection, key, "True") != "False";
    } catch (const com::Error&) {
        return true;
    }
}

void SaveSettingTrue(const std::string& key, bool value) {
    win::SaveSetting(kApp, kSection, key, value ? "True" : "False");
}

std::string SettingText(const std::string& key) {
    try {
        return win::GetSetting(kApp, kSection, key, "");
    } catch (const com::Error&) {
        return {};
    }
}

std::optional<double> SettingNumber(const std::string& key) {
    const std::string text = SettingText(key);
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

void SaveSettingText(const std::string& key, const std::string& text) {
    win::SaveSetting(kApp, kSection, key, text);
}

std::string SettingNumberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

}  // namespace buildercommon
