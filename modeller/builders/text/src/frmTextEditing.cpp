// The path view's mouse events, the parameter controls and the window's own
// undo history.
#include "text/TextEntries.h"
#include "text/frmText.h"

#include <ZintraSG/ZintraGroup2.h>
#include <buildercommon/Handles.h>
#include <meshedit/GeometryTrap.h>
#include <sweep/SweepEntries.h>
#include <util/ErrorTrap.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace text {
namespace {

constexpr float kTwipsPerPixel = 15.0f;
constexpr const char* kCaption = "Text Object Building Tool";

}  // namespace

void frmText::ConnectPathView() {
    auto& v = Path();
    auto trap = [](auto&& body) { util::TrappedEvent(kCaption, body); };
    auto handlePosition = [this](ZintraEditport::Editport& e) {
        ZintraSG::ZGXVector at;
        e.ActiveFrame()->GetPosition(rmfPathFrame, at);
        return Position{at.x, at.Y, at.Z};
    };
    connect(&v, &ZintraEditport::Editport::MouseDown, this,
            [this, &v, trap](int16_t& button, int16_t& shift, float& x, float& y) {
                trap([&] {
                    caches_.ClearSolids();
                    if (auto f = v.ActiveFrame()) {
                        ZintraSG::ZGXVector at;
                        f->GetPosition(v.Scene(), at);
                        dragStart_ = {at.x, at.Y, at.Z};
                    }
                    intLastButton = button;
                    intLastShift = shift;
                    if (button != 1 || shift != 0 || v.ActiveMeshBuilder()) return;
                    float wx = 0, wy = 0, wz = 0;
                    v.ViewportInverseTransform(1, x / kTwipsPerPixel, y / kTwipsPerPixel, 0.0f, wx,
                                               wy, wz);
                    AppendAt({wx, wy, wz});
                });
            });
    connect(&v, &ZintraEditport::Editport::evtActiveItemSelect, this,
            [this, &v, trap, handlePosition] {
                trap([&] {
                    const auto mesh = v.ActiveMeshBuilder();
                    const auto frame = v.ActiveFrame();
                    ItemSelect(mesh ? mesh->GetAppData() : -1, intLastButton, intLastShift,
                               frame ? handlePosition(v) : Position{});
                });
            });
    connect(&v, &ZintraEditport::Editport::evtActiveFrameMoving, this,
            [this, &v, trap, handlePosition] {
                trap([&] {
                    if (auto f = v.ActiveFrame()) DragStep(f->GetAppData(), handlePosition(v));
                });
            });
    connect(&v, &ZintraEditport::Editport::evtActiveFrameMoved, this,
            [this, &v, trap, handlePosition] {
                trap([&] {
                    auto f = v.ActiveFrame();
                    if (!f) return;
                    DragEnd(f->GetAppData(), handlePosition(v));
                    const auto n = buildercommon::HandleIndex(f->GetAppData(), state_.path.Count());
                    if (n) {
                        const auto i = size_t(*n);
                        f->SetPosition(rmfPathFrame, state_.path.x[i], state_.path.y[i],
                                       state_.path.z[i]);
                    }
                });
            });
    connect(&v, &ZintraEditport::Editport::evtActiveStateChange, this,
            [this, trap](ZintraSG::ZGXSelection&) {
                trap([&] {
                    caches_.ClearSolids();
                    blnPointMoving = false;
                    ShowPathStatus();
                });
            });
    connect(&v, &ZintraEditport::Editport::evtreqAddToUndoStack, this,
            [this, trap](int32_t&, ZintraEditport::ObjectRef&, ZintraEditport::GroupRef&,
                         int32_t&) { trap([&] { UndoStackPushItem(); }); });
    connect(&v, &ZintraEditport::Editport::evtreqRenderViews, this,
            [this](bool&, bool&) { Path().RenderScene(); });
}

