// Raw triangle files: per plain mesh its name on a line, then one line per
// triangle with the nine coordinates of its corners in scene coordinates
// ("0.00#######E+00"); faces of more corners as fans. Lines end CR LF.
#pragma once

#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportRaw {

inline constexpr const char* kSource = "modExportRAW";

// swap writes each corner as x, z, y. The file replaces what stood at
// `path` only when it is complete. Errors leave with the source
// "modExportRAW".
void ExportScene(const std::string& path, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, bool swap);

}  // namespace formats::modExportRaw
