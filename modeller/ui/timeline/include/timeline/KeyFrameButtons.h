// What the key-frame type buttons, the repeat box and the copy buttons show
// for an item's keys at the current slot, and what a click on a type button
// asks for. Groups and layers share the rules; lights and the camera answer
// with their own button state, read through the same record.
#pragma once

#include <scene/clsCamera.h>

#include <array>
#include <cstdint>
#include <vector>

namespace timeline {

// Key-frame types: 0 none, 1 key frame, 2 first key of the path or of a
// sub-path. Styles: 1 open, 2 closed (repeating).
struct KeyButtons {
    std::array<bool, 3> selected{}, enabled{};
    bool repeatTicked = false, repeatEnabled = false;
    bool copyBackward = false, copyForward = false;
    // The first selected type button, -1 when none is.
    int32_t Type() const;
    bool operator==(const KeyButtons&) const = default;
};

struct ItemKey {
    float time = 0;
    bool subPath = false;
};

// keys in ascending time; slot, min and max from the time slider.
KeyButtons ItemKeyButtons(bool enabled, const std::vector<ItemKey>& keys, int32_t style,
                          int32_t slot, int32_t min, int32_t max);
// A light's or the camera's state; its copy buttons stay disabled.
KeyButtons ToggleKeyButtons(bool enabled, const scene::KeyButtonState& state);

enum class TypeAction { Nothing, WriteKey, WriteSubPathKey, DeleteKey };
// The step a click on type button `wanted` takes while `shown` is shown.
TypeAction TypeChange(int32_t shown, int32_t wanted);

}  // namespace timeline
