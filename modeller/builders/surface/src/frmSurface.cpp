#include "surface/frmSurface.h"

#include <ZintraSG/ZintraGroup2.h>
#include <buildercommon/BuilderDocument.h>
#include <buildercommon/CloseQuestion.h>
#include <meshedit/GeometryTrap.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Modal.h>
#include <win/Prompt.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace surface {
namespace {

constexpr int32_t kGrey = 8421504;

[[noreturn]] void NotShared() {
    com::Raise(438, "frmSurface", "Object doesn't support this property or method");
}

std::string SystemFile(const std::string& name) {
    return (std::filesystem::path(modFile::ApplicationFolder()) / "System" / name).string();
}

}  // namespace

std::string SurfaceSizeOnLeaving(const std::string& text) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "1";
    const auto first = text.find_first_not_of('0');
    if (first == std::string::npos) return "1";
    if (text.size() - first > 2 || std::stoi(text.substr(first)) > 10) return "10";
    return text;
}

int32_t WeightSliderOf(float weight) {
    return int32_t(std::lround(100.0 * std::cbrt(double(weight))));
}

float WeightOfSlider(int32_t value) {
    const double v = value / 100.0;
    return float(v * v * v);
}

int32_t SharedSelection::ActiveFaceID() const {
    NotShared();
}
void SharedSelection::SetActiveFaceID(const int32_t&) {
    NotShared();
}
ZintraEditport::GroupRef SharedSelection::DynamicHighlightFrame() const {
    NotShared();
}
void SharedSelection::SetDynamicHighlightFrame(const ZintraEditport::GroupRef&) {
    NotShared();
}
ZintraEditport::ObjectRef SharedSelection::DynamicHighlightMeshBuilder() const {
    NotShared();
}
void SharedSelection::SetDynamicHighlightMeshBuilder(const ZintraEditport::ObjectRef&) {
    NotShared();
}
ZintraEditport::GroupRef SharedSelection::DynamicHighlightManipulationFrame() const {
    NotShared();
}
void SharedSelection::SetDynamicHighlightManipulationFrame(const ZintraEditport::GroupRef&) {
    NotShared();
}
ZintraEditport::GroupRef SharedSelection::IKDisplayFrame() const {
    NotShared();
}
void SharedSelection::SetIKDisplayFrame(const ZintraEditport::GroupRef&) {
    NotShared();
}

frmSurface::frmSurface(const buildercommon::BuilderContext& context, QWidget* parent)
    : QDialog(parent), context_(context), model_(*this) {
    setWindowTitle("Surface Builder");
    BuildControls();
    ConfigureViews();
    model_.rmmbHandleTemplate = meshedit::SharedSceneGraph().CreateObject();
    try {
        model_.rmmbHandleTemplate->Load(SystemFile("handle.x"));
    } catch (const com::Error&) {
        // Without the shape the handles are empty frames: still pickable.
    }
    model_.CreatePreviewScene();
    model_.CreateSurfaceFrame();
    SetObjectChanged(false);
}

frmSurface::~frmSurface() {
    Release();
}

