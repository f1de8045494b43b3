#include "sweep/frmSweep.h"

#include "sweep/CurveParameters.h"
#include "sweep/SweepDocument.h"
#include "sweep/SweepEntries.h"
#include "sweep/SweepEvaluation.h"

#include <ZintraSG/ZintraGroup2.h>
#include <buildercommon/BuilderDocument.h>
#include <buildercommon/BuilderSettings.h>
#include <buildercommon/CurveDisplay.h>
#include <buildercommon/Handles.h>
#include <buildercommon/ParameterControls.h>
#include <buildercommon/PreviewView.h>
#include <buildercommon/Twips.h>
#include <buildercommon/WriteBack.h>
#include <meshedit/modDrawLine.h>
#include <meshedit/modLight.h>
#include <program/ApplicationSettings.h>
#include <program/ViewsService.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace sweep {
namespace {

using modFile::SystemFile;

using buildercommon::kTwips;
using buildercommon::Pixels;

using buildercommon::SettingNumber;

}  // namespace

StripLayout StripLayoutOf(int32_t sweepType) {
    constexpr int32_t kSweepWidth = 3645, kArrowsLeft = 1050, kArrowsWidth = 240;
    if (sweepType == kExtrude) {
        const int32_t left = kArrowsLeft + kArrowsWidth;
        return {left + kSweepWidth, left};
    }
    return {kSweepWidth, 0};
}

frmSweep::frmSweep(const buildercommon::BuilderContext& context, int32_t sweepType, QWidget* parent)
    : CurveWindowOver(context, "Sweep", std::to_string(sweepType), parent) {
    state_.sweepType = sweepType;
    Open();
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        modGenerallyUseful::ShowHelpContext(state_.sweepType == kExtrude ? 2501 : 2500);
    });
}

void frmSweep::BuildControls() {
    auto* layout = StartColumn();
    AddFileMenu(false);
    AddResetEntry(AddEditMenu(), "R&eset");
    AddViewMenu();

    QToolBar* bar = StartToolBar();
    AddResetAndUndoButtons(true);
    bar->addSeparator();
    QAction* sideView =
        AddCommand(Id::ToolSideView, bar, "Side View", [this] { SideViewCommand(); });
    sideView->setToolTip("Side View Image");
    sideView->setCheckable(true);
    bar->addSeparator();
    AddWireframeButton("Render Preview in Wireframe", [this] { WireframeCommand(); });
    layout->addWidget(bar);

    xfmHorizontal = new platformui::SplitterFrame(Qt::Vertical, this);
    xfmVerticalTop = new platformui::SplitterFrame(Qt::Horizontal, xfmHorizontal);
    xfmVerticalBottom = new platformui::SplitterFrame(Qt::Horizontal, xfmHorizontal);
    plexeObjectPreview = new ZintraEditport::EditportWidget(xfmVerticalTop);
    plexeSource = new ZintraEditport::EditportWidget(xfmVerticalTop);
    plexePath[0] = new ZintraEditport::EditportWidget(xfmVerticalBottom);
    plexePath[1] = new ZintraEditport::EditportWidget(xfmVerticalBottom);
    xfmHorizontal->addWidget(xfmVerticalTop);
    xfmHorizontal->addWidget(xfmVerticalBottom);
    layout->addWidget(xfmHorizontal, 1);
    KeepSplitterMoves({xfmHorizontal, xfmVerticalTop, xfmVerticalBottom});

    auto* strip = new QWidget(this);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    auto* fraLeft = new QWidget(strip);
    auto* left = new QHBoxLayout(fraLeft);
    left->setContentsMargins(0, 0, 0, 0);
    AddQualitySlider(fraLeft, left);
    stripLayout->addWidget(fraLeft, 1);

    fraRight = new QWidget(strip);
    auto* right = new QHBoxLayout(fraRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    fraRightSweep = new QWidget(fraRight);
    auto* sweepBox = new QHBoxLayout(fraRightSweep);
    sweepBox->setContentsMargins(0, 0, 0, 0);
    sweepBox->setSpacing(2);
    AddCurveBoxes(fraRight, right, fraRightSweep, sweepBox);
    right->addWidget(fraRightSweep);
    stripLayout->addWidget(fraRight);
    layout->addWidget(strip);

    layout->addWidget(NewStatusBar(this));
}

void frmSweep::ConfigureViews() {
    auto configure = [&](ZintraEditport::Editport& v, int32_t orientation, float fov,
                         std::initializer_list<std::pair<const char*, float>> grid) {
        v.SetHost(&host_);
        ztrcommon::PropertyBag bag = buildercommon::DrawingViewBag(fov, kPointSnap);
        bag.SetRaw("CullMethod", 3);
        if (orientation >= 0) bag.SetRaw("Orientation", orientation);
        for (const auto& [name, value] : grid) bag.SetRaw(name, value);
        v.ReadProperties(bag);
    };
    configure(
        Source(), -1, 10,
        {{"SceneOriginY", -50}, {"SceneOriginZ", 50}, {"GridOriginX", -50}, {"GridOriginY", -50}});
    configure(Path(0), 4, 20, {{"GridOriginX", -500}, {"GridOriginY", -50}, {"GridOriginZ", -50}});
    configure(Path(1), 2, 20, {{"GridOriginX", -50}, {"GridOriginY", -500}, {"GridOriginZ", -50}});
    Source().SetGridEnable(true);
    Path(0).SetGridLeftEnable(true);
    Path(0).SetGridBackEnable(true);
    buildercommon::ConfigurePreview(Preview(), host_);
    Source().mnuViewOrthographicFront_Click();
    Path(0).mnuViewOrthographicRight_Click();
    Path(1).mnuViewOrthographicTop_Click();
    const std::string scale = SystemFile("scale.bmp");
    for (auto* v : {&Path(0), &Path(1), &Source()}) {
        v->SetGridBottomTextureFile(scale);
        v->SetGridLeftTextureFile(scale);
        v->SetGridBackTextureFile(scale);
    }
    Path(0).SetGridEnable(true);
    Path(1).SetGridEnable(true);
    for (int32_t view = 0; view < 3; ++view)
        ConnectPointView(view, view == 0 ? Source() : Path(view - 1));
    connect(&Preview(), &ZintraEditport::Editport::evtreqRenderViews, this,
            [this](bool, bool) { Preview().RenderScene(); });
    connect(&Preview(), &ZintraEditport::Editport::evtActiveFrameMoved, this, [this] {
        util::TrappedEvent(windowTitle().toStdString(), [&] {
            if (!buildercommon::StoreMovedGroup(Preview(), context_)) return;
            SetblnObjectChanged(true);
        });
    });
}

void frmSweep::ApplySettings() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double w = screen.width() * kTwips, h = screen.height() * kTwips;
    const int32_t extra = Pixels(360) + Pixels(405) + 22 * kTwips;
    const double defaultHeight =
        state_.sweepType == kLathe ? w * 0.4 + extra * kTwips / kTwips : h * 0.7 + extra;
    const double defaultWidth = state_.sweepType == kLathe ? w * 0.8 : h * 0.7;
    PlaceAsStored(std::nearbyint(defaultWidth), std::nearbyint(defaultHeight));
}

