// The program's answer to the scene it shows: the views' active item and
// selection, the clock, the undo stacks, the script editor and the object
// model's wrappers, the material panel and the edit views. The document
// session installs it in every scene it opens.
#pragma once

#include <scene/SceneHost.h>

#include <cstdint>
#include <functional>

class QWidget;
class frmViewMulti;
namespace animation {
class Clock;
}
namespace editviews {
class ViewsState;
}
namespace modClipboard {
class ClipboardHost;
}

namespace shell {

class PanelColumn;

class ProgramSceneHost final : public scene::SceneHost,
                               public scene::SceneUndo,
                               public scene::SceneScripts,
                               public scene::SceneMaterials,
                               public scene::SceneViews {
public:
    using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;
    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

    // What only the window does; each is asked at the time of the call.
    struct Window {
        // The undo service's: whether its entries still use a texture, and
        // an item's undo step (noLayer leaves its layers out).
        std::function<bool(int32_t textureID)> isTextureInUndoData;
        std::function<void(int32_t action, const ObjectRef& mesh, const GroupRef& frame,
                           int32_t undoID, int32_t copyMode, bool noLayer)>
            pushUndoEntry;
        std::function<modClipboard::ClipboardHost&()> clipboard;
        std::function<frmViewMulti*()> viewMulti;
        // The scene at the current time again, without progress.
        std::function<void()> applyAnimationAtTime;
        // Every bone of the skin back to its relaxed pose, and the skin
        // deformed again.
        std::function<void(int32_t meshID)> relaxSkeleton, deformSkin;
        // The views' events: the group selection back to none.
        std::function<void()> clearGroupSelection;
    };

    // window: the script editor's owner; sceneClock: where the program's
    // clock stands for the scene.
    ProgramSceneHost(QWidget& window, const scene::SceneClock& sceneClock,
                     editviews::ViewsState& views, animation::Clock& clock, PanelColumn& panels,
                     Window calls);

    // ---- SceneHost ----
    scene::SceneLinks Links() override;
    ObjectRef ActiveMeshBuilder() override;
    GroupRef ActiveFrame() override;
    void ReleaseSelection(bool clearSelection, bool disableCommands) override;
    void RelaxSkeleton(int32_t skinMeshID) override;
    void DeformSkin(int32_t skinMeshID) override;
    void StopPlaying() override;
    void ApplyAnimationAtTime() override;
    const ZintraSG::ZGXSelection& ActiveSelection() override;
    // Regrouping's copy of an item under its new group (the user's
    // clipboard stays).
    void CopyPasteItem(const ObjectRef& object, const GroupRef& frame, const GroupRef& target,
                       bool straightIn, int32_t undoID) override;

    // ---- SceneUndo ----
    bool IsTextureInUndoData(int32_t textureID) override;
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& frame, int32_t undoID,
                       int32_t count, bool noLayer) override;
    void StackMeshBuilders(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                           int32_t kind) override;
    void StackSkeletal(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                       int32_t kind) override;

    // ---- SceneScripts ----
    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t line, int32_t column) override;
    // The object model's objects.
    com::Ref<com::Object> ObjectWrapper(const ObjectRef& mesh) override;
    com::Ref<com::Object> GroupWrapper(const GroupRef& frame) override;
    com::Ref<com::Object> LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light) override;
    com::Ref<com::Object> CameraWrapper() override;

    // ---- SceneMaterials: the material panel's ----
    com::Ref<ZintraSG::ZintraWrap2> ApplyMeshMaterialSelection(
        const ObjectRef& mesh, const GroupRef& group, const GroupRef& cameraGroup,
        int32_t selectionType, const std::vector<int32_t>& faces, bool optimizePoints) override;
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                            const ZintraSG::ZGXVector& wrapUp) override;
    int32_t MaterialWrapType() override;

    // ---- SceneViews ----
    void ClearGroupSelection() override;
    void SelectObject(const GroupRef& frame, const ObjectRef& object) override;
    void UpdateCameraPositions() override;
    void RenderViews() override;

private:
    QWidget& window_;
    const scene::SceneClock& sceneClock_;
    editviews::ViewsState& views_;
    animation::Clock& clock_;
    PanelColumn& panels_;
    Window calls_;
};

}  // namespace shell
