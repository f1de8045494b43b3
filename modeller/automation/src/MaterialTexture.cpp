#include "MaterialTexture.h"

#include "ObjectModel.h"

#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <string>

namespace Zintra6 {

com::Ref<ZintraSG::ZintraTexture2> TextureOfMaterial(const ZintraMaterial& material) {
    const auto& texture = material.InternalTextureFileName.Lookup();
    const auto& overlay = material.InternalSecondaryTextureFileName.Lookup();
    const auto& bumpMap = material.InternalBumpMapFileName.Lookup();
    const auto& alphaMap = material.InternalTranslucentMapFileName.Lookup();
    // No name is no texture, with or without a scene.
    if (texture.empty() && overlay.empty() && bumpMap.empty() && alphaMap.empty()) return nullptr;
    return OpenScene().GetTexture(texture, overlay, material.InternalSecondaryTextureTranslucent,
                                  bumpMap, alphaMap);
}

namespace {
TextureName NameOf(const std::string& path) {
    return {ReportedFileName(path), path};
}
}  // namespace

void TakeTextureNames(ZintraMaterial& material, const scene::clsTexture& record) {
    material.InternalTextureFileName = NameOf(record.strTexture);
    const bool overlay = !record.strTextureOverlay.empty();
    material.InternalSecondaryTextureFileName = NameOf(record.strTextureOverlay);
    material.InternalSecondaryTextureTranslucent = overlay ? record.lngOverlayTransparency : 0;
    material.InternalBumpMapFileName = NameOf(record.strTextureBumpMap);
    material.InternalTranslucentMapFileName = NameOf(record.strTextureAlpha);
}

com::Ref<scene::clsTexture> TextureRecord(int32_t key) {
    auto record = OpenScene().colTextures().Item(std::to_string(key));
    if (!record) RaiseNotSet();
    return record;
}

}  // namespace Zintra6
