#include "buildercommon/WindowSettings.h"

#include <com/Error.h>
#include <win/Settings.h>

#include <QWidget>

#include <charconv>
#include <cmath>

namespace buildercommon {
namespace {

constexpr const char* kApp = "Zintra";
constexpr const char* kSection = "Application";
constexpr int kTwips = 15;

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

std::optional<float> SettingNumber(const std::string& key) {
    try {
        const std::string text = win::GetSetting(kApp, kSection, key, "");
        float v = 0;
        const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (!text.empty() && ec == std::errc() && at == text.data() + text.size() &&
            std::isfinite(v))
            return v;
    } catch (const com::Error&) {
    }
    return std::nullopt;
}

void SaveWindowPlacement(const QWidget& window, const PlacementKeys& keys) {
    const auto state = window.windowState();
    if (state == Qt::WindowNoState) {
        const QRect g = window.geometry();
        win::SaveSetting(kApp, kSection, keys.left, std::to_string(g.x() * kTwips));
        win::SaveSetting(kApp, kSection, keys.top, std::to_string(g.y() * kTwips));
        win::SaveSetting(kApp, kSection, keys.width, std::to_string(g.width() * kTwips));
        win::SaveSetting(kApp, kSection, keys.height, std::to_string(g.height() * kTwips));
    }
    if (!(state & Qt::WindowMinimized))
        win::SaveSetting(kApp, kSection, keys.state, state & Qt::WindowMaximized ? "2" : "0");
}

}  // namespace buildercommon
