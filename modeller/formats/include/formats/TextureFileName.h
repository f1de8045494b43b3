// The texture file as the OBJ and NFF writers name it: no folder, the
// extension upper-cased ("bricks.BMP"); a file without an extension by its
// name alone.
#pragma once

#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
}

namespace formats {

// The file of the scene's texture whose application data is `textureKey`;
// a texture the scene does not hold raises the collection's error.
std::string TextureFileName(scene::clsSceneDataBase& scene, int32_t textureKey);

}  // namespace formats
