// The main window's panel column: the tabs panel with its tab strip and the
// customise tab's check boxes, the material, component, operations and
// hierarchy panels, the sections' states and where each panel stands. The
// window builds it with its client area, hands it the panels' makers and
// places the edit views where the column's layout leaves room.
#pragma once

#include "shell/PanelLayout.h"

#include <scene/SceneHost.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QTabBar;
class QWidget;
class frmOperations;
namespace components {
class frmComponent;
}
namespace material_editor {
class frmMaterial;
}

namespace shell {

class PanelColumn {
public:
    // What only the window can do or tell.
    struct Window {
        // Lays the whole client area out again: the bottom strips, this
        // column and the edit views.
        std::function<void(bool restoreStatus, bool refit)> arrange;
        // True once the window's load is done.
        std::function<bool()> loaded;
        std::function<int32_t()> compatibilityMode;
        std::function<scene::clsSceneDataBase*()> scene;
    };
    // Each makes its panel in the client area; the column names and places it.
    struct PanelMakers {
        std::function<QWidget*(QWidget*)> material, component, operations, hierarchy;
    };

    explicit PanelColumn(Window window);

    void Build(QWidget* client, const PanelMakers& makers);

    // "Material", "Hierarchy", "Component", "Operations" or "Tabs"; null for
    // another name and before the column is built.
    QWidget* Panel(const std::string& name) const;
    material_editor::frmMaterial* MaterialPanel() const;
    ::frmOperations* OperationsPanel() const;
    components::frmComponent* ComponentPanel() const;
    QTabBar* Tabs() const { return tabForm_; }
    // By section code 0..8.
    QCheckBox* CheckBox(int32_t code) const { return chkPanel_.at(size_t(code)); }

    int32_t Section(int32_t code) const { return sections_.at(code); }
    // The section opened last.
    int32_t LastOpened() const { return lastOpened_; }
    void SetLastOpened(int32_t code) { lastOpened_ = code; }
    // Sets a section's state as its panel property does: mirrors the check
    // box, records the section opened last, and lays the window out again.
    void SetSection(int32_t code, int32_t state);
    // A section's state and its check box, without laying out again.
    void MirrorSection(int32_t code, int32_t state);
    void TabClick(int32_t index);

    // View > Construction Panels.
    bool ConstructionPanels() const { return constructionPanels_; }
    void SetConstructionPanels(bool shown) { constructionPanels_ = shown; }
    // Set when a layout moved the hierarchy panel; the views clear it.
    bool HierarchyMoved() const { return hierarchyMoved_; }
    void ClearHierarchyMoved() { hierarchyMoved_ = false; }
    // True while the window loads or the column lays its panels out itself.
    bool Arranging() const;
    // The whole window laid out again, as a section's change does.
    void ArrangeWindow() { window_.arrange(false, false); }

    // Places the column's panels for the selected tab, closing sections
    // while the hierarchy has no room; the answer is where the edit views go
    // (twips). Does nothing before the column is built.
    std::optional<TwipRect> Arrange(bool restoreStatus, bool refit, bool minimized);
    void SetEnabled(bool enabled);
    // The panels' own closing steps, as the window closes.
    void Unload();

    // What the panels ask of the column (twips; the tab strip's tab from 1).
    int32_t ClientHeight() const;
    int32_t TabsHeight() const;
    std::optional<int32_t> TabsScreenTop() const;
    int32_t SelectedTab() const;
    int32_t CompatibilityMode() const { return window_.compatibilityMode(); }

    // The operations palette's buttons by tag, and a press on one.
    std::vector<std::string> OperationsPaletteTags() const;
    void RunPaletteOperation(int32_t index);

    // The material panel's material on a mesh or its faces, encoded for a
    // layer, and its wrap; without the panel, no wrap and empty data.
    com::Ref<ZintraSG::ZintraWrap2> ApplyMeshMaterialSelection(
        const com::Ref<ZintraSG::ZintraObject2>& mesh,
        const com::Ref<ZintraSG::ZintraGroup2>& group,
        const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t selectionType,
        const std::vector<int32_t>& faces, bool optimizePoints);
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                            const ZintraSG::ZGXVector& wrapUp);
    int32_t MaterialWrapType();

private:
    // Each panel keeps its own sections, row counts and saved layout.
    void SaveStatus(QWidget* panel);
    void LoadSavedStatus(QWidget* panel);
    void SetMaxStatus(QWidget* panel);
    int32_t Height(QWidget* panel) const;
    // The panels' own steps, with the column's arranging suspended.
    template <class Step>
    void Busy(Step&& step);

    Window window_;
    QWidget* client_ = nullptr;
    QWidget *frmMaterial_ = nullptr, *frmHierarchy_ = nullptr, *frmComponent_ = nullptr,
            *frmOperations_ = nullptr, *frmTabs_ = nullptr;
    QTabBar* tabForm_ = nullptr;
    std::vector<QCheckBox*> chkPanel_;  // by section code 0..8
    SectionStates sections_{};
    PanelTabState tabState_;
    int32_t lastOpened_ = 0;
    bool busy_ = false;
    bool hierarchyMoved_ = false;
    bool constructionPanels_ = true;
};

}  // namespace shell
