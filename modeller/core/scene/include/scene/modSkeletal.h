// Skin deformation: a skin's points carried by the bones attached to it.
#pragma once

#include <cstdint>

namespace scene {
class clsSceneDataBase;
}

namespace modSkeletal {

// Each point that bones affect goes to the weighted blend of where each bone
// carries it from its relaxed pose to its present one; the rest keep their
// place. Only point positions change. In the animation mode a skin with an
// active layer takes its present points as the shape to carry; otherwise the
// positions stored with the bones are. A skin without points is left alone;
// a Mesh ID or bone group missing from the scene raises ("modSkeletal").
void DeformSkin(scene::clsSceneDataBase& scene, int32_t meshID);

}  // namespace modSkeletal
