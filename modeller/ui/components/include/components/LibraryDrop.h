// A library item dropped on a scene: its top group copied with everything
// below it from the library scene under the target group, turned as in the
// library and set down on the drop point.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>

namespace documents {
class DocumentWindow;
}
namespace scene {
class clsSceneDataBase;
}

namespace components {

// The objects and bones of a group of the scene, joined in scene coordinates.
using CollectMeshes = std::function<com::Ref<ZintraSG::ZintraObject2>(
    scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group)>;

// Copies the library group of record `libraryID` under `target` (the scene's
// root when none) as one undo step. An item with two or more position keys
// keeps the placement of the copy; another rests on the drop point.
void DropLibraryItem(documents::DocumentWindow& w, scene::clsSceneDataBase& library,
                     com::Ref<ZintraSG::ZintraGroup2> target, int32_t libraryID, float x, float y,
                     float z, const CollectMeshes& collect);

}  // namespace components
