// What the edit views show of a scene's Properties row: texture filtering,
// fog, background colour and picture. The fog belongs to the scene's root
// frame; the rest to each view.
#pragma once

#include <rm/Frame.h>
#include <rm/Math.h>

#include <cstdint>
#include <string>

namespace editviews {

struct SceneBackgroundProperties {
    int32_t TextureQuality = 0;
    // 0 linear, 1 exponential, 2 exponential squared, 3 fog only for
    // raytraced particles (linear in the views).
    int32_t FogMode = 0;
    float FogLinearStart = 0, FogLinearmaximum = 0;
    float FogExponentialDensity = 0;  // percent
    int32_t FogColor = 0;             // red in the lowest byte
    int32_t BackgroundColor = 0;
    std::string BackgroundImage;
};

rm::FogMode ViewFogMode(int32_t fogMode);
// A stored 0x00BBGGRR colour as the engine's packed colour.
rm::Color StoredColor(int32_t color);
// The culling of the "TwoSidedFaces" setting: 1 none, 3 counter-clockwise.
int32_t CullMethodOf(int32_t twoSidedFaces);

}  // namespace editviews