void frmSurface::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    auto* file = menus->addMenu("&File");
    auto* save = file->addAction("&Save", this, [this] { mnuFileSave_Click(); });
    save->setShortcut(QKeySequence("Ctrl+S"));
    file->addAction("E&xit", this, [this] { close(); });
    auto* edit = menus->addMenu("&Edit");
    mnuEditUndo = edit->addAction("&Undo", this, [this] { mnuEditUndo_Click(); });
    mnuEditUndo->setShortcut(QKeySequence("Ctrl+Z"));
    mnuEditRedo = edit->addAction("&Redo", this, [this] { mnuEditRedo_Click(); });
    mnuEditRedo->setShortcut(QKeySequence("Ctrl+Y"));
    edit->addSeparator();
    edit->addAction("&Add Surface", this, [this] { mnuEditAddSurface_Click(); });
    edit->addAction("&Clone", this, [this] { mnuEditClone_Click(); });
    edit->addAction("&Delete", this, [this] { mnuEditDelete_Click(); });

    xfmHorizontal = new platformui::SplitterFrame(Qt::Vertical, this);
    for (int row = 0; row < 2; ++row) {
        xfmVertical[size_t(row)] = new platformui::SplitterFrame(Qt::Horizontal, xfmHorizontal);
        xfmHorizontal->addWidget(xfmVertical[size_t(row)]);
        for (int col = 0; col < 2; ++col) {
            auto* view = new ZintraEditport::EditportWidget(xfmVertical[size_t(row)]);
            xfmVertical[size_t(row)]->addWidget(view);
            plexeView[size_t(row * 2 + col)] = view;
        }
    }
    layout->addWidget(xfmHorizontal, 1);
    for (auto* frame : {xfmHorizontal, xfmVertical[0], xfmVertical[1]})
        connect(frame, &platformui::SplitterFrame::Moved, this, [this] { RenderViews(true); });

    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 2, 2, 2);
    sldQuality = new QSlider(Qt::Horizontal, strip);
    sldQuality->setRange(1, 10);
    sldQuality->setValue(2);
    sldQuality->setToolTip("Quality");
    row->addWidget(sldQuality, 1);
    row->addWidget(new QLabel("Curve Type", strip));
    cboCurveType = new QComboBox(strip);
    cboCurveType->addItems({"Bezier", "N-Spline", "NURBS"});
    cboCurveType->setCurrentIndex(2);
    row->addWidget(cboCurveType);
    row->addWidget(new QLabel("Surface Size", strip));
    txtSurfaceSize = new QLineEdit("1", strip);
    txtSurfaceSize->setFixedWidth(48);
    row->addWidget(txtSurfaceSize);
    fraWeight = new QWidget(strip);
    auto* weightRow = new QHBoxLayout(fraWeight);
    weightRow->setContentsMargins(0, 0, 0, 0);
    weightRow->addWidget(new QLabel("Weight", fraWeight));
    sldWeight = new QSlider(Qt::Horizontal, fraWeight);
    sldWeight->setRange(0, 500);
    sldWeight->setValue(100);
    sldWeight->setToolTip("Weight");
    weightRow->addWidget(sldWeight);
    row->addWidget(fraWeight);
    layout->addWidget(strip);
    connect(sldWeight, &QSlider::valueChanged, this, [this](int value) {
        util::TrappedEvent(windowTitle().toStdString(), [&] {
            int32_t s = 0, n = 0;
            if (!ActivePoint(s, n)) return;
            model_.SetControlPointWeight(s, n, WeightOfSlider(value));
            model_.RebuildSurface(s, true);
            SetObjectChanged(true);
            RenderViews(true);
        });
    });

    connect(sldQuality, &QSlider::valueChanged, this, [this] {
        util::TrappedEvent(windowTitle().toStdString(), [&] {
            model_.UpdateAllSurfaces();
            SetObjectChanged(true);
            RenderViews(true);
        });
    });
    connect(txtSurfaceSize, &QLineEdit::editingFinished, this, [this] {
        const std::string shown = SurfaceSizeOnLeaving(SurfaceSizeText());
        if (shown != SurfaceSizeText()) SetSurfaceSizeText(shown);
    });
    connect(cboCurveType, &QComboBox::activated, this, [this](int index) {
        util::TrappedEvent(windowTitle().toStdString(), [&] {
            model_.lngCurveType = index;
            fraWeight->setVisible(index == 2);
            model_.RebuildAllSurfaces();
            SetObjectChanged(true);
            RenderViews(true);
        });
    });
}

void frmSurface::ConfigureViews() {
    for (int i = 0; i < kViewCount; ++i) {
        auto& v = View(i);
        v.SetHost(&host_);
        ztrcommon::PropertyBag bag;
        bag.SetRaw("BackColor", kGrey);
        bag.SetRaw("BorderStyle", 1);
        bag.SetRaw("BoundingBox", false);
        bag.SetRaw("NavMouseButton", 4);
        bag.SetRaw("NavControlPrimary", true);
        bag.SetRaw("NavControlAdvance", true);
        bag.SetRaw("EditMouseButton", 1);
        bag.SetRaw("PopUpMenus", false);
        bag.SetRaw("SnapToMode", 2);
        bag.SetRaw("SnapToInterval", 0.025f);
        v.ReadProperties(bag);
        v.SetEnabled(true);
        ConnectView(i);
    }
    View(0).mnuViewOrthographicTop_Click();
    View(1).mnuViewOrthographicRight_Click();
    View(2).mnuViewOrthographicFront_Click();
    View(3).mnuViewPerspective_Click();
}

