// What a builder window answers its editing views: they may render, and the
// window has no skeletons, hidden objects, shadows or skinned meshes. Each
// view keeps its own active item and snap settings. Grid pictures load as
// the main views' do, from the program's texture search path.
#pragma once

#include <ZintraEditport/EditportHost.h>

namespace buildercommon {

class BuilderViewHost : public ZintraEditport::EmptyEditportHost {
public:
    std::optional<bool> Fill() override { return true; }
    std::optional<int32_t> lngGetIKJointStatus(ZintraEditport::GroupRef&) override { return 0; }
    bool GetIKJointProperties(ZintraEditport::GroupRef&, float& minX, float& maxX, float& minY,
                              float& maxY, float& minZ, float& maxZ) override;
    std::optional<bool> blnGetHiddenStatus(ZintraEditport::ObjectRef&) override { return false; }
    std::optional<int32_t> lngGetShadowStatus(ZintraEditport::ObjectRef&) override { return 0; }
    std::optional<int32_t> udtGetMeshSubType(ZintraEditport::ObjectRef&) override { return 0; }
    // A name starting with "." is taken from the program's folder; nothing
    // when the picture does not load.
    std::optional<ZintraEditport::TextureRef> rmtLoadTexture(const std::string& file) override;
};

}  // namespace buildercommon
