// What the scene database asks of the application shell that hosts it. The
// program answers every member; HeadlessSceneHost answers for a scene
// database that no window shows.
#pragma once

#include "scene/SceneClock.h"
#include "scene/SceneMaterials.h"
#include "scene/SceneScripts.h"
#include "scene/SceneSettings.h"
#include "scene/SceneUndo.h"
#include "scene/SceneViews.h"
#include "scene/ShadowTarget.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

namespace scene {

// What the host hands the scene once when it is installed; each lives as
// long as the host.
struct SceneLinks {
    // Where the program's clock stands, and the user's settings the scene
    // reads, both kept current by the program.
    const SceneClock* clock;
    const SceneSettings* settings;
    // The plane shadows fall on, kept current by the program.
    const ShadowTarget* shadowTarget;
    SceneUndo* undo;
    SceneScripts* scripts;
    SceneMaterials* materials;
    // The edit views that show the scene.
    SceneViews* views;
};

class SceneHost {
public:
    virtual ~SceneHost() = default;

    virtual SceneLinks Links() = 0;
    virtual com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() = 0;
    virtual com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() = 0;
    virtual void ReleaseSelection(bool /*clearSelection*/, bool /*disableCommands*/) = 0;
    virtual void RelaxSkeleton(int32_t /*skinMeshID*/) = 0;
    virtual void DeformSkin(int32_t /*skinMeshID*/) = 0;

    // ---- animation scripts ----
    // Ends playback and recording (clears the playing flag).
    virtual void StopPlaying() = 0;
    // Sets the scene to the current time, scripts included, without progress.
    virtual void ApplyAnimationAtTime() = 0;

    // ---- write-back ----
    // The edit views' active selection (type, faces, coordinate mode and data).
    virtual const ZintraSG::ZGXSelection& ActiveSelection() = 0;
    // Copies the item into a clipboard record of its own (the user's
    // clipboard stays) with its rows left in the document, and pastes it
    // under the target: into it when straightIn, else into a new group there
    // placed as the item's group was.
    virtual void CopyPasteItem(const com::Ref<ZintraSG::ZintraObject2>& /*object*/,
                               const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                               const com::Ref<ZintraSG::ZintraGroup2>& /*target*/,
                               bool /*straightIn*/, int32_t /*undoID*/) = 0;
};

// The host that does nothing.
SceneHost& NoSceneHost();

}  // namespace scene
