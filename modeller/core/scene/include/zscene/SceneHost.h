// What the scene database asks of the application shell that hosts it. Every
// member is optional: the defaults do nothing and answer as an empty shell
// would, so that a scene database runs in tests, scripts and second
// instances without a window.
#pragma once

#include <ZGXTypes.h>
#include <ZintraGroup2.h>
#include <com/Ref.h>
#include <meshobject/ZintraObject2.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zscene {

struct ShadowTarget {
    ZintraSG::ZGXVector point{0.0f, 0.001f, 0.0f};
    ZintraSG::ZGXVector normal{0.0f, 1.0f, 0.0f};
};

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // 0 modelling, 1 animating.
    virtual int32_t CurrentMode() { return 0; }
    virtual float AnimationTime() { return 0.0f; }
    virtual bool AnimationPlaying() { return false; }
    virtual float SnapMove() { return 0.0f; }
    // The snap mode setting and the main window's snap intervals.
    virtual int32_t SnapToMode() { return 0; }
    virtual float SnapToInterval() { return 0.01f; }
    virtual float SnapToIntervalVertex() { return 0.01f; }
    // The bones-visible setting.
    virtual bool VisibleSkeletal() { return true; }
    virtual float SnapRotate() { return 0.0f; }
    virtual com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() { return nullptr; }
    virtual com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() { return nullptr; }
    virtual void MarkSceneChanged() {}
    virtual void ReleaseSelection(bool /*clearSelection*/, bool /*disableCommands*/) {}
    // Whether the clipboard object or an undo or redo entry uses the texture.
    virtual bool IsTextureInUndoData(int32_t /*textureID*/) { return false; }
    virtual void RelaxSkeleton(int32_t /*skinMeshID*/) {}
    virtual void DeformSkin(int32_t /*skinMeshID*/) {}
    virtual bool RenderShadow() { return false; }
    virtual ShadowTarget GetShadowTarget() { return {}; }
    // Writes the first camera's key fields into its Camera row.
    virtual void SaveDBCameraKeyFrames() {}
    virtual void SaveDBMesh(const com::Ref<ZintraSG::ZintraObject2>& /*mesh*/) {}
    virtual void SaveDBCamera(bool /*withScript*/) {}

    // ---- animation scripts ----
    // Ends playback and recording (clears the playing flag).
    virtual void StopPlaying() {}
    // The modal script editor with the caret at line and column; the edited
    // text when closed with OK, nothing when cancelled.
    virtual std::optional<std::string> EditScript(const std::string& /*title*/,
                                                  const std::string& /*text*/, int32_t /*line*/,
                                                  int32_t /*column*/) {
        return std::nullopt;
    }
    virtual void PushUndoEntry(int32_t /*action*/,
                               const com::Ref<ZintraSG::ZintraObject2>& /*mesh*/,
                               const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                               int32_t /*undoID*/, int32_t /*count*/, bool /*flag*/) {}
    // Sets the scene to the current time, scripts included, without progress.
    virtual void ApplyAnimationAtTime() {}
    virtual void RenderViews() {}
};

// The host that does nothing.
SceneHost& NoSceneHost();

}  // namespace zscene
