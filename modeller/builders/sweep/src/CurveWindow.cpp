#include "sweep/CurveWindow.h"

#include "sweep/SweepEntries.h"

#include <ZintraSG/ZintraGroup2.h>
#include <buildercommon/Handles.h>
#include <buildercommon/ParameterControls.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Prompt.h>

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QSlider>
#include <QToolBar>

namespace sweep {
namespace {

constexpr float kTwipsPerPixel = 15.0f;

}  // namespace

void CurveWindow::Open() {
    BuildControls();
    ConfigureViews();
    ApplySettings();
    PrepareViewScenes();
    ArrangeWindow();
    ResetCommand();
    SetblnObjectChanged(false);
}

void CurveWindow::AddResetEntry(QMenu* edit, const char* caption) {
    AddCommand(Id::EditReset, edit, caption, [this] { ResetCommand(); });
}

void CurveWindow::AddResetAndUndoButtons(bool separated) {
    QToolBar* bar = ToolBar();
    if (separated) bar->addSeparator();
    AddCommand(Id::ToolReset, bar, "Reset", [this] { ResetCommand(); });
    if (separated) bar->addSeparator();
    AddUndoButtons();
}

void CurveWindow::AddQualitySlider(QWidget* parent, QHBoxLayout* row) {
    sldQuality = buildercommon::NewQualitySlider(parent);
    row->addWidget(sldQuality);
    connect(sldQuality, &QSlider::valueChanged, this, [this](int v) {
        if (!showingParameters_) SetQuality(v);
    });
}

void CurveWindow::AddCurveBoxes(QWidget* scaleIn, QHBoxLayout* scaleRow, QWidget* rotateIn,
                                QHBoxLayout* rotateRow) {
    txtSourceScale = AddScaleBox(
        scaleIn, scaleRow, [this] { ScaleArrow(true); }, [this] { ScaleArrow(false); });
    txtSourceRotate = AddRotateBox(
        rotateIn, rotateRow, [this] { RotateArrow(true); }, [this] { RotateArrow(false); });
    cboCurveType = AddCurveTypeBox(rotateIn, rotateRow);
    connect(cboCurveType, &QComboBox::activated, this, [this](int i) { SetCurveType(i); });
    connect(txtSourceRotate, &QLineEdit::editingFinished, this, [this] { RotateFocusLost(); });
    connect(txtSourceScale, &QLineEdit::editingFinished, this, [this] { ScaleFocusLost(); });
    txtSourceRotate->installEventFilter(this);
    txtSourceScale->installEventFilter(this);
}

void CurveWindow::ShowScaleBox(bool shown) {
    QWidget* strip = txtSourceScale->parentWidget();
    for (const char* name : {"lblSourceScale", "txtSourceScale", "updSourceScale"})
        if (auto* w = strip->findChild<QWidget*>(name)) w->setVisible(shown);
}

void CurveWindow::KeepSplitterMoves(std::initializer_list<platformui::SplitterFrame*> frames) {
    for (auto* frame : frames)
        connect(frame, &platformui::SplitterFrame::Moved, this, [this] {
            RenderViews();
            SaveSplitterPositions();
        });
}

void CurveWindow::ConnectPointView(int32_t view, ZintraEditport::Editport& v) {
    auto trap = [this](auto&& body) { util::TrappedEvent(windowTitle().toStdString(), body); };
    auto handleAt = [this, view, &v] {
        ZintraSG::ZGXVector at;
        v.ActiveFrame()->GetPosition(HandleFrame(view), at);
        return Position{at.x, at.Y, at.Z};
    };
    connect(&v, &ZintraEditport::Editport::MouseDown, this,
            [this, view, &v, trap](int16_t button, int16_t shift, float x, float y) {
                trap([&] {
                    PointPressed();
                    if (auto f = v.ActiveFrame()) {
                        ZintraSG::ZGXVector at;
                        f->GetPosition(v.Scene(), at);
                        pressStart_ = {at.x, at.Y, at.Z};
                    }
                    pressButton_ = button;
                    pressShift_ = shift;
                    if (button != 1 || shift != 0 || v.ActiveMeshBuilder()) return;
                    float wx = 0, wy = 0, wz = 0;
                    v.ViewportInverseTransform(1, x / kTwipsPerPixel, y / kTwipsPerPixel,
                                               PressDepth(view), wx, wy, wz);
                    AppendAt(view, {wx, wy, wz});
                });
            });
    connect(&v, &ZintraEditport::Editport::evtActiveItemSelect, this,
            [this, view, &v, trap, handleAt] {
                trap([&] {
                    const auto mesh = v.ActiveMeshBuilder();
                    ItemSelect(view, mesh ? mesh->GetAppData() : -1, pressButton_, pressShift_,
                               v.ActiveFrame() ? handleAt() : Position{});
                });
            });
    connect(&v, &ZintraEditport::Editport::evtActiveFrameMoving, this,
            [this, view, &v, trap, handleAt] {
                trap([&] {
                    if (auto f = v.ActiveFrame()) DragStep(view, f->GetAppData(), handleAt());
                });
            });
    // A dropped handle goes back to where its point stands: the drag's end
    // may have moved the point elsewhere (snapped, or refused).
    connect(&v, &ZintraEditport::Editport::evtActiveFrameMoved, this,
            [this, view, &v, trap, handleAt] {
                trap([&] {
                    auto f = v.ActiveFrame();
                    if (!f) return;
                    DragEnd(view, f->GetAppData(), handleAt());
                    const PointList& list = PointsOf(view);
                    if (const auto n = buildercommon::HandleIndex(f->GetAppData(), list.Count())) {
                        const auto i = size_t(*n);
                        f->SetPosition(HandleFrame(view), list.x[i], list.y[i], list.z[i]);
                    }
                });
            });
    connect(&v, &ZintraEditport::Editport::evtActiveStateChange, this,
            [this, view, trap](const ZintraSG::ZGXSelection&) {
                trap([&] { PointSelectionChanged(view); });
            });
    connect(&v, &ZintraEditport::Editport::evtreqAddToUndoStack, this,
            [this, trap](int32_t, const ZintraEditport::ObjectRef&, const ZintraEditport::GroupRef&,
                         int32_t) { trap([&] { UndoStackPushItem(); }); });
    connect(&v, &ZintraEditport::Editport::evtreqRenderViews, this,
            [this, view](bool, bool) { RenderPointViews(view); });
}

void CurveWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeWindow();
}

