// The kind of a scene item in the open scene (scene/ItemKinds.h tells the
// codes), and taking the active object out of the scene's drawing and
// picking and back.
//
// Module procedures: errors go to the general handler with "modMain"; a
// resumable one re-runs its step once, anything else is raised again.
#pragma once

#include <scene/ItemKinds.h>

#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

namespace modMain {

// An object (kind 11) must have its record in the open scene: a missing one
// raises. An empty reference gives 0 without looking at any scene.
int32_t GetItemType(const com::Ref<ZintraSG::ZintraObject2>& mesh);
int32_t GetItemCategory(const com::Ref<ZintraSG::ZintraObject2>& mesh);

// The main window's active object disabled (its highlights in the active
// view released first when it has points) and enabled again. Both raise
// without an active object.
void HideActiveObject();
void ShowActiveObject();

}  // namespace modMain
