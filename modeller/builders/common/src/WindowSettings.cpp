#include "buildercommon/WindowSettings.h"

#include "buildercommon/Twips.h"

#include <com/Error.h>
#include <win/Settings.h>

#include <QWidget>

namespace buildercommon {
namespace {

constexpr const char* kApp = "Zintra";
constexpr const char* kSection = "Application";

}  // namespace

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
