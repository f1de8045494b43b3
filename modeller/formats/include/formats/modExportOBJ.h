// Wavefront OBJ files with their material library: every plain mesh of the
// scene in scene coordinates, its points, texture coordinates (when any of
// its faces is textured), normals, a group line under its object name, and
// its faces by material, each material of each mesh one MTL entry
// ("mat_<mesh number>_<material number>"). Lines end CR LF; numbers carry
// at most 7 significant digits.
#pragma once

#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats::modExportOBJ {

inline constexpr const char* kSource = "modExportOBJ";

// Writes `path` and the .mtl file of its base name beside it; both replace
// what stood there only when both are complete. A pipe or a device gets the
// OBJ alone, without its "mtllib" line, and the user is told so
// (PipeNoteText). mirror negates every z of
// points and normals; reverse lists every face's corners backwards. The
// tree gives the object names (none: "mesh" and the ID). Errors leave with
// the source "modExportOBJ".
std::string PipeNoteText(const std::string& path);

void ExportScene(const std::string& path, scene::clsSceneDataBase& scene,
                 const scene::HierarchyTree* tree, bool mirror, bool reverse);

}  // namespace formats::modExportOBJ
