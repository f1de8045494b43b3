// The texture file as the OBJ, NFF, .x and NOF writers name it: no folder,
// the name as the file on disk is called (a disk that tells letter case
// apart finds no other), else as stored.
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
