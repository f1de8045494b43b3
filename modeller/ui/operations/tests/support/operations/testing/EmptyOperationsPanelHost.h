// A test host of the operations panel without a window: no scene, views or
// neighbours. Tests answer from fields over it.
#pragma once

#include "operations/OperationsPanelHost.h"

#include <modes/testing/EmptyModeHooks.h>
#include <program/testing/EmptyPanelColumn.h>
#include <scene/LayerHost.h>

namespace operations {

// The panel's host without a window: no scene, views or neighbours.
class EmptyOperationsPanelHost : public program::testing::EmptyPanelColumn<OperationsPanelHost> {
public:
    scene::clsSceneDataBase* Scene() override { return nullptr; }
    scene::HierarchyTree* Tree() override { return nullptr; }
    const scene::OperationPluginLoader& Operations() override {
        return scene::Layers().Operations();
    }
    ImageList& ilsOperations() override {
        if (!images_.Exists("DefaultOperation")) images_.AddBuiltIns();
        return images_;
    }
    ObjectRef ActiveMeshBuilder() override { return nullptr; }
    GroupRef ActiveFrame() override { return nullptr; }
    ZintraSG::ZGXSelection& ActiveSelection() override { return selection_; }
    int32_t CurrentMode() override { return 0; }
    float CurrentTime() override { return 0.0f; }
    int32_t AlternateSelectionMode() override { return 0; }
    std::string EditToolTag() override { return "Select"; }
    int32_t SnapToMode() override { return 3; }
    float SnapToInterval() override { return 0.0f; }
    float SnapToIntervalVertex() override { return 0.0f; }
    int32_t SliderValue() override { return 0; }
    bool LayerRunHighlight() override { return false; }
    void SetLayerRunHighlight(bool) override {}
    void SelectObject(const GroupRef& /*group*/, const ObjectRef& /*mesh*/) override {}
    void ReleaseSelection(bool /*clear*/, bool /*disable*/) override {}
    void SetViewsSelection(ZintraSG::ZGXSelection& /*selection*/, const ObjectRef& /*mesh*/,
                           const GroupRef& /*group*/) override {}
    void RenderViews(bool /*correctTranslucency*/) override {}
    void BeginRenderBatch() override {}
    void EndRenderBatch() override {}
    void RefreshBoundingBox(bool /*fast*/) override {}
    void EnableComponentCommands(bool /*enable*/) override {}
    void EnableOperationButtons(bool /*objectActive*/) override {}
    void ApplyItemVisibility(const ObjectRef& /*mesh*/, bool /*highlighted*/) override {}
    void ApplyDisplayMode(bool /*render*/) override {}
    void RebuildAllMeshVisuals(bool /*full*/) override {}
    void UseSoftwareDevice() override {}
    void RestoreViewDevices() override {}
    void MarkSceneChanged() override {}
    void PushUndoEntry(int32_t /*action*/, const ObjectRef& /*mesh*/, const GroupRef& /*group*/,
                       int32_t /*undoID*/, int32_t /*storage*/, bool /*flag*/) override {}
    void ClearUndoStacks() override {}
    void ChooseSelectTool() override {}
    modes::ModeHooks& Hooks() override {
        static modes::testing::EmptyModeHooks none;
        return none;
    }
    void ShowOperationParameters(const std::string& /*operation*/) override {}
    void SetMaterialTextureFileName(const std::string& /*file*/) override {}
    void ShowMaterialLayer(const scene::LayerValues& /*values*/) override {}
    bool TakeMaterialSettings(scene::LayerValues& /*values*/) override { return false; }
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& /*wrapDirection*/,
                                            const ZintraSG::ZGXVector& /*wrapUp*/) override {
        return {std::vector<float>(40), std::vector<int32_t>(14), {}, {}, {}, {}, 0};
    }

private:
    ImageList images_;
    ZintraSG::ZGXSelection selection_;
};

}  // namespace operations
