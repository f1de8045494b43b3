// WorldToolKit NFF files, version 2.1: per plain mesh its name, its points
// in scene coordinates (each with its normal when the whole mesh is smooth,
// and its texture coordinates) and its faces as point indices with a colour
// and, when textured, the texture file. Numbers in "0.00#######E+00"; lines
// end CR LF.
#pragma once

#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportNFF {

inline constexpr const char* kSource = "modExportNFF";

// swap writes points as x, z, y (normals too); reverse lists each face's
// corners backwards; extras adds the "norm" and "uv" items of the points
// and the texture items of the faces. The file replaces what stood at
// `path` only when it is complete. Errors leave with the source
// "modExportNFF".
void ExportScene(const std::string& path, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, bool swap, bool reverse, bool extras);

}  // namespace formats::modExportNFF