void frmText::Refresh(bool status) {
    DrawPathCurve();
    Path().RenderScene();
    caches_.ClearSolids();
    BuildTextSolid();
    SetblnObjectChanged(true);
    if (status) ShowPathStatus();
}

void frmText::ShowPathStatus() {
    auto frame = Path().ActiveFrame();
    if (!frame) {
        staPosition->clear();
        staChange->clear();
        return;
    }
    ZintraSG::ZGXVector at;
    frame->GetPosition(Path().Scene(), at);
    const Position p{at.x, at.Y, at.Z};
    staPosition->setText(QString::fromStdString(PositionText(true, p)));
    staChange->setText(blnPointMoving ? QString::fromStdString(MovingText(true, p, dragStart_))
                                      : QString());
}

void frmText::AppendAt(Position world) {
    UndoStackPushItem();
    world.x = 0;
    PointList& list = state_.path;
    const Position shown = sweep::AppendControlPoint(list, world, Source().SnapToInterval());
    staPosition->setText(QString::fromStdString(PositionText(true, shown)));
    const auto i = size_t(list.Count() - 1);
    if (!rmfPathFrame) RebuildPathHandles();
    buildercommon::CreateHandle(rmfPathFrame, rmmbHandle, int32_t(i), list.x[i], list.y[i],
                                list.z[i], false, buildercommon::kHandleSize);
    Refresh(false);
}

void frmText::ItemSelect(int32_t appData, int16_t button, int16_t shift, Position handle) {
    caches_.ClearSolids();
    PointList& list = state_.path;
    // Only handles name points: anything else or a stale index changes nothing.
    const auto n = buildercommon::HandleIndex(appData, list.Count());
    if (button == 1 && n) {
        if (shift == 0) {
            UndoStackPushItem();
            // A click on the first point ends the path where it starts.
            if (*n == 0) {
                handle.x = 0;
                const Position shown =
                    sweep::AppendControlPoint(list, handle, Source().SnapToInterval());
                staPosition->setText(QString::fromStdString(PositionText(true, shown)));
                const auto i = size_t(list.Count() - 1);
                buildercommon::CreateHandle(rmfPathFrame, rmmbHandle, int32_t(i), list.x[i],
                                            list.y[i], list.z[i], false,
                                            buildercommon::kHandleSize);
            }
        } else if (shift == 1) {
            UndoStackPushItem();
            Path().ReleaseActive();
            if (list.Count() >= 2) {
                sweep::InsertPointAfter(list, *n);
                RebuildPathHandles();
            }
        } else if (shift == 2) {
            UndoStackPushItem();
            Path().ReleaseActive();
            sweep::DeletePoint(list, *n);
            RebuildPathHandles();
        }
    }
    Refresh();
}

void frmText::DragStep(int32_t appData, Position handle) {
    caches_.ClearSolids();
    blnPointMoving = true;
    PointList& list = state_.path;
    const auto n = buildercommon::HandleIndex(appData, list.Count());
    if (!n) return;
    const auto i = size_t(*n);
    list.x[i] = 0, list.y[i] = handle.y, list.z[i] = handle.z;
    DrawPathCurve();
    ShowPathStatus();
}

void frmText::DragEnd(int32_t appData, Position handle) {
    caches_.ClearSolids();
    PointList& list = state_.path;
    const auto n = buildercommon::HandleIndex(appData, list.Count());
    if (!n) return;
    const auto i = size_t(*n);
    list.x[i] = 0, list.y[i] = sweep::Limit(handle.y), list.z[i] = sweep::Limit(handle.z);
    Refresh();
}

// ---- parameters ----

void frmText::Apply(bool outlinesToo) {
    if (outlinesToo)
        caches_.ClearAll();
    else
        caches_.ClearSolids();
    BuildTextSolid();
    SetblnObjectChanged(true);
}

void frmText::TextChanged(const std::string& value) {
    state_.text = value;
    BuildTextSolid();
    SetblnObjectChanged(true);
}

