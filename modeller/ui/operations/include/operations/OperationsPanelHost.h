// What the operations panel asks of the main window and the edit views. The
// main window implements it; tests answer from fields. Every member has a
// default that answers as a window without scene, views or neighbours would.
#pragma once

#include "operations/ImageList.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>
#include <scene/OperationPluginLoader.h>

#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
struct LayerValues;
}  // namespace scene

namespace operations {

using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;
using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

class OperationsPanelHost {
public:
    virtual ~OperationsPanelHost() = default;

    // ---- the program's state ----
    virtual scene::clsSceneDataBase* Scene() { return nullptr; }
    virtual scene::HierarchyTree* Tree() { return nullptr; }
    // The plug-ins the palette lays out and every later use creates.
    virtual const scene::OperationPluginLoader& Operations();
    // The main window's image list, with its built-in entries.
    virtual ImageList& ilsOperations() {
        if (!images_.Exists("DefaultOperation")) images_.AddBuiltIns();
        return images_;
    }
    virtual ObjectRef ActiveMeshBuilder() { return nullptr; }
    virtual GroupRef ActiveFrame() { return nullptr; }
    // The edit views' shared selection (udtActiveSelection).
    virtual ZintraSG::ZGXSelection& ActiveSelection() { return selection_; }
    virtual int32_t CurrentMode() { return 0; }
    virtual float CurrentTime() { return 0.0f; }
    virtual int32_t AlternateSelectionMode() { return 0; }
    virtual std::string EditToolTag() { return "Select"; }
    virtual int32_t CompatibilityMode() { return 0; }
    virtual int32_t SnapToMode() { return 3; }
    virtual float SnapToInterval() { return 0.0f; }
    virtual float SnapToIntervalVertex() { return 0.0f; }
    // The time slider's value (key slots).
    virtual int32_t SliderValue() { return 0; }
    // The layer-run highlight flag of the edit views.
    virtual bool LayerRunHighlight() { return false; }
    virtual void SetLayerRunHighlight(bool) {}

    // ---- the panel column ----
    // The tab strip's selected tab, 1 "Customize Panels" ... 4 "Object
    // Operation Panel"; 0 when none is selected.
    virtual int32_t SelectedTab() { return 1; }
    // Twips: the main window's inner height and the tabs window's height.
    virtual int32_t MainInnerHeight() { return 0; }
    virtual int32_t TabsHeight() { return 0; }
    // True while the main window loads or arranges its panels itself.
    virtual bool ArrangingPanels() { return true; }
    virtual void ArrangeMainPanels() {}
    // A section's state mirrored into its check button (7 or 8).
    virtual void MirrorSection(int32_t /*code*/, int32_t /*value*/) {}
    virtual void SetLastPanelOpened(int32_t /*code*/) {}

    // ---- views, commands and undo ----
    virtual void SelectObject(const GroupRef& /*group*/, const ObjectRef& /*mesh*/) {}
    virtual void ReleaseSelection(bool /*clear*/, bool /*disable*/) {}
    // Hands the selection to every edit view, then lets the active view
    // work out its coordinate data.
    virtual void SetViewsSelection(ZintraSG::ZGXSelection& /*selection*/, const ObjectRef& /*mesh*/,
                                   const GroupRef& /*group*/) {}
    virtual void RenderViews(bool /*correctTranslucency*/) {}
    // Renders of the views asked for between the two (nested) are made once,
    // at the end: nothing is shown in between.
    virtual void BeginRenderBatch() {}
    virtual void EndRenderBatch() {}
    virtual void RefreshBoundingBox(bool /*fast*/) {}
    virtual void EnableComponentCommands(bool /*enable*/) {}
    virtual void EnableOperationButtons(bool /*objectActive*/) {}
    virtual void ApplyItemVisibility(const ObjectRef& /*mesh*/, bool /*highlighted*/) {}
    virtual void ApplyDisplayMode(bool /*render*/) {}
    virtual void RebuildAllMeshVisuals(bool /*full*/) {}
    virtual void UseSoftwareDevice() {}
    virtual void RestoreViewDevices() {}
    virtual void MarkSceneChanged() {}
    virtual void PushUndoEntry(int32_t /*action*/, const ObjectRef& /*mesh*/,
                               const GroupRef& /*group*/, int32_t /*undoID*/, int32_t /*storage*/,
                               bool /*flag*/) {}
    virtual void ClearUndoStacks() {}
    // Makes "Select" the edit tool.
    virtual void ChooseSelectTool() {}
    virtual void ClearNewFaceMarkers(const ObjectRef& /*mesh*/) {}

    // ---- neighbours' windows ----
    // The "Operation Parameters" dialog for the operation, modal.
    virtual void ShowOperationParameters(const std::string& /*operation*/) {}
    // The material editor: its texture file (loading its picture), and the
    // device context textures are built for (nothing: the scene graph's).
    virtual void SetMaterialTextureFileName(const std::string& /*file*/) {}
    // A material layer's stored settings shown in the editor; the editor's
    // present settings written into a layer's values (false: no editor).
    virtual void ShowMaterialLayer(const scene::LayerValues& /*values*/) {}
    virtual bool TakeMaterialSettings(scene::LayerValues& /*values*/) { return false; }

private:
    ImageList images_;
    ZintraSG::ZGXSelection selection_;
};

}  // namespace operations
