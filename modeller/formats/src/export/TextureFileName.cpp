#include "formats/TextureFileName.h"

#include <com/Error.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/TextureFiles.h>
#include <scene/clsSceneDataBase.h>

namespace formats {

std::string TextureFileName(scene::clsSceneDataBase& scene, int32_t textureKey) {
    const auto texture = scene.colTextures().Item(scene::KeyOf(textureKey));
    if (!texture) com::Raise(com::err::InvalidProcedureCall, "clsTextureCollection");
    return scene::TextureExportName(texture->strTexture);
}

}  // namespace formats
