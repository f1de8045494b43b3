// Where a model reader puts what it read: the open scene, its hierarchy
// tree and the import group, under which every object becomes a child group
// with one mesh, centred on the group's origin.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace formats {

struct ImportTarget {
    scene::clsSceneDataBase* scene = nullptr;
    scene::HierarchyTree* tree = nullptr;  // none: no nodes
    com::Ref<ZintraSG::ZintraGroup2> group;
    // The centre of the editing grid, relative to the scene root.
    ZintraSG::ZGXVector gridCentre{};
    // The file the user chose, recorded as the objects' source.
    std::string sourceFile;
    // Objects added so far.
    int32_t added = 0;
};

// The centre of the editing grid from the program's grid settings.
ZintraSG::ZGXVector GridCentre();

// Makes the import group: "Group" under the scene root at the grid centre.
com::Ref<ZintraSG::ZintraGroup2> MakeImportGroup(ImportTarget& target);

// Adds the mesh as a new child group of the import group named `name`:
// creased when it has more than one face, moved so that its box centre is
// the group's origin, the group standing at the grid centre moved by that
// centre, stored at time 0.
void AddCentredObject(ImportTarget& target, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                      const std::string& name);

// The texture of a file name (no folder) that the imported file names: the
// file of that name beside the imported file, through the scene's texture
// rows; a PNG or TGA file is its own alpha map. None when it cannot be
// loaded.
com::Ref<ZintraSG::ZintraTexture2> FindTexture(ImportTarget& target, const std::string& name);

}  // namespace formats
