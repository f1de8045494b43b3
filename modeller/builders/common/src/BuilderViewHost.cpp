#include "buildercommon/BuilderViewHost.h"

#include <ZintraSG/modTexture.h>
#include <meshedit/GeometryTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>

namespace buildercommon {

std::optional<ZintraEditport::TextureRef> BuilderViewHost::rmtLoadTexture(const std::string& file) {
    try {
        int32_t width = 0, height = 0;
        auto texture = ZintraSG::modTexture::CreateCompositeTexture(
            meshedit::SharedSceneGraph(), modGenerallyUseful::strTextureSearchPath(),
            modFile::ResolveApplicationPath(file), "", 0.0f, "", "", width, height);
        if (!texture) return std::nullopt;
        return texture;
    } catch (const com::Error&) {
        return std::nullopt;
    }
}

}  // namespace buildercommon
