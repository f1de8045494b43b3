// What the NOF and MD2 readers share: a texture the model names, found only
// beside the model file; the question for the key-frame to import; and the
// finished mesh placed in the import group.
#pragma once

#include "formats/ImportTarget.h"

#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>

namespace formats {

// The scene's texture of the file `name` in the model's folder (in any
// letter case); none for a
// name with a folder part or a leading "-", ":" or "|", for a file that is
// not there and for one that cannot be loaded.
com::Ref<ZintraSG::ZintraTexture2> ModelTexture(ImportTarget& target, const std::string& name);

// Frame 0 for one frame; else the user's choice of 1 to `count`, asked
// until it is one of them, minus 1; -1 for an empty answer.
int32_t ChooseKeyFrame(int32_t count);

// The mesh named "Mesh" in the import group, the group placed at the grid
// centre facing +z, recorded as read from `sourceFile`.
void AddModelMesh(ImportTarget& target, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                  const std::string& sourceFile);

}  // namespace formats