void frmSweep::ArrangeWindow() {
    const bool extrude = state_.sweepType == kExtrude;
    setWindowTitle(extrude ? "Extrude Object Building Tool" : "Lathe Object Building Tool");
    xfmHorizontal->SetStyle(extrude ? 0 : 1);
    ShowScaleBox(extrude);
    const StripLayout strip = StripLayoutOf(state_.sweepType);
    fraRightSweep->setFixedWidth(Pixels(3645));
    fraRight->setFixedWidth(Pixels(strip.fraRightWidth));
    // The rotation box keeps its text: a resize changes no parameter.
    auto restore = [&](platformui::SplitterFrame* frame, const char* key, int32_t length) {
        const auto v = SettingNumber(Key(key));
        if (!v && !buildercommon::SettingText(Key(key)).empty()) return;
        frame->SetSplitterPosition(int32_t(std::nearbyint(double(v.value_or(49)) / 100 * length)));
    };
    restore(xfmHorizontal, "SplitHorizontal", xfmHorizontal->Length());
    restore(xfmVerticalTop, "SplitVerticalTop", xfmHorizontal->width() * kTwips);
    restore(xfmVerticalBottom, "SplitVerticalBottom", xfmHorizontal->width() * kTwips);
    RenderViews();
}

void frmSweep::SaveSplitterPositions() {
    auto save = [&](platformui::SplitterFrame* frame, const char* key, int32_t length) {
        if (length <= 0) return;
        buildercommon::SaveSettingText(
            Key(key), buildercommon::SettingNumberText(float(frame->SplitterPosition()) /
                                                       float(length) * 100));
    };
    save(xfmHorizontal, "SplitHorizontal", xfmHorizontal->Length());
    save(xfmVerticalTop, "SplitVerticalTop", xfmHorizontal->width() * kTwips);
    save(xfmVerticalBottom, "SplitVerticalBottom", xfmHorizontal->width() * kTwips);
}

