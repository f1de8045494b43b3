/*
 * Answers the host's operation queries from the program's shared layers and passes a palette press
 * on to the operation code.
 */
#include "properties/PropertiesHost.h"

#include <scene/LayerHost.h>
#include <scene/OperationQueries.h>
#include <scene/modOperationApply.h>

namespace properties {

std::vector<ZintraSG::ZGXParameter> PropertiesHost::OperationParameters(const std::string& name) {
    std::vector<ZintraSG::ZGXParameter> parameters;
    int32_t version = 0;
    modDataBase::GetOperationParameters(name, 0, parameters, version, scene::Layers().Operations());
    return parameters;
}

bool PropertiesHost::PaletteHasOperation(const std::string& name) {
    // The first character of a tag is not part of the name; empty tags are skipped because
    // substr(1) would throw on them.
    for (const std::string& tag : scene::Layers().PaletteTags())
        if (!tag.empty() && tag.substr(1) == name) return true;
    return false;
}

void PropertiesHost::RunPanelOperation(const std::string& name) {
    modOperationApply::RunPanelOperation(name);
}

}  // namespace properties