void frmSurface::ConnectView(int32_t view) {
    auto& v = View(view);
    auto trap = [this](auto&& body) { util::TrappedEvent(windowTitle().toStdString(), body); };
    connect(&v, &ZintraEditport::Editport::MouseDown, this,
            [this](int16_t& button, int16_t& shift, float&, float&) {
                model_.intLastButton = button;
                model_.intLastShift = shift;
            });
    connect(&v, &ZintraEditport::Editport::evtActiveItemSelect, this, [this, &v, trap] {
        trap([&] {
            if (!v.ActiveFrame()) return;
            model_.UndoStackPushItem();
            model_.BeginDrag(v.ActiveFrame(), v.ActiveMeshBuilder());
            ShowActiveWeight();
            RenderViews(true);
        });
    });
    connect(&v, &ZintraEditport::Editport::evtActiveFrameMoving, this, [this, &v, trap] {
        trap([&] {
            if (!v.ActiveFrame()) return;
            model_.TrackControlPointMove(v.ActiveFrame());
            SetObjectChanged(true);
            RenderViews(true);
        });
    });
    connect(&v, &ZintraEditport::Editport::evtreqRenderViews, this,
            [this](bool&, bool&) { RenderViews(true); });
}

bool frmSurface::ActivePoint(int32_t& s, int32_t& n) {
    const auto frame = ActiveFrame();
    const int32_t code = frame ? frame->GetAppData() : 0;
    if (code <= 0 || code % 100 != kControlPointKind) return false;
    s = code / 1000000;
    n = (code % 1000000) / 100;
    return model_.IsLive(s);
}

void frmSurface::ShowActiveWeight() {
    int32_t s = 0, n = 0;
    if (!ActivePoint(s, n)) return;
    // Showing the weight must not write it back rounded.
    const QSignalBlocker block(sldWeight);
    sldWeight->setValue(WeightSliderOf(model_.Point(s, n).sngWeight));
}

void frmSurface::LoadSurfaceObject(const std::string& path) {
    initialFile_ = path;
    util::TrappedEvent(windowTitle().toStdString(), [&] { model_.LoadSurfaceObject(path); });
}

bool frmSurface::SaveSurfaceObject() {
    if (!context_.scene) return false;
    bool saved = false;
    util::TrappedEvent(windowTitle().toStdString(),
                       [&] { saved = model_.SaveSurfaceObject(*context_.scene, context_.tree); });
    return saved;
}

void frmSurface::mnuFileSave_Click() {
    // Only the scene is written: the builder document is the object's own.
    if (SaveSurfaceObject() && context_.saveMainDocument) context_.saveMainDocument();
}

void frmSurface::mnuEditUndo_Click() {
    util::TrappedEvent(windowTitle().toStdString(), [&] { model_.UndoLastChange(); });
}

void frmSurface::mnuEditRedo_Click() {
    util::TrappedEvent(windowTitle().toStdString(), [&] { model_.RedoLastChange(); });
}

void frmSurface::mnuEditAddSurface_Click() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        model_.UndoStackPushItem();
        model_.AddSurface();
        SetObjectChanged(true);
        RenderViews(true);
    });
}

void frmSurface::mnuEditClone_Click() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        const int32_t surfaces = model_.lngSurfaceCount;
        const SurfaceSnapshot before = model_.TakeSnapshot();
        model_.CloneActiveSurface();
        if (model_.lngSurfaceCount != surfaces) model_.UndoStackPush(before);
        RenderViews(true);
    });
}

