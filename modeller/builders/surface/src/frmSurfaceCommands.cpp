#include "surface/frmSurface.h"

#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Prompt.h>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace surface {
namespace {

enum class Style { Plain, Check, Group };

struct ButtonSpec {
    const char* key;
    const char* caption;
    const char* tip;
    Style style;
    bool down, enabled;
    // The shared command the button is, where it is one.
    std::optional<buildercommon::BuilderWindow::Id> command = std::nullopt;
};

using Id = buildercommon::BuilderWindow::Id;

// nullptr keys are separators.
constexpr ButtonSpec kFileEdit[] = {
    {"Save", "Save", "Save", Style::Plain, false, false, Id::ToolSave},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"Delete", "Delete", "Delete", Style::Plain, false, false},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"Undo", "Undo", "Undo", Style::Plain, false, false, Id::ToolUndo},
    {"Redo", "Redo", "Redo", Style::Plain, false, false, Id::ToolRedo},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"ConstrainX", "X", "Constrain X Axis Movement", Style::Check, false, true},
    {"ConstrainY", "Y", "Constrain Y Axis Movement", Style::Check, false, true},
    {"ConstrainZ", "Z", "Constrain Z Axis Movement", Style::Check, false, true},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"SnapTo", "Snap", "Snap To Grid", Style::Check, true, true},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"SideView", "Side", "Side View Image", Style::Check, false, true},
    {"TopView", "Top", "Top View Image", Style::Check, false, true},
    {"FrontView", "Front", "FrontViewImage", Style::Check, false, true},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"Handles", "Handles", "Show All Handles", Style::Check, false, true},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"RenderSolid", "Solid", "Render Surfaces Solid", Style::Group, true, true},
    {"RenderTranslucent", "Translucent", "Render Surfaces Translucent", Style::Group, false, true},
    {"RenderWireframe", "Wireframe", "Render Surfaces Wireframe", Style::Group, false, true},
    {"RenderHide", "Hide", "Hide Surfaces", Style::Group, false, true},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"RenderCage", "Cage", "Show/Hide Surface Cages", Style::Check, true, true},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"Color", "Color", "Paint each surface a unique color", Style::Check, true, true},
};

constexpr ButtonSpec kEditTools[] = {
    {"Surface", "Surface", "Add Surface", Style::Plain, false, true},
    {"Clone", "Clone", "Clone Surface", Style::Plain, false, false},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"Divide", "Divide", "Divide Surface", Style::Plain, false, false},
    {"DivideHorizontal", "Divide H", "Divide Surface Horizontally", Style::Plain, false, false},
    {"DivideVertical", "Divide V", "Divide Surface Vertically", Style::Plain, false, false},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"Merge", "Merge", "Merge Surfaces", Style::Check, false, false},
    {nullptr, nullptr, nullptr, Style::Plain, false, false},
    {"Mirror", "Mirror", "Mirror Surfaces along Z axis", Style::Plain, false, true},
};

std::string GridPicture() {
    return modFile::SystemFile("scale.bmp");
}

}  // namespace

void frmSurface::BuildMenus() {
    AddFileMenu(true);
    auto* edit = AddEditMenu();
    edit->addSeparator();
    QAction* remove = AddCommand(Id::EditDelete, edit, "&Delete", [this] { DeleteCommand(); });
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    remove->setEnabled(false);
    auto* view = AddViewMenu();
    // The layouts before the bars, the edit toolbar between the other two.
    auto* selection = new QMenu("View Selection", view);
    view->insertMenu(Command(Id::ViewToolbar), selection);
    const std::pair<Id, const char*> layouts[] = {{Id::ViewAll, "All"},
                                                  {Id::ViewSideModeling, "Side View Modeling"},
                                                  {Id::ViewFrontModeling, "Front View Modeling"}};
    for (int i = 0; i < 3; ++i)
        AddCommand(layouts[i].first, selection, layouts[i].second, [this, i] {
            SetDisplayFormat(i);
        })->setCheckable(true);
    AddBarEntry(
        Id::ViewEditToolbar, view, "&Edit Toolbar", [this] { return tbEditToolbar; }, "EditToolBar",
        Command(Id::ViewStatusBar));

    mnuSurface = new QMenu("&Surface", this);
    AddCommand(Id::SurfaceLookAt, mnuSurface, "&Look At", [this] { ControlPointLookAtCommand(); });
    AddCommand(Id::SurfaceLookAtScene, mnuSurface, "L&ook at Scene",
               [this] { SurfaceLookAtSceneCommand(); });
    mnuSurface->addSeparator();
    AddCommand(Id::SurfaceDelete, mnuSurface, "&Delete", [this] { DeleteCommand(); });
    mnuControlPoint = new QMenu("&ControlPoint", this);
    AddCommand(Id::ControlPointLookAt, mnuControlPoint, "&Look At",
               [this] { ControlPointLookAtCommand(); });
    AddCommand(Id::ControlPointLookAtScene, mnuControlPoint, "L&ook at Scene",
               [this] { ControlPointLookAtSceneCommand(); });
    mnuControlPoint->addSeparator();
    AddCommand(Id::ControlPointUngroup, mnuControlPoint, "&UnGroup",
               [this] { ControlPointUngroupCommand(); });
    for (Id id :
         {Id::SurfaceLookAt, Id::SurfaceDelete, Id::ControlPointLookAt, Id::ControlPointUngroup})
        EnableCommand(id, false);
}

