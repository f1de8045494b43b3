#include "ObjectModel.h"

#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>

namespace Zintra6 {

scene::clsSceneDataBase& OpenScene() {
    auto* scene = Host().OpenScene();
    if (!scene) RaiseNotSet();
    return *scene;
}

std::string ReportedFileName(const std::string& path) {
    return path.empty() ? std::string() : modFile::GetFileName(path);
}

}  // namespace Zintra6
