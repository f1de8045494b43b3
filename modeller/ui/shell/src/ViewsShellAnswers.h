// The program's side of the edit views window: the commands a selection
// enables, the status fields, the display toggles and hierarchy-wide
// attributes a view changes, the dropped components, and the hierarchy
// panel, which these answers build and show the scene's tree in.
#pragma once

#include "ViewsServices.h"
#include "ViewsWindowCalls.h"

#include <editviews/ViewsShell.h>

class QAction;
class QWidget;

namespace shell {

class ViewsShellAnswers final : public editviews::ViewsShell {
public:
    ViewsShellAnswers(const ViewsServices& services, const ViewsWindowCalls& calls)
        : s_(services), calls_(calls) {}

    // The hierarchy panel over the views, shown in `client`.
    QWidget* NewHierarchyPanel(QWidget* client);
    // The tree the scene's loaders fill (none before the panel), the
    // panel's view of it shown again, and the tree emptied.
    scene::HierarchyTree* HierarchyTree();
    void RefreshHierarchy();
    void ClearHierarchy();

    void EnableCommand(editviews::ShellCommand command) override;
    void SetStatusTexts(const std::string& position, const std::string& misc) override;
    void SetStatusMisc(const std::string& misc) override;
    std::string EditTool() override;
    int16_t intActiveView() override;
    ZintraSG::ZGXSelection& udtActiveSelection() override;
    void ReleaseSelection(bool clearSelection, bool disableCommands) override;
    int32_t lngAlternateSelectionMode() override;
    void SetlngAlternateSelectionMode(int32_t mode) override;
    void ApplySelectTool() override;
    bool blnHierarchyPanelMoved() override;
    void ClearHierarchyPanelMoved() override;
    void SwitchToModellingMode() override;
    void AddDroppedComponent(QObject* source, GroupRef& group, ObjectRef& under,
                             const ZintraSG::ZGXVector& at) override;
    ObjectRef rmmbBranchMeshBuilder() override;
    std::array<int32_t, 3> AxisConstraints() override;
    void SetHierarchyShadowStatus(scene::clsSceneDataBase& scene, GroupRef& group, int32_t status,
                                  int32_t mode) override;
    void SetHierarchyIKJointStatus(scene::clsSceneDataBase& scene, GroupRef& group, int32_t status,
                                   int32_t mode) override;
    void SetHierarchyHidden(scene::clsSceneDataBase& scene, GroupRef& group, bool visible,
                            bool store, int32_t mode) override;
    void SetSkinCheck(bool checked) override;
    void UpdateSkinBonesToggle() override;
    void EnableComponentCommands(bool enabled) override;
    void LoadApplicationSettings() override;
    void ApplyGridSettings() override;
    void RefreshBoundingBox() override;
    void ClearAdjustToolAlternateSelect() override;
    void ShowPopUpMenu(int view, bool viewOptions) override;
    void LoadObjectLayers() override;
    std::optional<editviews::SceneBackgroundProperties> LoadSceneProperties() override;
    void ReleaseDisplayToggle(const std::string& key) override;

private:
    // The toolbar's button and the Edit menu's item of an item command.
    void EnableItemCommand(const char* key);
    static void Enable(QAction* item);

    ViewsServices s_;
    const ViewsWindowCalls& calls_;
};

}  // namespace shell
