// The operations panel's host: what the panel asks of the program, the
// views and the material panel.
#include "operations/frmOperations.h"

#include <material_editor/frmMaterial.h>

#include "PanelColumnAnswers.h"
#include "PanelHosts.h"

#include <ZintraEditport/Editport.h>
#include <animation/Clock.h>
#include <documents/DocumentSession.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsShell.h>
#include <editviews/ViewsState.h>
#include <editviews/ViewsWindow.h>
#include <editviews/frmViewMulti.h>
#include <program/AnimationBar.h>
#include <program/ApplicationSettings.h>
#include <scene/LayerHost.h>

namespace shell {

// Joins the panel to the rest of the program. What concerns the material panel goes through the
// column; everything else is passed on to the services, with the image list as the one piece of
// state kept here.
class PanelHosts::OperationsHost final
    : public PanelColumnAnswers<operations::OperationsPanelHost> {
public:
    using ObjectRef = operations::ObjectRef;
    using GroupRef = operations::GroupRef;

    // The base gets the column and this class keeps a reference to the whole service set, which
    // must therefore outlive the host.
    explicit OperationsHost(PanelServices& s) : PanelColumnAnswers(s.column), s_(s) {}

    // Scene and tree are asked for at each call instead of being stored, so the panel sees a newly
    // opened scene without being told.
    scene::clsSceneDataBase* Scene() override { return s_.viewsWindow.Scene(); }
    scene::HierarchyTree* Tree() override { return s_.hierarchyTree(); }
    const scene::OperationPluginLoader& Operations() override {
        return scene::Layers().Operations();
    }
    // The window's image list: the built-in pictures, then the palette's.
    operations::ImageList& ilsOperations() override {
        // The built-in pictures are added on the first request. The "DefaultOperation" key is the
        // sign that they are in, so it has to remain among them, or they would be added again at
        // every call.
        if (!images_.Exists("DefaultOperation")) images_.AddBuiltIns();
        return images_;
    }
    int32_t SliderValue() override { return documents::modMain::TimeSlider().Value; }
    ObjectRef ActiveMeshBuilder() override { return s_.views.ActiveMeshBuilder(); }
    GroupRef ActiveFrame() override { return s_.views.ActiveFrame(); }
    ZintraSG::ZGXSelection& ActiveSelection() override { return s_.views.MutableSelection(); }
    int32_t CurrentMode() override { return s_.viewsWindow.ProgramMode(); }
    float CurrentTime() override { return s_.clock.Time(); }
    int32_t AlternateSelectionMode() override { return s_.views.Modes().alternate; }
    std::string EditToolTag() override { return Views().EditTool(); }
    int32_t SnapToMode() override { return program::ApplicationSettings().SnapToMode; }
    float SnapToInterval() override { return program::ApplicationSettings().SnapToInterval; }
    float SnapToIntervalVertex() override {
        return program::ApplicationSettings().SnapToIntervalVertex;
    }
    // The views keep the flag: their Operation Adjust selection reaches a run
    // of layers, and a press in the layer grid ends it.
    bool LayerRunHighlight() override { return s_.viewMulti.EventsHost().blnAdjustAlternateSelect; }
    // Writes the same flag that LayerRunHighlight reads; there is no second copy here to keep in
    // step.
    void SetLayerRunHighlight(bool on) override {
        s_.viewMulti.EventsHost().blnAdjustAlternateSelect = on;
    }

    void SelectObject(const GroupRef& group, const ObjectRef& mesh) override {
        s_.views.SelectObject(group, mesh);
    }
    void ReleaseSelection(bool clear, bool disable) override {
        s_.views.ReleaseSelection(clear, disable);
    }
    // Every main view is given the selection, but only the active one works out its edit
    // coordinates from it.
    void SetViewsSelection(ZintraSG::ZGXSelection& selection, const ObjectRef& mesh,
                           const GroupRef& group) override {
        const std::vector<ZintraEditport::Editport*> views = s_.views.MainViews();
        for (ZintraEditport::Editport* view : views) view->SetActiveSelection(selection);
        const int16_t active = Views().intActiveView();
        // Local handles go into the call, so whatever it does to its arguments, the caller's mesh
        // and group stay as they were.
        ObjectRef m = mesh;
        GroupRef g = group;
        // The active index may lie outside the list. With four views, 0 to 3 pass; -1 or 4 skips
        // the coordinate step, and the selection has still reached all the views.
        if (active >= 0 && size_t(active) < views.size())
            views[size_t(active)]->DetermineEditCoordinateData(selection, m, g, false);
    }
    void RenderViews(bool correctTranslucency) override {
        s_.views.RenderViews(correctTranslucency);
    }
    void BeginRenderBatch() override { s_.views.BeginRenderBatch(); }
    void EndRenderBatch() override { s_.views.EndRenderBatch(); }
    // A layer run again changes the object's size: the status bar shows it.
    void RefreshBoundingBox(bool) override {
        // The bounding box is refreshed before the status bar, so the dimensions shown follow the
        // new box. The flag from the panel is not used.
        Views().RefreshBoundingBox();
        s_.viewMulti.RefreshStatusDimensions();
    }
    void EnableComponentCommands(bool enable) override { s_.enableComponentCommands(enable); }
    void EnableOperationButtons(bool objectActive) override {
        s_.enableOperationButtons(objectActive);
    }
    void ApplyItemVisibility(const ObjectRef& mesh, bool highlighted) override {
        s_.views.ApplyItemVisibility(mesh, highlighted);
    }
    // The panel's argument is ignored: the mode is applied to the window's current scene, with
    // true for the second argument in every case.
    void ApplyDisplayMode(bool) override {
        s_.viewsWindow.ApplyDisplayMode(s_.viewsWindow.Scene(), true);
    }
    void RebuildAllMeshVisuals(bool full) override { s_.documents.RebuildAllMeshVisuals(full); }
    // This and RestoreViewDevices are the two ends of one switch on the bar, so a caller that
    // turns software devices on must also call the other to leave them.
    void UseSoftwareDevice() override { s_.bar.UseSoftwareDevices(true); }
    void RestoreViewDevices() override { s_.bar.UseSoftwareDevices(false); }
    void MarkSceneChanged() override { s_.documents.SetChanged(true); }
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                       int32_t storage, bool flag) override {
        s_.pushUndoEntry(action, mesh, group, undoID, storage, flag);
    }
    void ClearUndoStacks() override { s_.clearUndoStacks(); }
    void ChooseSelectTool() override { Views().ApplySelectTool(); }
    modes::ModeHooks& Hooks() override { return s_.hooks(); }
    void ShowOperationParameters(const std::string& operation) override {
        s_.showOperationParameters(operation);
    }
    // The material panel can be absent, in which case the file name is dropped without a message.
    // ShowMaterialLayer treats its values the same way.
    void SetMaterialTextureFileName(const std::string& file) override {
        if (auto* panel = column_.MaterialPanel()) panel->SetTextureFileName(file);
    }
    void ShowMaterialLayer(const scene::LayerValues& values) override {
        if (auto* panel = column_.MaterialPanel()) panel->ShowMaterialLayer(values);
    }
    // False means either that there is no material panel or that the panel itself declined.
    // Without a panel the values are left as the caller passed them.
    bool TakeMaterialSettings(scene::LayerValues& values) override {
        auto* panel = column_.MaterialPanel();
        return panel && panel->TakeMaterialSettings(values);
    }
    // The column does the encoding and supplies zeroed data when it has no material panel, so the
    // result can be used without a test for the panel.
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                            const ZintraSG::ZGXVector& wrapUp) override {
        return column_.EncodeMaterial(wrapDirection, wrapUp);
    }

private:
    PanelServices& s_;
    operations::ImageList images_;
    editviews::ViewsShell& Views() { return s_.viewMulti.Shell(); }
};

::frmOperations* PanelHosts::NewOperationsPanel(QWidget* client) {
    // The host is made first and held in operations_, since the panel is handed a plain reference
    // and no ownership. Calling this again replaces the host, so a panel from an earlier call must
    // be gone by then.
    operations_ = std::make_shared<OperationsHost>(services_);
    return new ::frmOperations(*operations_, client);
}

}  // namespace shell
