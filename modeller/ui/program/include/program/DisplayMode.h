// How the display settings turn into what a mesh shows: the object menu's
// modes, the render quality, the Object button's picture, and the step each
// mesh takes when the display mode is applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace program {

struct ObjectDisplayMode {
    int32_t fill, shade, cool, lighting;
};
// The object menu's item by key; nothing for an unknown key.
std::optional<ObjectDisplayMode> ObjectModeForKey(const std::string& key);

// Shade | Fill | lighting, in the render-quality flag numbers.
inline int32_t RenderQuality(int32_t shade, int32_t fill, int32_t lighting) {
    return shade | fill | lighting;
}

// The Object button's picture key for the current mode.
const char* ObjectModeImage(int32_t shade, int32_t fill, int32_t cool);

// What applying the display mode does to one object's display mesh: its new
// quality (none keeps the one it has) and its enable flags (none keeps them).
struct MeshDisplayStep {
    std::optional<int32_t> quality;
    std::optional<int32_t> enable;
};
MeshDisplayStep DisplayStepFor(int32_t subType, bool active, bool hidden, int32_t quality);

// The grid plane pictures: by the upper-cased extension, without its dot.
bool GridImageTypeAccepted(const std::string& upperExtension);

// The three hardware device strings, compared exactly.
bool IsHardwareDevice(const std::string& device);

}  // namespace program
