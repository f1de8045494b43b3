// The question a builder window asks when it closes with changes.
#pragma once

#include <functional>

namespace buildercommon {

// Asks "Object has Changed. Update object in document?" when `changed`;
// Yes runs `save`. False when the user cancelled and the window stays open.
bool MayCloseAfterAsking(bool changed, const std::function<void()>& save);

}  // namespace buildercommon
