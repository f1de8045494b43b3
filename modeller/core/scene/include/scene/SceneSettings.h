// The user's working settings that the scene's routines read: snapping,
// whether bones show and whether shadows render. The program's settings
// record is one, so the scene always reads what the program holds; its
// host hands it once and the scene only reads it.
#pragma once

#include <cstdint>

namespace scene {

struct SceneSettings {
    int32_t SnapToMode = 0;
    float SnapToInterval = 0, SnapToIntervalVertex = 0;
    bool VisibleSkeletal = false;
    bool RenderShadow = false;
};

}  // namespace scene
