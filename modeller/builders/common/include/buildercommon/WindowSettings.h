// A builder window's stored settings, in section "Application": bars shown,
// placement in twips and window state. Unreadable values count as missing.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace buildercommon {

// "False" alone is false; missing or unreadable is true.
bool SettingTrue(const std::string& key);
void SaveSettingTrue(const std::string& key, bool value);
std::optional<float> SettingNumber(const std::string& key);

// The keys of a window's placement, in the order they are written.
struct PlacementKeys {
    std::string left, top, width, height, state;
};
// Position and size only in the normal state; the state (0 or 2) unless
// minimised.
void SaveWindowPlacement(const QWidget& window, const PlacementKeys& keys);

}  // namespace buildercommon
