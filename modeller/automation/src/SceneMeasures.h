// The whole scene's measures: the points, faces and box of every object and
// bone display mesh of the root group and the groups below it, in scene
// coordinates, as a combined copy of them all would give, without building
// that copy.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <cstdint>

namespace scene {
class clsSceneDataBase;
}

namespace Zintra6 {

int32_t ScenePointCount(scene::clsSceneDataBase& scene);
int32_t SceneFaceCount(scene::clsSceneDataBase& scene);
// (0, 0, 0) to (0, 0, 0) for a scene without points.
ZintraSG::ZGXBox SceneBox(scene::clsSceneDataBase& scene);

}  // namespace Zintra6
