// The program's answers to the edit views' event handlers: the edit tool
// and snap buttons, the merged mesh of an alternate-selected branch, the
// alternate-selection mode, the Edit commands, the shadow plane, and the
// edit-view window's status bar, camera positions, branch scaling and
// hierarchy tree. The timeline and key-frame requests go to the program's
// mode hooks, where the timeline is wired once.
#pragma once

#include "ViewsServices.h"
#include "ViewsWindowCalls.h"

#include <editviews/ViewEvents.h>
#include <scene/SceneHost.h>

#include <memory>

namespace properties {
class PropertiesHost;
}

namespace shell {

class ViewEventAnswers final : public editviews::ViewEventsHost {
public:
    ViewEventAnswers(const ViewsServices& services, const ViewsWindowCalls& calls)
        : s_(services), calls_(calls) {}
    ~ViewEventAnswers() override;

    std::string strEditTool() override;
    bool EditToolDown(int32_t index) override;
    void StoreActiveSelection(const ZintraSG::ZGXSelection& selection) override;
    int32_t SnapToButtonValue() override;
    com::Ref<ZintraSG::ZintraObject2> rmmbBranchMeshBuilder() override;
    void ApplyAlternateSelectionMode() override;
    void UseSoftwareDevice() override;
    void RestoreViewDevices() override;
    void SaveShadowTarget(const ZintraSG::ZGXVector& point,
                          const ZintraSG::ZGXVector& normal) override;
    void ApplyEditTool() override;
    void ClearObjectOperationButtons() override;
    void RefreshBoundingBox(bool fast) override;
    void UpdateEditCoordinateData() override;
    void DisableItemClipboardCommands() override;
    void EnableResetCommand() override;
    void EditCopy() override;
    void EditCut() override;
    void EditDelete() override;
    void EditPaste() override;
    void UpdateLookAtFrames() override;
    void SelectHierarchyNode(const std::string& key) override;
    void UpdateStatusBar(const editviews::ViewEventState& state) override;
    editviews::MaterialEditor& frmMaterial() override;
    editviews::ObjectLibrary& frmComponent() override;
    void UpdateCameraPositions(int skipView, bool correctTranslucency) override;
    void ScaleHierarchyBranch(scene::clsSceneDataBase& scene,
                              const com::Ref<ZintraSG::ZintraGroup2>& frame, float x, float y,
                              float z, const ZintraSG::ZGXVector& direction,
                              const ZintraSG::ZGXVector& up, int32_t mode) override;

    editviews::ObjectPropertiesDialog* frmObjectProperties() override;

    void TimelineActiveStateChange(const ZintraSG::ZGXSelection&) override;
    void ShowActiveFramePath(bool live) override;
    void UpdateKeyFrameButtons(bool enabled) override;
    void ReloadTimelineKeyFrames() override;

    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t line, int32_t column) override;
    void RelaxSkeleton(int32_t skinMeshID) override;
    void DeformSkin(int32_t skinMeshID) override;
    int32_t CompatibilityMode() override;

    // ---- what the scene asks that these answers hold ----
    // Each item of the group is made active on its own while it moves; a
    // merged branch mesh must not answer for it.
    void ClearGroupSelection();

private:
    ViewsServices s_;
    const ViewsWindowCalls& calls_;
    std::shared_ptr<properties::PropertiesHost> propertiesHost_;
    std::shared_ptr<editviews::ObjectPropertiesDialog> properties_;
};

}  // namespace shell