void frmSweep::PrepareViewScenes() {
    auto& sg = meshedit::SharedSceneGraph();
    auto axis = [&](ZintraEditport::Editport& v, auto add) {
        auto mesh = sg.CreateObject();
        add(*mesh);
        mesh->SetQuality(128);
        v.Scene()->AddObject(mesh);
    };
    axis(Source(), [](auto& m) { modDrawLine::AddLineFaceFront(0, 50, 0, -50, 0.2f, m); });
    axis(Source(), [](auto& m) { modDrawLine::AddLineFaceFront(-50, 0, 50, 0, 0.2f, m); });
    rmmbHandle = sg.CreateObject();
    try {
        rmmbHandle->Load(SystemFile("handle.x"));
    } catch (const com::Error&) {
        // Without the shape the handles are empty frames: still pickable
        // nowhere, so the window stays usable for typing parameters.
    }
    axis(Path(0), [](auto& m) {
        modDrawLine::AddLineFaceSide(0, 50, 0, -50, 0.2f, m);
        m.Translate(-410, 0, 0);
    });
    axis(Path(0), [](auto& m) {
        modDrawLine::AddLineFaceSide(-50, 0, 50, 0, 0.2f, m);
        m.Translate(-410, 0, 0);
    });
    axis(Path(0), [](auto& m) {
        modDrawLine::AddLineFaceTop(0, 50, 0, -50, 0.2f, m);
        m.Translate(0, -410, 0);
    });
    axis(Path(0), [](auto& m) {
        modDrawLine::AddLineFaceTop(-50, 0, 50, 0, 0.2f, m);
        m.Translate(0, -410, 0);
    });

    if (context_.scene) Preview().SetScene(context_.scene->rmfScene());
    for (auto* v : {&Path(0), &Path(1), &Source()}) {
        auto root = v->Scene();
        modLight::AddStandardLights(root, sg, 1.0f, false);
    }
    rmmbObject = sg.CreateObject();
    rmmbObject->SetAppData(11);
    for (auto* m : {&rmmbSourceControl, &rmmbSourceCurve, &rmmbPathControlSide, &rmmbPathCurveSide,
                    &rmmbPathControlTop, &rmmbPathCurveTop})
        *m = sg.CreateObject();
    if (context_.roles) previewFrame_ = context_.roles.views->ActiveFrame();
    if (previewFrame_) {
        Preview().SetCameraPosition(5, 5, state_.sweepType == kLathe ? -15 : -10);
        Preview().LookAt(previewFrame_, 0);
        previewFrame_->AddObject(rmmbObject);
    }
    Source().Scene()->AddObject(rmmbSourceControl);
    Source().Scene()->AddObject(rmmbSourceCurve);
    for (auto* m :
         {&rmmbPathControlSide, &rmmbPathCurveSide, &rmmbPathControlTop, &rmmbPathCurveTop})
        Path(0).Scene()->AddObject(*m);
    for (auto* v : {&Source(), &Path(0), &Path(1)}) v->Scene()->SetSceneBackgroundRGB(0, 0, 0);
    Path(1).SetScene(Path(0).Scene());

    buildercommon::MatchMainViews(Preview(), context_);
    for (auto* v : {&Path(0), &Path(1), &Source(), &Preview()}) v->SetEnabled(true);
}

void frmSweep::RenderViews() {
    if (!plexeSource) return;
    for (auto* v : {&Preview(), &Path(0), &Path(1), &Source()})
        if (v->Enabled()) v->RenderScene();
}

void frmSweep::DrawSourceCurve() {
    buildercommon::DrawCurve(
        *rmmbSourceControl, *rmmbSourceCurve,
        {state_.source.x, state_.source.y, state_.source.z, state_.source.subPath},
        {0, 0.25f, state_.curveType, state_.quality, state_.sweepType == kLathe});
}

void frmSweep::DrawPathCurves() {
    const buildercommon::CurvePoints p{state_.path.x, state_.path.y, state_.path.z,
                                       state_.path.subPath};
    buildercommon::DrawCurve(*rmmbPathControlSide, *rmmbPathCurveSide, p,
                             {1, 0.25f, state_.curveType, state_.quality, false});
    buildercommon::DrawCurve(*rmmbPathControlTop, *rmmbPathCurveTop, p,
                             {2, 0.25f, state_.curveType, state_.quality, false});
}

void frmSweep::RebuildSourceHandles() {
    const auto& p = state_.source;
    rmfSourceHandles = buildercommon::RebuildHandles(Source().Scene(), rmfSourceHandles, rmmbHandle,
                                                     p.x, p.y, p.z, p.subPath);
}

void frmSweep::RebuildPathHandles() {
    const auto& p = state_.path;
    rmfPathHandles = buildercommon::RebuildHandles(Path(0).Scene(), rmfPathHandles, rmmbHandle, p.x,
                                                   p.y, p.z, p.subPath);
}