void frmSurface::BuildToolbars() {
    auto build = [this](QToolBar* bar, const auto& specs, auto click) {
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QActionGroup* group = nullptr;
        for (const ButtonSpec& b : specs) {
            if (!b.key) {
                bar->addSeparator();
                continue;
            }
            const std::string key = b.key;
            QAction* a = bar->addAction(b.caption);
            a->setObjectName(b.key);
            a->setToolTip(b.tip);
            a->setCheckable(b.style != Style::Plain);
            a->setChecked(b.down);
            a->setEnabled(b.enabled);
            if (b.style == Style::Group) {
                if (!group) group = new QActionGroup(bar);
                group->addAction(a);
            }
            // The button has its new state when the click arrives.
            connect(a, &QAction::triggered, this, [this, key, click] { (this->*click)(key); });
            buttons_[key] = a;
            if (b.command) KeepCommand(*b.command, a);
        }
    };
    build(StartToolBar(client_, false), kFileEdit, &frmSurface::FileEditButton);
    tbEditToolbar = new QToolBar(client_);
    tbEditToolbar->setOrientation(Qt::Vertical);
    build(tbEditToolbar, kEditTools, &frmSurface::EditToolButton);
}

QAction* frmSurface::Button(const std::string& key) const {
    const auto it = buttons_.find(key);
    if (it == buttons_.end()) com::Raise(35601, "frmSurface", "Element not found");
    return it->second;
}

bool frmSurface::ButtonDown(const std::string& key) {
    return Button(key)->isChecked();
}

void frmSurface::SetButtonDown(const std::string& key, bool down) {
    Button(key)->setChecked(down);
}

void frmSurface::ConnectControls() {
    const std::string where = windowTitle().toStdString();
    connect(sldWeight, &QSlider::sliderMoved, this, [this] { ApplyWeight(true); });
    connect(sldWeight, &QSlider::valueChanged, this, [this] { ApplyWeight(false); });
    connect(sldQuality, &QSlider::valueChanged, this, [this] {
        util::TrappedEvent(windowTitle().toStdString(), [&] {
            for (const auto& [s, mesh] : model_.colSurfaceMeshes) model_.RebuildSurface(s, true);
            SetObjectChanged(true);
            RenderViews(true);
        });
    });
    connect(cboCurveType, &QComboBox::activated, this, [this](int index) {
        util::TrappedEvent(windowTitle().toStdString(), [&] {
            model_.lngCurveType = index;
            for (const auto& [s, mesh] : model_.colSurfaceMeshes) model_.RebuildSurface(s, true);
            ArrangeWindow();
            RenderViews(true);
            SetObjectChanged(true);
        });
    });
    connect(txtSurfaceSize, &QLineEdit::editingFinished, this, [this] {
        const std::string shown = SurfaceSizeOnLeaving(SurfaceSizeText());
        if (shown != SurfaceSizeText()) SetSurfaceSizeText(shown);
        SetObjectChanged(true);
    });
}

void frmSurface::StepSurfaceSize(int32_t by) {
    const int now = std::atoi(SurfaceSizeOnLeaving(SurfaceSizeText()).c_str());
    SetSurfaceSizeText(std::to_string(std::clamp(now + by, 1, 10)));
    SetObjectChanged(true);
}

void frmSurface::ApplyWeight(bool scrolling) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        if (!sldWeight->isEnabled()) return;
        if (scrolling && !model_.IsInteractiveUpdateAllowed()) return;
        for (int32_t k : model_.lngActiveGroupKeys) {
            const int value = scrolling ? sldWeight->sliderPosition() : sldWeight->value();
            model_.SetControlPointWeight(k / 10000, k % 10000, WeightOfSlider(value));
            model_.RebuildSurface(k / 10000, true);
        }
        RenderViews(true);
        SetObjectChanged(true);
    });
}

void frmSurface::SaveCommand() {
    // Only the scene is written: the builder document is the object's own.
    if (SaveSurfaceObject() && context_.saveMainDocument) context_.saveMainDocument();
}

