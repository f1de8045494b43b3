// The window's answers to the scene's undo, scripting and material ports:
// each member calls what the window offered the scene before.
#pragma once

#include <scene/SceneMaterials.h>
#include <scene/SceneScripts.h>
#include <scene/SceneUndo.h>

class frmMain;

class SceneHostPorts final : public scene::SceneUndo,
                             public scene::SceneScripts,
                             public scene::SceneMaterials {
public:
    explicit SceneHostPorts(frmMain& window) : w_(window) {}

    bool IsTextureInUndoData(int32_t textureID) override;
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID, int32_t count,
                       bool noLayer) override;
    void StackMeshBuilders(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                           int32_t kind) override;
    void StackSkeletal(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                       int32_t kind) override;

    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t line, int32_t column) override;
    com::Ref<com::Object> ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& mesh) override;
    com::Ref<com::Object> GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& frame) override;
    com::Ref<com::Object> LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light) override;
    com::Ref<com::Object> CameraWrapper() override;

    com::Ref<ZintraSG::ZintraWrap2> ApplyMeshMaterialSelection(
        const com::Ref<ZintraSG::ZintraObject2>& mesh,
        const com::Ref<ZintraSG::ZintraGroup2>& group,
        const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t selectionType,
        const std::vector<int32_t>& faces, bool optimizePoints) override;
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                            const ZintraSG::ZGXVector& wrapUp) override;
    int32_t MaterialWrapType() override;

private:
    frmMain& w_;
};