void frmSurface::mnuEditDelete_Click() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        const auto mesh = ActiveMeshBuilder();
        for (const auto& [s, m] : model_.colSurfaceMeshes) {
            if (m != mesh) continue;
            model_.UndoStackPushItem();
            pReleaseActive();
            model_.DeleteSurface(s);
            SetObjectChanged(true);
            RenderViews(true);
            return;
        }
        win::MsgBox("No Surface is active.", win::vbOKOnly | win::vbExclamation);
    });
}

void frmSurface::RenderViews(bool flag) {
    if (!flag) return;
    for (int i = 0; i < kViewCount; ++i)
        if (View(i).Enabled()) View(i).RenderScene();
}

void frmSurface::pReleaseActive() {
    View(0).ReleaseActive();
}

bool frmSurface::ButtonDown(const std::string& key) {
    const auto it = buttons_.find(key);
    return it != buttons_.end() && it->second;
}

void frmSurface::SetButtonDown(const std::string& key, bool down) {
    static const char* const group[] = {"RenderSolid", "RenderTranslucent", "RenderWireframe",
                                        "RenderHide"};
    for (const char* k : group)
        if (down && key == k)
            for (const char* other : group) buttons_[other] = false;
    buttons_[key] = down;
}

int32_t frmSurface::Quality() {
    return sldQuality->value();
}

void frmSurface::SetQuality(int32_t value) {
    const QSignalBlocker block(sldQuality);
    sldQuality->setValue(value);
}

void frmSurface::SetCurveTypeIndex(int32_t index) {
    cboCurveType->setCurrentIndex(index);
    fraWeight->setVisible(index == 2);
}

std::string frmSurface::SurfaceSizeText() {
    return txtSurfaceSize->text().toStdString();
}

void frmSurface::SetSurfaceSizeText(const std::string& text) {
    txtSurfaceSize->setText(QString::fromStdString(text));
}

float frmSurface::SnapInterval() {
    return View(3).SnapToInterval();
}

com::Ref<ZintraSG::ZintraGroup2> frmSurface::ActiveFrame() {
    return host_.selection.ActiveFrame();
}

com::Ref<ZintraSG::ZintraObject2> frmSurface::ActiveMeshBuilder() {
    return host_.selection.ActiveMeshBuilder();
}

void frmSurface::SetObjectChanged(bool changed) {
    objectChanged_ = changed;
}

void frmSurface::SetUndoCommands(bool canUndo, bool canRedo) {
    mnuEditUndo->setEnabled(canUndo);
    mnuEditRedo->setEnabled(canRedo);
}

void frmSurface::ShowViewImage(ViewImage, const std::string&) {}

void frmSurface::ShowScene(const com::Ref<ZintraSG::ZintraGroup2>& scene) {
    for (int i = 0; i < kViewCount; ++i) {
        View(i).SetScene(scene);
        View(i).LookAtScene();
    }
}

void frmSurface::SetSceneOrigin(float x, float y, float z) {
    for (int i = 0; i < kViewCount; ++i) {
        View(i).SetSceneOriginX(x);
        View(i).SetSceneOriginY(y);
        View(i).SetSceneOriginZ(z);
    }
}

void frmSurface::RefreshBoundingBox(bool fast) {
    for (int i = 0; i < kViewCount; ++i) View(i).RefreshBoundingBox(fast);
}

void frmSurface::PopupMenu(const ContextMenu&) {}

void frmSurface::closeEvent(QCloseEvent* event) {
    if (!buildercommon::MayCloseAfterAsking(objectChanged_, [this] { SaveSurfaceObject(); })) {
        event->ignore();
        return;
    }
    Release();
    model_.StackClearAll();
    initialFile_.clear();
    QDialog::closeEvent(event);
}

void frmSurface::Release() {
    if (released_) return;
    released_ = true;
    pReleaseActive();
}

void RunSurfaceBuilder(const buildercommon::BuilderContext& context, const std::string& path,
                       QWidget* parent) {
    frmSurface window(context, parent);
    window.setModal(true);
    window.LoadSurfaceObject(path);
    win::RunModal(window);
}

}  // namespace surface
