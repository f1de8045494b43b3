#include "formats/TextureFileName.h"

#include <com/Error.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>

namespace formats {

std::string TextureFileName(scene::clsSceneDataBase& scene, int32_t textureKey) {
    const auto texture = scene.colTextures().Item(scene::KeyOf(textureKey));
    if (!texture) com::Raise(com::err::InvalidProcedureCall, "clsTextureCollection");
    // Emptied before the split: a name without an extension must not take
    // the one of an earlier file.
    std::string folder, name, extension;
    modFile::SplitPath(texture->strTexture, folder, name, extension);
    const std::string file = texture->strTexture.substr(folder.size());
    return file.find('.') == std::string::npos ? name : name + "." + extension;
}

}  // namespace formats