bool CurveWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool rotation = watched == txtSourceRotate;
    if ((rotation || TakesScaleKeys(watched)) && RefusedKey(*event, rotation)) return true;
    return QDialog::eventFilter(watched, event);
}

void CurveWindow::SetCurveType(int32_t index) {
    *curve_.curveType = index;
    SetQuality(*curve_.quality);
}

void CurveWindow::TakeBoxText(QLineEdit& box, std::string& field, std::string text) {
    field = std::move(text);
    box.setText(QString::fromStdString(field));
    CurveParameterChanged();
}

void CurveWindow::RotateFocusLost() {
    if (const auto kept = CheckedRotateText())
        TakeBoxText(*txtSourceRotate, *curve_.rotateText, *kept);
}

std::optional<std::string> CurveWindow::CheckedRotateText() {
    const std::string text = txtSourceRotate->text().toStdString();
    auto kept = sweep::RotateFocusLost(text);
    if (!kept) {
        // A typed value never silently becomes another: the last one stays.
        txtSourceRotate->setText(QString::fromStdString(*curve_.rotateText));
        win::MsgBox(vb::NotANumberText(text), win::vbOKOnly | win::vbExclamation);
    }
    return kept;
}

void CurveWindow::ScaleFocusLost() {
    TakeBoxText(*txtSourceScale, *curve_.scaleText,
                sweep::ScaleFocusLost(txtSourceScale->text().toStdString()));
}

void CurveWindow::RotateArrow(bool up) {
    const std::string text = CheckedRotateText().value_or(*curve_.rotateText);
    TakeBoxText(*txtSourceRotate, *curve_.rotateText, up ? RotateUp(text) : RotateDown(text));
}

void CurveWindow::ScaleArrow(bool up) {
    const std::string text = txtSourceScale->text().toStdString();
    TakeBoxText(*txtSourceScale, *curve_.scaleText, up ? ScaleUp(text) : ScaleDown(text));
}

void CurveWindow::UpdateUndoCommands() {
    for (Id id : {Id::ToolUndo, Id::EditUndo}) EnableCommand(id, history_.canUndo());
    for (Id id : {Id::ToolRedo, Id::EditRedo}) EnableCommand(id, history_.canRedo());
}

void CurveWindow::UndoStackPushItem() {
    history_.push();
    UpdateUndoCommands();
}

void CurveWindow::StackClearAll() {
    history_.clear();
    UpdateUndoCommands();
}

void CurveWindow::UndoCommand() {
    if (!history_.canUndo()) return;
    history_.undo();
    UpdateUndoCommands();
}

void CurveWindow::RedoCommand() {
    if (!history_.canRedo()) return;
    history_.redo();
    UpdateUndoCommands();
}

void CurveWindow::SaveWindowSettings() {
    SavePlacement();
    SaveSplitterPositions();
}

void CurveWindow::Release(std::initializer_list<ZintraEditport::Editport*> views,
                          const com::Ref<ZintraSG::ZintraObject2>& previewed) {
    if (released_) return;
    released_ = true;
    for (auto* v : views) v->ReleaseActive();
    if (previewFrame_ && previewed) previewFrame_->DeleteObject(previewed);
    previewFrame_ = nullptr;
}

}  // namespace sweep