void frmSweep::BuildSweepObject(bool forSave) {
    if (!rmmbObject) return;
    sweep::BuildSweepObject(state_, *rmmbObject, forSave);
    if (!forSave) {
        buildercommon::TakeMainSnap(Preview(), context_);
        if (Preview().Enabled()) Preview().RenderScene();
    }
}

void frmSweep::Refresh(int32_t view, bool status) {
    if (view == 0) {
        DrawSourceCurve();
        Source().RenderScene();
    } else {
        DrawPathCurves();
        Path(0).RenderScene();
        Path(1).RenderScene();
    }
    BuildSweepObject(false);
    SetblnObjectChanged(true);
    if (status) ShowStatus(view);
}

void frmSweep::ShowStatus(int32_t view) {
    const bool path = view != 0;
    auto frame = path ? Path(0).ActiveFrame() : Source().ActiveFrame();
    ZintraEditport::Editport* owner = path ? &Path(0) : &Source();
    if (path && !frame) frame = Path(1).ActiveFrame(), owner = &Path(1);
    if (!frame) {
        StatusPanel(0)->clear();
        StatusPanel(1)->clear();
        return;
    }
    ZintraSG::ZGXVector at;
    frame->GetPosition(owner->Scene(), at);
    const Position p{at.x, at.Y, at.Z};
    StatusPanel(0)->setText(QString::fromStdString(PositionText(state_.sweepType, path, p)));
    StatusPanel(1)->setText(
        blnMoving ? QString::fromStdString(MovingText(state_.sweepType, path, p, pressStart_))
                  : QString());
}

void frmSweep::Closing() {
    Release();
    SaveWindowSettings();
    StackClearAll();
}

void frmSweep::Release() {
    CurveWindow::Release({&Source(), &Path(0), &Path(1)}, rmmbObject);
}

void frmSweep::WireframeCommand() {
    state_.wireframe = Command(Id::ToolWireframe)->isChecked();
    BuildSweepObject(false);
}

void frmSweep::SetSideViewImage(const std::string& file) {
    Source().SetGridBackInterval(50.0f);
    Source().SetGridBackTextureFile(context_.findTextureFile ? context_.findTextureFile(file) : "");
}

void frmSweep::ResetSideViewImage() {
    Source().SetGridBackTextureFile(SystemFile("scale.bmp"));
    Source().SetGridBackInterval(1.0f);
    state_.sideViewFileName.clear();
    Command(Id::ToolSideView)->setChecked(false);
}

void frmSweep::SideViewCommand() {
    if (!state_.sideViewFileName.empty()) {
        ResetSideViewImage();
    } else {
        state_.sideViewFileName = context_.selectTextureFile ? context_.selectTextureFile() : "";
        if (!state_.sideViewFileName.empty()) SetSideViewImage(state_.sideViewFileName);
        if (state_.sideViewFileName.empty()) ResetSideViewImage();
        Command(Id::ToolSideView)->setChecked(!state_.sideViewFileName.empty());
    }
    RenderViews();
    RenderViews();
    SetblnObjectChanged(true);
}

void frmSweep::SaveCommand() {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        SaveSweepObject();
        if (context_.saveMainDocument) context_.saveMainDocument();
    });
}

bool frmSweep::SaveSweepObject() {
    buildercommon::WriteBack request;
    request.buildForSave = [this] {
        BuildSweepObject(true);
        return rmmbObject;
    };
    request.writeFields = [this](dao::Recordset& row) { WriteSweepFields(state_, row); };
    request.buildForDisplay = [this] { BuildSweepObject(false); };
    return SaveThrough(request);
}

void frmSweep::LoadSweepObject(const std::string& path) {
    initialFile_ = path;
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        SweepState loaded = state_;
        const LoadedDocument result = LoadSweepDocument(path, loaded);
        if (!result.valid) {
            win::MsgBox(buildercommon::kInvalidFile, win::vbOKOnly | win::vbExclamation);
            return;
        }
        state_ = loaded;
        ShowParameters();
        if (result.sideView) {
            Command(Id::ToolSideView)->setChecked(!result.sideView->empty());
            SetSideViewImage(*result.sideView);
        }
        SetblnObjectChanged(false);
        RedrawFromState();
    });
    OfferSaveOfChangedScene();
}

void frmSweep::ShowParameters() {
    showingParameters_ = true;
    ShowCurveParameters(state_);
    showingParameters_ = false;
}

void RunSweepBuilder(const buildercommon::BuilderContext& context, int32_t sweepType,
                     const std::string& path, QWidget* parent) {
    frmSweep window(context, sweepType, parent);
    window.RunModally([&] { window.LoadSweepObject(path); });
}

}  // namespace sweep
