// The model library's scene as a converter model: one object per node that
// holds meshes, its points placed by the node's transforms.
#pragma once

#include "convert/Model.h"

struct aiScene;

namespace convert {

Model FromLibraryScene(const aiScene& scene, const std::string& textureFolder);

}  // namespace convert
