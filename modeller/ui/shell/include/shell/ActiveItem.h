// The kind of a scene item told from its scene-graph mesh, and taking the
// active object out of the scene's drawing and picking and back.
//
// Kind codes: 0 no item, 11 object, 16 bone, 17 skin (sub type 1), 18 an
// object of the motion-capture import (sub type 3), 60 + light type, 80 the
// animation camera; any other kind of the application data comes back as it
// is. The category folds every light (60 to 69) into 60.
//
// Module procedures: errors go to the general handler with "modMain"; a
// resumable one re-runs its step once, anything else is raised again.
#pragma once

#include <com/Ref.h>
#include <meshobject/ZintraObject2.h>

#include <cstdint>

namespace zscene {
class clsSceneDataBase;
}

namespace modMain {

// An object (kind 11) must have its record in the open scene: a missing one
// raises. An empty reference gives 0 without looking at any scene.
int32_t GetItemType(const com::Ref<ZintraSG::ZintraObject2>& mesh);
int32_t GetItemCategory(const com::Ref<ZintraSG::ZintraObject2>& mesh);
// The same against a given scene database.
int32_t GetItemType(zscene::clsSceneDataBase* scene, const com::Ref<ZintraSG::ZintraObject2>& mesh);
int32_t GetItemCategory(zscene::clsSceneDataBase* scene,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh);

// The main window's active object disabled (its highlights in the active
// view released first when it has points) and enabled again. Both raise
// without an active object.
void HideActiveObject();
void ShowActiveObject();

}  // namespace modMain
