// What a builder window needs of the main window: the open scene (whose
// host gives the object being built and its group), the hierarchy tree for
// the layer re-application, the main File > Save, the texture picker and
// the main edit window's views (for the preview's camera and colour).
#pragma once

#include <ZintraEditport/Editport.h>

#include <functional>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace buildercommon {

struct BuilderContext {
    scene::clsSceneDataBase* scene = nullptr;
    scene::HierarchyTree* tree = nullptr;
    std::function<bool()> sceneChanged;
    std::function<void()> saveMainDocument;
    // The chosen picture's path, "" when cancelled.
    std::function<std::string()> selectTextureFile;
    std::function<std::string(const std::string&)> findTextureFile;
    std::vector<ZintraEditport::Editport*> mainViews;
    int32_t activeMainView = 0;
};

}  // namespace buildercommon
