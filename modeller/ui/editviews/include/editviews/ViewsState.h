// The edit views' program-wide state: the active group, object and hover
// highlight that every view shares, the active selection, the merged mesh
// that stands for a group or branch under the alternate selection, the
// selection and highlight modes, the active view, and drawing the views
// (held back while a batch runs). It answers the
// program's views service; what only the window can do it asks of its
// ViewsWindow.
#pragma once

#include "editviews/ViewsWindow.h"

#include <ZintraEditport/EditportHost.h>
#include <ZintraSG/ZGXTypes.h>
#include <program/ViewsService.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class frmViewMulti;
class frmHierarchy;

namespace editviews {

// The modes the side effects of the shared state read.
struct SelectionModes {
    int32_t alternate = 0;  // 0 none, 1 item, 2 hierarchy
    int32_t highlight = 0;
    int32_t selectionType = 0;
};

class ViewsState final : public program::ViewsService {
public:
    using GroupRef = ZintraEditport::GroupRef;
    using ObjectRef = ZintraEditport::ObjectRef;

    explicit ViewsState(ViewsWindow& window);
    ~ViewsState() override;
    ViewsState(const ViewsState&) = delete;
    ViewsState& operator=(const ViewsState&) = delete;

    // What the main window's edit views ask of their host: the shared item,
    // the window's values, the scene's items through the views window.
    ZintraEditport::EditportHost& ViewHost();
    // The edit views window and the hierarchy panel, as the window builds
    // them.
    void AttachViews(frmViewMulti& views);
    // Null before the window attached them.
    frmViewMulti* AttachedViews() const { return multi_; }
    void SetHierarchyPanel(frmHierarchy* panel) { hierarchy_ = panel; }
    frmHierarchy* HierarchyPanel() const { return hierarchy_; }

    // All edit views point at this; its writes run the side effects.
    ZintraEditport::EditSelectionState& Selection();
    // The program's one selection, shared by every view and command.
    ZintraSG::ZGXSelection& MutableSelection() { return selection_; }
    SelectionModes& Modes() { return modes_; }
    // The merged mesh of an alternate selection; none otherwise.
    ObjectRef rmmbBranchMeshBuilder() const { return branchMesh_; }
    // The merged mesh leaves its group and the items it stood for show again.
    void ReleaseBranchMesh();

    // Around steps that open views or renderers of their own: enabled views
    // on a hardware device go to the software one, and back to the
    // configured device afterwards. Each switched view renders at once.
    void UseSoftwareDevice();
    void RestoreViewDevices();
    // Switches the edit control of every enabled view off and on, so that
    // its gizmos fit the view's size.
    void RefreshEditControls();
    // The item kind of a mesh (11 object, 16 bone, 17 skin, 18 sub type 3);
    // by default looked up in the open scene.
    void SetItemTypeResolver(std::function<int32_t(const ObjectRef&)> resolver);
    // An item's enabled or hidden display state for the display mode again.
    void ApplyItemVisibility(const ObjectRef& mesh, bool render);
    // The active object out of the views' drawing and picking (its
    // highlights in the active view released first when it has points), and
    // back. Both raise without an active object.
    void HideActiveObject();
    void ShowActiveObject();
    // No active group, object or highlight, without their side effects.
    void Clear();
    // No active group, and the active object released with its side effects.
    void ReleaseActiveItem();

    // The view of the last handled active-state change, and the one being
    // handled (the latter set first, the former last).
    int16_t intActiveView() const;
    int32_t lngStateChangeView() const;
    // The view of the latest active-state change; raises when there is none.
    ZintraEditport::Editport& StateChangeView();
    // That view's bounding box of the active item drawn again, and its edit
    // coordinates worked out again for the active selection and item.
    void RefreshBoundingBox(bool fast);
    void UpdateEditCoordinateData();
    // Keeps a copy of a view's selection record.
    void StoreActiveSelection(const ZintraSG::ZGXSelection& selection);

    // Renders asked for between the two (nested) are made once, at the end.
    void BeginRenderBatch();
    void EndRenderBatch();
    // Ends a batch without the render it held back, for a caller that draws
    // the views next anyway.
    void DropRenderBatch();
    // How often the views have drawn.
    int32_t RenderCount() const { return renderCount_; }

    // ---- program::ViewsService ----
    std::vector<ZintraEditport::Editport*> MainViews() override { return views_; }
    // The views rebuild their shadows and render; nothing before rendering is
    // enabled or without a scene.
    void RenderViews(bool correctTranslucency) override;
    void ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) override;
    // Every view takes the snap mode setting; then they draw.
    void ApplySnapToMode() override;
    int32_t SnapToMode() override;
    float SnapToInterval() override;
    float SnapToIntervalVertex() override;
    ObjectRef ActiveMeshBuilder() override;
    GroupRef ActiveFrame() override;
    const ZintraSG::ZGXSelection& ActiveSelection() override { return selection_; }
    void SelectObject(const GroupRef& frame, const ObjectRef& object) override;
    void SelectEditTool() override;
    int32_t ObjectOperation() override;
    // The active view drops its item and hover highlight; clearSelection
    // empties the selection in every view, disableCommands disables the
    // component commands.
    void ReleaseSelection(bool clearSelection, bool disableCommands) override;
    void ShowStatusText(const std::string& text) override;
    ZintraSG::ZintraSceneGraph& SceneGraph() override;

private:
    class Shared;
    class Host;
    void OnActiveFrameSet(const GroupRef& group);
    void OnActiveMeshBuilderSet(const ObjectRef& mesh);
    void OnDynamicHighlightMeshBuilderSet(const ObjectRef& mesh);
    int32_t ItemKind(const ObjectRef& mesh);
    ObjectRef ActiveObject();

    ViewsWindow& window_;
    std::unique_ptr<Shared> shared_;
    std::unique_ptr<Host> host_;
    ZintraSG::ZGXSelection selection_;
    SelectionModes modes_;
    std::function<int32_t(const ObjectRef&)> itemType_;
    GroupRef branchGroup_;
    ObjectRef branchMesh_;
    frmViewMulti* multi_ = nullptr;
    frmHierarchy* hierarchy_ = nullptr;
    std::vector<ZintraEditport::Editport*> views_;
    int32_t renderBatch_ = 0;
    bool renderPending_ = false;
    int32_t renderCount_ = 0;
};

}  // namespace editviews
