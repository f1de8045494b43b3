// A DirectX (.x) file brought into the open scene: its frames rebuilt as
// groups, each mesh added to its frame's group as an object of its own.
#pragma once

#include <functional>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace documents {

class DocumentWindow;

// False, adding nothing, when the file does not read as a .x file holding
// at least one mesh. The first frame's group stands at the centre of the
// editing grid, the others where the file places them; meshes outside any
// frame get a group of their own there too. Snapping is off while the
// meshes are added.
// A frame's scale, which a group cannot hold, is folded into the points of
// the meshes below it. The temporary mesh files live in a private folder
// that is gone when the call returns.
bool ImportDirectXFile(DocumentWindow& w, const std::string& file);
// The same into a scene and its tree; `changed` runs for each mesh added.
bool ImportDirectXFile(scene::clsSceneDataBase& scene, scene::HierarchyTree* tree,
                       const std::string& file, const std::function<void()>& changed);

}  // namespace documents