void frmSurface::UndoCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] { model_.UndoLastChange(); });
}

void frmSurface::RedoCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] { model_.RedoLastChange(); });
}

void frmSurface::DeleteCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        const auto mesh = ActiveMeshBuilder();
        const int32_t code = mesh && ActiveFrame() ? mesh->GetAppData() : -1;
        const int32_t s = code >= 0 && code % 100 == kSurfaceKind ? code / 100 : -1;
        if (!model_.IsLive(s)) {
            win::MsgBox("No Surface is active.", win::vbOKOnly | win::vbExclamation);
            return;
        }
        // Pushed only now, so a refused Delete keeps the redo history.
        model_.UndoStackPushItem();
        const bool handles = ButtonDown("Handles");
        if (handles) SetButtonDown("Handles", false);
        pReleaseActive();
        model_.DeleteSurface(s);
        RenderViews(true);
        SetObjectChanged(true);
        if (handles) SetButtonDown("Handles", true);
        RenderViews(true);
    });
}

void frmSurface::RaiseMerge() {
    SetButtonDown("Merge", false);
    SetMergeMode();
}

void frmSurface::FileEditButton(const std::string& key) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        if (key == "Save" || key == "Delete" || key == "Undo" || key == "Redo") RaiseMerge();
        if (key == "Save") {
            SaveCommand();
        } else if (key == "Delete") {
            DeleteCommand();
        } else if (key == "Undo") {
            UndoCommand();
        } else if (key == "Redo") {
            RedoCommand();
        } else if (key == "ConstrainX" || key == "ConstrainY" || key == "ConstrainZ") {
            bool& flag = key == "ConstrainX"   ? model_.blnConstrainX
                         : key == "ConstrainY" ? model_.blnConstrainY
                                               : model_.blnConstrainZ;
            flag = !flag;
            SetButtonDown(key, flag);
            ApplyConstraints();
        } else if (key == "SnapTo") {
            const int32_t mode = ButtonDown("SnapTo") ? 2 : 0;
            for (int i : {kSurfaceView, kFrontView, kSideView, kTopView})
                View(i).SetSnapToMode(mode);
        } else if (key == "SideView") {
            ToggleImage(ViewImage::Side);
        } else if (key == "TopView") {
            ToggleImage(ViewImage::Top);
        } else if (key == "FrontView") {
            ToggleImage(ViewImage::Front);
        } else if (key == "RenderSolid" || key == "RenderTranslucent" || key == "RenderWireframe") {
            model_.RebuildAllSurfaces();
        } else if (key == "RenderHide" || key == "RenderCage") {
            pReleaseActive();
            model_.RebuildAllSurfaces();
        } else if (key == "Handles") {
            model_.ApplyHandlesVisibility();
            RenderViews(true);
        } else if (key == "Color") {
            pReleaseActive();
            model_.ApplySurfaceColors();
            RenderViews(true);
        }
    });
}

void frmSurface::EditToolButton(const std::string& key) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        if (key == "Merge") {
            SetMergeMode();
            return;
        }
        if (key == "Mirror") pReleaseActive();
        RaiseMerge();
        if (key == "Clone") {
            // Pushed only when a surface was made, so a refused Clone keeps
            // the redo history.
            const int32_t surfaces = model_.lngSurfaceCount;
            const SurfaceSnapshot before = model_.TakeSnapshot();
            model_.CloneActiveSurface();
            if (model_.lngSurfaceCount != surfaces) model_.UndoStackPush(before);
            return;
        }
        model_.UndoStackPushItem();
        if (key == "Surface")
            model_.AddSurface();
        else if (key == "Divide")
            model_.DivideActiveSurface(0);
        else if (key == "DivideHorizontal")
            model_.DivideActiveSurface(1);
        else if (key == "DivideVertical")
            model_.DivideActiveSurface(2);
        else if (key == "Mirror")
            model_.MirrorSurfaces();
    });
}

void frmSurface::SetMergeMode() {
    const bool on = ButtonDown("Merge");
    const int order[] = {kSurfaceView, kTopView, kSideView, kFrontView};
    for (int i : order) View(i).SetEditMode(on ? 15 : 0);
    for (int i : order) View(i).SetMousePointer(on ? 2 : 0);
}

void frmSurface::EndMerge(bool canceled) {
    if (!canceled) SetObjectChanged(true);
    SetButtonDown("Merge", false);
    SetMergeMode();
    for (int i : {kSurfaceView, kFrontView, kSideView, kTopView}) View(i).ReleaseActive();
}

void frmSurface::ApplyConstraints() {
    for (int i : {kFrontView, kSideView, kTopView, kSurfaceView}) {
        View(i).SetConstrainX(model_.blnConstrainX);
        View(i).SetConstrainY(model_.blnConstrainY);
        View(i).SetConstrainZ(model_.blnConstrainZ);
    }
}

