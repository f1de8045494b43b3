// A builder window's stored placement, in section "Application": position
// and size in twips and the window state; the values are BuilderSettings'.
#pragma once

#include "buildercommon/BuilderSettings.h"

#include <string>

class QWidget;

namespace buildercommon {

// The keys of a window's placement, in the order they are written.
struct PlacementKeys {
    std::string left, top, width, height, state;
};
// Position and size only in the normal state; the state (0 or 2) unless
// minimised.
void SaveWindowPlacement(const QWidget& window, const PlacementKeys& keys);

}  // namespace buildercommon
