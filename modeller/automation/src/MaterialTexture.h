// The texture a material stands for in the open scene: the Texture row that
// matches its names (found or added by the scene), or none when every name
// is empty; and the names a scene texture's row gives a material.
#pragma once

#include "Zintra6/ZintraMaterial.h"

#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

namespace scene {
class clsTexture;
}

namespace Zintra6 {

com::Ref<ZintraSG::ZintraTexture2> TextureOfMaterial(const ZintraMaterial& material);

// Fills the material's names from the row: each stored path kept, reported
// by its file name; the overlay translucency only with an overlay.
void TakeTextureNames(ZintraMaterial& material, const scene::clsTexture& record);

// The row of a scene texture by its key (record ID x 100 + 13); 91 when the
// open scene holds none under it.
com::Ref<scene::clsTexture> TextureRecord(int32_t key);

}  // namespace Zintra6