void frmSurface::ControlPointLookAtCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        auto frame = ActiveFrame();
        View(kSurfaceView).LookAt(frame, 0);
    });
}

void frmSurface::ControlPointLookAtSceneCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] { View(kSurfaceView).LookAtScene(); });
}

void frmSurface::SurfaceLookAtSceneCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        const int32_t v = model_.lngContextView;
        View(v == 0 || v == 1 || v == 2 ? v : kSideView).LookAtScene();
    });
}

void frmSurface::ControlPointUngroupCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] { model_.UngroupActiveGroup(); });
}

void frmSurface::PopupMenu(const ContextMenu& menu) {
    QMenu* popup = ContextMenuOf(menu.controlPoint);
    if (menu.controlPoint) {
        EnableCommand(Id::ControlPointLookAt, menu.lookAt);
        EnableCommand(Id::ControlPointUngroup, menu.ungroup);
    } else {
        EnableCommand(Id::SurfaceLookAt, menu.lookAt);
        EnableCommand(Id::SurfaceDelete, menu.deleteItem);
    }
    const int32_t v = model_.lngContextView;
    View(v >= 0 && v < kViewCount ? v : kSideView).PopupMenu(popup, 0, {}, {}, nullptr);
}

std::string& frmSurface::ImageName(ViewImage image) {
    return image == ViewImage::Front  ? model_.strFrontViewImage
           : image == ViewImage::Side ? model_.strSideViewImage
                                      : model_.strTopViewImage;
}

namespace {

const char* ImageKey(ViewImage image) {
    return image == ViewImage::Front  ? "FrontView"
           : image == ViewImage::Side ? "SideView"
                                      : "TopView";
}

}  // namespace

// Front images sit on the left planes, side on the back, top on the bottom.
void frmSurface::SetViewImagePlanes(ViewImage image, const std::string& picture, float interval) {
    using E = ZintraEditport::Editport;
    auto plane = [&](E& v) {
        if (image == ViewImage::Front) {
            v.SetGridLeftInterval(interval);
            v.SetGridLeftTextureFile(picture);
        } else if (image == ViewImage::Side) {
            v.SetGridBackInterval(interval);
            v.SetGridBackTextureFile(picture);
        } else {
            v.SetGridBottomInterval(interval);
            v.SetGridBottomTextureFile(picture);
        }
    };
    const int own = image == ViewImage::Front  ? kSideView
                    : image == ViewImage::Side ? kFrontView
                                               : kTopView;
    if (interval != 1.0f) {
        if (image == ViewImage::Front) plane(View(kSideView));
        plane(View(image == ViewImage::Top ? kTopView : kFrontView));
        plane(View(kSurfaceView));
        return;
    }
    plane(View(kSurfaceView));
    E& v = View(own);
    v.SetGridBackTextureFile(picture);
    v.SetGridLeftTextureFile(picture);
    v.SetGridBottomTextureFile(picture);
    v.SetGridBackInterval(interval);
    v.SetGridLeftInterval(interval);
    v.SetGridBottomInterval(interval);
}

void frmSurface::ShowViewImage(ViewImage image, const std::string& name) {
    ImageName(image) = name;
    SetButtonDown(ImageKey(image), !name.empty());
    if (name.empty()) return;
    SetViewImagePlanes(image, context_.findTextureFile ? context_.findTextureFile(name) : name,
                       5.0f);
}

void frmSurface::SelectViewImage(ViewImage image) {
    ImageName(image) = context_.selectTextureFile ? context_.selectTextureFile() : "";
    if (!ImageName(image).empty()) ShowViewImage(image, ImageName(image));
    RenderViews(true);
    SetObjectChanged(true);
}

void frmSurface::ResetViewImages(bool front, bool side, bool top) {
    const std::pair<bool, ViewImage> images[] = {
        {front, ViewImage::Front}, {side, ViewImage::Side}, {top, ViewImage::Top}};
    for (const auto& [reset, image] : images) {
        if (!reset) continue;
        SetViewImagePlanes(image, GridPicture(), 1.0f);
        ImageName(image).clear();
        SetButtonDown(ImageKey(image), false);
    }
}

void frmSurface::ToggleImage(ViewImage image) {
    const bool front = image == ViewImage::Front, side = image == ViewImage::Side,
               top = image == ViewImage::Top;
    if (!ImageName(image).empty()) {
        ResetViewImages(front, side, top);
    } else {
        SelectViewImage(image);
        if (ImageName(image).empty()) ResetViewImages(front, side, top);
    }
    RenderViews(true);
    SetObjectChanged(true);
}

}  // namespace surface
