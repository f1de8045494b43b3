// The kind of a scene item told from its scene-graph mesh.
//
// Kind codes: 0 no item, 11 object, 16 bone, 17 skin (sub type 1), 18 an
// object of the motion-capture import (sub type 3), 60 + light type, 80 the
// animation camera; any other kind of the application data comes back as it
// is. The category folds every light (60 to 69) into 60.
//
// Module procedures: errors go to the general handler with "modMain"; a
// resumable one re-runs its step once, anything else is raised again.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

namespace scene {
class clsSceneDataBase;
}

namespace scene::modMain {

// An object (kind 11) must have its record in the scene database: a missing
// one, or no database, raises. An empty reference gives 0 without looking
// at the database.
int32_t GetItemType(scene::clsSceneDataBase* scene, const com::Ref<ZintraSG::ZintraObject2>& mesh);
int32_t GetItemCategory(scene::clsSceneDataBase* scene,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh);

}  // namespace scene::modMain
