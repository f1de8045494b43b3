// What a builder window answers its editing views: they may render, and grid
// pictures load as the main views' do, from the program's texture search
// path. Each view keeps its own active item (unless a window shares one) and
// snap settings, and finds no skeletons, hidden objects, shadows or skinned
// meshes.
#pragma once

#include <ZintraEditport/EditportHost.h>

namespace buildercommon {

class BuilderViewHost : public ZintraEditport::ToolViewHost {
public:
    std::optional<bool> Fill() override { return true; }
    ZintraEditport::EditSelectionState* SelectionState() override { return nullptr; }
    // A name starting with "." is taken from the program's folder; nothing
    // when the picture does not load.
    std::optional<ZintraEditport::TextureRef> rmtLoadTexture(const std::string& file) override;
};

}  // namespace buildercommon
