#include "timeline/KeyFrameButtons.h"

#include <algorithm>

namespace timeline {

int32_t KeyButtons::Type() const {
    for (int32_t i = 0; i < 3; ++i)
        if (selected[i]) return i;
    return -1;
}

KeyButtons ItemKeyButtons(bool enabled, const std::vector<ItemKey>& keys, int32_t style,
                          int32_t slot, int32_t min, int32_t max) {
    KeyButtons b;
    if (!enabled) return b;
    const float s = static_cast<float>(slot);
    const bool closed = style == 2;
    b.repeatTicked = closed;
    const auto before =
        std::count_if(keys.begin(), keys.end(), [&](const ItemKey& k) { return k.time < s; });
    b.repeatEnabled = closed || before >= 2;
    b.enabled = {true, true, true};
    auto at = std::find_if(keys.begin(), keys.end(), [&](const ItemKey& k) { return k.time == s; });
    if (at == keys.end()) {
        b.selected = {true, false, false};
        return b;
    }
    const bool first = keys.front().time == s;
    b.selected = {false, !at->subPath, at->subPath};
    if (first) {
        // The first key always begins the path.
        b.selected = {false, false, true};
        b.enabled[1] = false;
        if (keys.size() == 1) b.enabled[0] = false;
    }
    b.copyBackward = slot > min;
    b.copyForward = closed ? slot < max - 1 : slot != max;
    return b;
}

KeyButtons ToggleKeyButtons(bool enabled, const scene::KeyButtonState& state) {
    KeyButtons b;
    if (!enabled) return b;
    if (state.selected >= 0 && state.selected < 3) b.selected[state.selected] = true;
    b.enabled = state.enabled;
    b.repeatTicked = state.repeatTicked;
    b.repeatEnabled = state.repeatEnabled;
    return b;
}

TypeAction TypeChange(int32_t shown, int32_t wanted) {
    if (shown == wanted) return TypeAction::Nothing;
    if (wanted == 0) return shown == 0 ? TypeAction::Nothing : TypeAction::DeleteKey;
    if (wanted == 1) return TypeAction::WriteKey;
    // No button shown counts as the path's first key.
    return shown == -1 ? TypeAction::Nothing : TypeAction::WriteSubPathKey;
}

}  // namespace timeline
