// The surface builder window: four views (a perspective one, front, top
// and side) over one shared selection in three layouts, two toolbars, the
// model's controls under the views, context menus on the right button and
// the object written back to the main scene on closing. Shown modally on
// one builder document.
#pragma once

#include "surface/SurfaceModel.h"
#include "surface/SurfaceWindow.h"

#include <ZintraEditport/EditportWidget.h>
#include <buildercommon/BuilderContext.h>
#include <buildercommon/BuilderViewHost.h>
#include <buildercommon/BuilderWindow.h>
#include <platformui/SplitterFrame.h>

#include <array>
#include <functional>
#include <map>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSlider;
class QStatusBar;
class QToolBar;
class QToolButton;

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
    // The mesh stored for the one set (whole-object mode swaps it).
    void SetActiveMeshBuilder(const ZintraEditport::ObjectRef& mesh) override;
    std::function<ZintraEditport::ObjectRef(const ZintraEditport::ObjectRef&)> onActiveMesh;
};

class SurfaceViewHost : public buildercommon::BuilderViewHost {
public:
    ZintraEditport::EditSelectionState* SelectionState() override { return &selection; }
    SharedSelection selection;
};

class frmSurface : public buildercommon::BuilderWindow, public SurfaceWindow {
    Q_OBJECT
public:
    static constexpr int kViewCount = 4;
    // View numbers, as the context menu's commands tell the views apart.
    static constexpr int kSurfaceView = 0, kFrontView = 1, kTopView = 2, kSideView = 3;

    explicit frmSurface(const buildercommon::BuilderContext& context, QWidget* parent = nullptr);
    ~frmSurface() override;

    SurfaceModel& Model() { return model_; }
    // 0 plexeSurface (3D, top left), 1 plexeFront (top right), 2 plexeTop
    // (bottom left), 3 plexeSide (bottom right).
    ZintraEditport::Editport& View(int i) { return plexeView[size_t(i)]->Core(); }
    ZintraEditport::EditportWidget* ViewWidget(int i) { return plexeView[size_t(i)]; }
    // The toolbars' buttons by key ("Save", "Surface", "RenderCage" ...).
    QAction* Button(const std::string& key) const;
    int32_t DisplayFormat() const { return lngDisplayFormat; }
    QString StatusText(const char* panel) const;
    // The area under the menu bar that the bars, views and strips share.
    QWidget* Client() const { return client_; }

    void LoadSurfaceObject(const std::string& path);
    bool SaveSurfaceObject();

    void SetDisplayFormat(int32_t format);
    void ArrangeWindow() override;
    void SaveSplitterPositions();

    // ---- the views' events ----
    void HandleViewMouseUp(int32_t view);
    void HandleItemSelect(int32_t view) { HandleViewMouseUp(view); }
    void UpdateCommandStates();
    void BeginAlternateSelect();
    void EndAlternateSelect();
    void SetMergeMode();
    void EndMerge(bool canceled);
    void ShowMoveStatus();

    // ---- what tests and the layout read ----
    QToolBar* EditToolBar() const { return tbEditToolbar; }
    QWidget* RightStrip() const { return fraRight; }
    QComboBox* CurveTypeBox() const { return cboCurveType; }
    QLineEdit* SurfaceSizeBox() const { return txtSurfaceSize; }
    QSlider* WeightSlider() const { return sldWeight; }
    platformui::SplitterFrame* HorizontalSplitter() const { return xfmHorizontal; }
    platformui::SplitterFrame* TopSplitter() const { return xfmVerticalTop; }
    platformui::SplitterFrame* BottomSplitter() const { return xfmVerticalBottom; }
    // The right button's menu over a surface or over a control point.
    QMenu* ContextMenuOf(bool controlPoint) const {
        return controlPoint ? mnuControlPoint : mnuSurface;
    }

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

protected:
    // ---- commands ----
    void SaveCommand() override;
    void UndoCommand() override;
    void RedoCommand() override;
    void DeleteCommand();
    void FileEditButton(const std::string& key);
    void EditToolButton(const std::string& key);
    void ControlPointLookAtCommand();
    void ControlPointLookAtSceneCommand();
    void ControlPointUngroupCommand();
    void SurfaceLookAtSceneCommand();

    void SaveObject() override { SaveSurfaceObject(); }
    void Closing() override;
    void Shown() override;
    void BarsChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbars();
    void BuildControls();
    void ConnectControls();
    void ConfigureViews();
    void ConnectView(int32_t view);
    void ApplySettings();
    void SaveWindowSettings();
    void ResetToDefaults();
    void ApplyViewSelection();
    void Form_Resize();
    void FitDefaultWidth();
    void RaiseMerge();
    void ApplyConstraints();
    void SelectViewImage(ViewImage image);
    void ResetViewImages(bool front, bool side, bool top);
    void SetViewImagePlanes(ViewImage image, const std::string& picture, float interval);
    void ToggleImage(ViewImage image);
    void ApplyWeight(bool scrolling);
    // The surface size box's arrows.
    void StepSurfaceSize(int32_t by);
    void ShowActiveWeight();
    void Release();
    std::string& ImageName(ViewImage image);

    SurfaceViewHost host_;
    std::array<ZintraEditport::EditportWidget*, kViewCount> plexeView{};
    QWidget* client_ = nullptr;
    std::map<std::string, QAction*> buttons_;
    QToolBar* tbEditToolbar = nullptr;
    platformui::SplitterFrame* xfmHorizontal = nullptr;
    platformui::SplitterFrame* xfmVerticalTop = nullptr;
    platformui::SplitterFrame* xfmVerticalBottom = nullptr;
    QMenu* mnuSurface = nullptr;
    QMenu* mnuControlPoint = nullptr;
    // The strips under the views: quality and weight on the left, size
    // and curve type on the right.
    QWidget* fraLeft = nullptr;
    QLabel* lblWeight = nullptr;
    QSlider* sldWeight = nullptr;
    QWidget* fraRight = nullptr;
    QLineEdit* txtSurfaceSize = nullptr;
    QComboBox* cboCurveType = nullptr;
    SurfaceModel model_;
    int32_t lngDisplayFormat = 0;
    bool released_ = false;
    bool loading_ = true;
    // No stored width: it follows the client height once that is known.
    bool widthFromHeight_ = false;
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
