// A DirectX (.x) file brought into the open scene: its frames rebuilt as
// groups, each mesh added to its frame's group as an object of its own.
#pragma once

#include <string>

namespace documents {

class DocumentWindow;

// False, adding nothing, when the file does not read as a .x file holding
// at least one mesh. The first frame's group stands at the centre of the
// editing grid, the others where the file places them; meshes outside any
// frame get a group of their own there too. Snapping is off while the
// meshes are added.
bool ImportDirectXFile(DocumentWindow& w, const std::string& file);

}  // namespace documents
