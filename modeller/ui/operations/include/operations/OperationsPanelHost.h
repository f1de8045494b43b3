// What the operations panel asks of the main window and the edit views. The
// main window answers every member.
#pragma once

#include "operations/ImageList.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>
#include <program/PanelColumnHost.h>
#include <scene/OperationPluginLoader.h>
#include <scene/SceneHost.h>

#include <cstdint>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
struct LayerValues;
}  // namespace scene
namespace modes {
class ModeHooks;
}

namespace operations {

using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;
using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

// The panel column's members come from PanelColumnHost.
class OperationsPanelHost : public program::PanelColumnHost {
public:
    virtual ~OperationsPanelHost() = default;

    // ---- the program's state ----
    virtual scene::clsSceneDataBase* Scene() = 0;
    virtual scene::HierarchyTree* Tree() = 0;
    // The plug-ins the palette lays out and every later use creates.
    virtual const scene::OperationPluginLoader& Operations() = 0;
    // The main window's image list, with its built-in entries.
    virtual ImageList& ilsOperations() = 0;
    virtual ObjectRef ActiveMeshBuilder() = 0;
    virtual GroupRef ActiveFrame() = 0;
    // The edit views' shared selection (udtActiveSelection).
    virtual ZintraSG::ZGXSelection& ActiveSelection() = 0;
    virtual int32_t CurrentMode() = 0;
    virtual float CurrentTime() = 0;
    virtual int32_t AlternateSelectionMode() = 0;
    virtual std::string EditToolTag() = 0;
    virtual int32_t SnapToMode() = 0;
    virtual float SnapToInterval() = 0;
    virtual float SnapToIntervalVertex() = 0;
    // The time slider's value (key slots).
    virtual int32_t SliderValue() = 0;
    // The layer-run highlight flag of the edit views.
    virtual bool LayerRunHighlight() = 0;
    virtual void SetLayerRunHighlight(bool) = 0;

    // ---- views, commands and undo ----
    virtual void SelectObject(const GroupRef& /*group*/, const ObjectRef& /*mesh*/) = 0;
    virtual void ReleaseSelection(bool /*clear*/, bool /*disable*/) = 0;
    // Hands the selection to every edit view, then lets the active view
    // work out its coordinate data.
    virtual void SetViewsSelection(ZintraSG::ZGXSelection& /*selection*/, const ObjectRef& /*mesh*/,
                                   const GroupRef& /*group*/) = 0;
    virtual void RenderViews(bool /*correctTranslucency*/) = 0;
    // Renders of the views asked for between the two (nested) are made once,
    // at the end: nothing is shown in between.
    virtual void BeginRenderBatch() = 0;
    virtual void EndRenderBatch() = 0;
    virtual void RefreshBoundingBox(bool /*fast*/) = 0;
    virtual void EnableComponentCommands(bool /*enable*/) = 0;
    virtual void EnableOperationButtons(bool /*objectActive*/) = 0;
    virtual void ApplyItemVisibility(const ObjectRef& /*mesh*/, bool /*highlighted*/) = 0;
    virtual void ApplyDisplayMode(bool /*render*/) = 0;
    virtual void RebuildAllMeshVisuals(bool /*full*/) = 0;
    virtual void UseSoftwareDevice() = 0;
    virtual void RestoreViewDevices() = 0;
    virtual void MarkSceneChanged() = 0;
    virtual void PushUndoEntry(int32_t /*action*/, const ObjectRef& /*mesh*/,
                               const GroupRef& /*group*/, int32_t /*undoID*/, int32_t /*storage*/,
                               bool /*flag*/) = 0;
    virtual void ClearUndoStacks() = 0;
    // Makes "Select" the edit tool.
    virtual void ChooseSelectTool() = 0;
    // The timeline and the new-face markers: the program's mode hooks.
    virtual modes::ModeHooks& Hooks() = 0;

    // ---- neighbours' windows ----
    // The "Operation Parameters" dialog for the operation, modal.
    virtual void ShowOperationParameters(const std::string& /*operation*/) = 0;
    // The material editor: its texture file (loading its picture), and the
    // device context textures are built for (nothing: the scene graph's).
    virtual void SetMaterialTextureFileName(const std::string& /*file*/) = 0;
    // A material layer's stored settings shown in the editor; the editor's
    // present settings written into a layer's values (false: no editor).
    virtual void ShowMaterialLayer(const scene::LayerValues& /*values*/) = 0;
    virtual bool TakeMaterialSettings(scene::LayerValues& /*values*/) = 0;
    // The editor's present material as a layer's data, wrapped along the
    // given direction and up vector.
    virtual scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& /*wrapDirection*/,
                                                    const ZintraSG::ZGXVector& /*wrapUp*/) = 0;
};

}  // namespace operations
