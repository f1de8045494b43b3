// The surface builder window: four views (top, side, front and a
// perspective one) over one shared selection, the model's controls under
// them and the object written back to the main scene on closing. Shown
// modally on one builder document.
#pragma once

#include "surface/SurfaceModel.h"
#include "surface/SurfaceWindow.h"

#include <ZintraEditport/EditportWidget.h>
#include <buildercommon/BuilderContext.h>
#include <buildercommon/BuilderViewHost.h>
#include <platformui/SplitterFrame.h>

#include <QDialog>

#include <array>
#include <map>
#include <string>

class QAction;
class QComboBox;
class QLineEdit;
class QSlider;

namespace surface {

// What the four views share; the highlight, the face under the pointer and
// the IK display stay with each view.
class SharedSelection : public ZintraEditport::EditSelectionState {
public:
    int32_t ActiveFaceID() const override;
    void SetActiveFaceID(const int32_t&) override;
    ZintraEditport::GroupRef DynamicHighlightFrame() const override;
    void SetDynamicHighlightFrame(const ZintraEditport::GroupRef&) override;
    ZintraEditport::ObjectRef DynamicHighlightMeshBuilder() const override;
    void SetDynamicHighlightMeshBuilder(const ZintraEditport::ObjectRef&) override;
    ZintraEditport::GroupRef DynamicHighlightManipulationFrame() const override;
    void SetDynamicHighlightManipulationFrame(const ZintraEditport::GroupRef&) override;
    ZintraEditport::GroupRef IKDisplayFrame() const override;
    void SetIKDisplayFrame(const ZintraEditport::GroupRef&) override;
};

class SurfaceViewHost : public buildercommon::BuilderViewHost {
public:
    ZintraEditport::EditSelectionState* SelectionState() override { return &selection; }
    SharedSelection selection;
};

class frmSurface : public QDialog, public SurfaceWindow {
    Q_OBJECT
public:
    static constexpr int kViewCount = 4;

    explicit frmSurface(const buildercommon::BuilderContext& context, QWidget* parent = nullptr);
    ~frmSurface() override;

    const std::string& InitialFile() const { return initialFile_; }
    bool blnObjectChanged() const { return objectChanged_; }
    SurfaceModel& Model() { return model_; }
    ZintraEditport::Editport& View(int i) { return plexeView[size_t(i)]->Core(); }

    void LoadSurfaceObject(const std::string& path);
    bool SaveSurfaceObject();

    // ---- commands ----
    void mnuFileSave_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuEditAddSurface_Click();
    void mnuEditClone_Click();
    void mnuEditDelete_Click();

    // ---- SurfaceWindow ----
    void RenderViews(bool flag) override;
    void pReleaseActive() override;
    bool ButtonDown(const std::string& key) override;
    void SetButtonDown(const std::string& key, bool down) override;
    int32_t Quality() override;
    void SetQuality(int32_t value) override;
    void SetCurveTypeIndex(int32_t index) override;
    std::string SurfaceSizeText() override;
    void SetSurfaceSizeText(const std::string& text) override;
    float SnapInterval() override;
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override;
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override;
    void SetObjectChanged(bool changed) override;
    void SetUndoCommands(bool canUndo, bool canRedo) override;
    void ShowViewImage(ViewImage plane, const std::string& name) override;
    void ShowScene(const com::Ref<ZintraSG::ZintraGroup2>& scene) override;
    void SetSceneOrigin(float x, float y, float z) override;
    void RefreshBoundingBox(bool fast) override;
    void PopupMenu(const ContextMenu& menu) override;

    QSlider* sldQuality = nullptr;
    QComboBox* cboCurveType = nullptr;
    QLineEdit* txtSurfaceSize = nullptr;
    QWidget* fraWeight = nullptr;
    QSlider* sldWeight = nullptr;
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditRedo = nullptr;
    platformui::SplitterFrame* xfmHorizontal = nullptr;
    std::array<platformui::SplitterFrame*, 2> xfmVertical{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ConfigureViews();
    void ConnectView(int32_t view);
    // The active control point's surface and index; false for anything else.
    bool ActivePoint(int32_t& s, int32_t& n);
    void ShowActiveWeight();
    void Release();

    buildercommon::BuilderContext context_;
    SurfaceViewHost host_;
    std::array<ZintraEditport::EditportWidget*, kViewCount> plexeView{};
    SurfaceModel model_;
    std::map<std::string, bool> buttons_{{"RenderSolid", true}, {"RenderCage", true}};
    std::string initialFile_;
    bool objectChanged_ = false;
    bool released_ = false;
};

// What the surface size box shows once left: a whole number from 1 to 10
// as typed, anything smaller or not a whole number 1, anything larger 10.
std::string SurfaceSizeOnLeaving(const std::string& text);

// The weight slider runs 0 to 500 over the cube root of the weight, so
// 100 is weight 1.
int32_t WeightSliderOf(float weight);
float WeightOfSlider(int32_t value);

// Opens the window modally for the program's builder registry.
void RunSurfaceBuilder(const buildercommon::BuilderContext& context, const std::string& path,
                       QWidget* parent);

// Makes the surface builder (kind 4) known to the main window.
void RegisterSurfaceBuilder();

}  // namespace surface
