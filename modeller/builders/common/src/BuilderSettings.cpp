#include "buildercommon/BuilderSettings.h"

#include <com/Error.h>
#include <util/FileNumbers.h>
#include <win/Settings.h>

#include <algorithm>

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
    return StoredNumber(SettingText(key));
}

std::optional<double> StoredNumber(std::string text) {
    if (auto v = util::ParseFileDouble(text)) return v;
    // An earlier build on a comma-decimal desktop stored "49,5".
    if (text.find('.') != std::string::npos || std::count(text.begin(), text.end(), ',') != 1)
        return std::nullopt;
    std::replace(text.begin(), text.end(), ',', '.');
    return util::ParseFileDouble(text);
}

void SaveSettingText(const std::string& key, const std::string& text) {
    win::SaveSetting(kApp, kSection, key, text);
}

std::string SettingNumberText(double value) {
    return util::FileNumberText(value, std::chars_format::general, 7);
}

}  // namespace buildercommon