void frmText::FontChanged(const std::string& name) {
    state_.fontName = name;
    Apply(true);
}

void frmText::BoldChanged(int32_t value) {
    state_.bold = value;
    Apply(true);
}

void frmText::ItalicChanged(int32_t value) {
    state_.italic = value;
    Apply(true);
}

void frmText::SetQuality(int32_t value) {
    state_.quality = value;
    DrawPathCurve();
    Path().RenderScene();
    Apply(true);
}

void frmText::SetCurveType(int32_t index) {
    state_.curveType = index;
    SetQuality(state_.quality);
}

void frmText::PointSizeFocusLost() {
    state_.pointSizeText = text::PointSizeFocusLost(txtPointSize->text().toStdString());
    txtPointSize->setText(QString::fromStdString(state_.pointSizeText));
    Apply(true);
}

void frmText::PointSizeArrow(bool up) {
    const std::string checked = text::PointSizeFocusLost(txtPointSize->text().toStdString());
    const int32_t size = int32_t(std::nearbyint(*sweep::NumberOf(checked)));
    state_.pointSizeText = std::to_string(std::clamp(size + (up ? 1 : -1), 1, 72));
    txtPointSize->setText(QString::fromStdString(state_.pointSizeText));
    Apply(true);
}

void frmText::RotateFocusLost() {
    state_.rotateText = sweep::RotateFocusLost(txtSourceRotate->text().toStdString());
    txtSourceRotate->setText(QString::fromStdString(state_.rotateText));
    Apply(true);
}

void frmText::ScaleFocusLost() {
    state_.scaleText = sweep::ScaleFocusLost(txtSourceScale->text().toStdString());
    txtSourceScale->setText(QString::fromStdString(state_.scaleText));
    Apply(true);
}

void frmText::RotateArrow(bool up) {
    const std::string value = txtSourceRotate->text().toStdString();
    state_.rotateText = up ? RotateUp(value) : RotateDown(value);
    txtSourceRotate->setText(QString::fromStdString(state_.rotateText));
    Apply(true);
}

void frmText::ScaleArrow(bool up) {
    const std::string value = txtSourceScale->text().toStdString();
    state_.scaleText = up ? sweep::ScaleUp(value) : sweep::ScaleDown(value);
    txtSourceScale->setText(QString::fromStdString(state_.scaleText));
    Apply(true);
}

// ---- undo, redo and reset ----

void frmText::RedrawFromState() {
    RebuildPathHandles();
    DrawPathCurve();
    Path().RenderScene();
    BuildTextSolid();
}

void frmText::RestoreSnapshot(const TextSnapshot& s) {
    ClearCurves();
    state_.Restore(s);
    caches_.ClearSolids();
    RedrawFromState();
    SetblnObjectChanged(true);
}

void frmText::ClearCurves() {
    for (auto* v : {&Source(), &Path()}) v->ReleaseActive();
    auto& sg = meshedit::SharedSceneGraph();
    if (rmfPathFrame) Path().Scene()->DeleteChild(rmfPathFrame);
    rmfPathFrame = sg.CreateGroup(Path().Scene());
    rmmbPathCurve->Clear();
    rmmbPathControl->Clear();
    state_.source.Clear();
    state_.path.Clear();
}

void frmText::ResetToDefaults() {
    ClearCurves();
    Source().LookAtScene();
    Source().SetFieldOfView(20.0f);
    Path().LookAtScene();
    Path().SetFieldOfView(30.0f);
    Path().RenderScene();
    state_.ResetToDefaults();
    caches_.ClearAll();
    ShowParameters();
    BuildTextSolid();
    initialFile_.clear();
    StackClearAll();
}

void frmText::mnuEditReset_Click() {
    util::TrappedEvent(kCaption, [&] {
        ResetToDefaults();
        SetblnObjectChanged(true);
    });
}

}  // namespace text
