#include "text/frmText.h"

#include "text/PreviewExtent.h"
#include "text/TextDocument.h"
#include "text/TextEntries.h"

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
#include <scene/HierarchyTree.h>
#include <scene/clsSceneDataBase.h>
#include <sweep/CurveParameters.h>
#include <sweep/SweepEntries.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace text {
namespace {

using modFile::SystemFile;

using buildercommon::kTwips;
using buildercommon::Pixels;
constexpr const char* kApp = "Zintra";
constexpr const char* kSection = "Application";
constexpr const char* kCaption = "Text Object Building Tool";

using buildercommon::SettingNumber;

}  // namespace

frmText::frmText(const buildercommon::BuilderContext& context, QWidget* parent)
    : CurveWindowOver(context, "Text", "", parent) {
    setWindowTitle(kCaption);
    Open();
}

void frmText::BuildControls() {
    auto* layout = StartColumn();
    AddFileMenu(true);
    auto* edit = AddEditMenu();
    edit->addSeparator();
    AddResetEntry(edit, "Reset");
    AddViewMenu();

    QToolBar* bar = StartToolBar();
    AddResetAndUndoButtons(false);
    AddWireframeButton("Render Preview in Wireframe", [this] { WireframeCommand(); });
    layout->addWidget(bar);

    xfmHorizontal = new platformui::SplitterFrame(Qt::Vertical, this);
    plexeObjectPreview = new ZintraEditport::EditportWidget(xfmHorizontal);
    xfmVerticalBottom = new platformui::SplitterFrame(Qt::Horizontal, xfmHorizontal);
    plexePath = new ZintraEditport::EditportWidget(xfmVerticalBottom);
    plexeSource = new ZintraEditport::EditportWidget(xfmVerticalBottom);
    // Only the path view shows in the bottom pane.
    plexeSource->hide();
    xfmHorizontal->addWidget(plexeObjectPreview);
    xfmHorizontal->addWidget(xfmVerticalBottom);
    layout->addWidget(xfmHorizontal, 1);
    KeepSplitterMoves({xfmHorizontal, xfmVerticalBottom});

    auto row = [&](QWidget* left, QWidget* right) {
        auto* strip = new QWidget(this);
        auto* h = new QHBoxLayout(strip);
        h->setContentsMargins(2, 2, 2, 2);
        h->addWidget(left, 1);
        h->addWidget(right);
        layout->addWidget(strip);
        left->setParent(strip);
        right->setParent(strip);
    };
    auto frame = [](QWidget* parent) {
        auto* f = new QWidget(parent);
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        return std::make_pair(f, h);
    };

    auto [fraLeft, leftBox] = frame(this);
    AddQualitySlider(fraLeft, leftBox);
    auto [fraRight, rightBox] = frame(this);
    AddCurveBoxes(fraRight, rightBox, fraRight, rightBox);
    row(fraLeft, fraRight);

    auto [fraText, textBox] = frame(this);
    textBox->addWidget(new QLabel("Text:", fraText));
    txtText = new QLineEdit(fraText);
    txtText->setToolTip("Text to be Displayed");
    textBox->addWidget(txtText);
    auto [fraTextStyle, styleBox] = frame(this);
    cboFont = new QComboBox(fraTextStyle);
    cboFont->setToolTip("Font");
    cboFont->setMinimumWidth(Pixels(2200));
    for (const auto& name : FillFontList()) cboFont->addItem(QString::fromStdString(name));
    styleBox->addWidget(cboFont);
    styleBox->addWidget(new QLabel("Size", fraTextStyle));
    txtPointSize = new QLineEdit("12", fraTextStyle);
    txtPointSize->setAlignment(Qt::AlignRight);
    txtPointSize->setFixedWidth(Pixels(420));
    styleBox->addWidget(txtPointSize);
    auto* updSize = buildercommon::NewUpDown(
        fraTextStyle, "", [this] { PointSizeArrow(true); }, [this] { PointSizeArrow(false); });
    updSize->setObjectName("updSize");
    styleBox->addWidget(updSize);
    const std::pair<const char*, const char*> styles[] = {
        {"B", "Bold"}, {"I", "Italic"}, {"H", "Hollow"}};
    for (size_t i = 0; i < chkStyle.size(); ++i) {
        chkStyle[i] = new QCheckBox(styles[i].first, fraTextStyle);
        chkStyle[i]->setToolTip(styles[i].second);
        styleBox->addWidget(chkStyle[i]);
    }
    StyleBox(TextStyle::Hollow)->hide();
    row(fraText, fraTextStyle);

    layout->addWidget(NewStatusBar(this));

    auto guarded = [this](auto body) {
        return [this, body](auto... args) {
            if (!showingParameters_) body(args...);
        };
    };
    connect(txtText, &QLineEdit::textChanged, this,
            guarded([this](const QString& t) { TextChanged(t.toStdString()); }));
    connect(cboFont, &QComboBox::currentTextChanged, this,
            guarded([this](const QString& t) { FontChanged(t.toStdString()); }));
    connect(StyleBox(TextStyle::Bold), &QCheckBox::stateChanged, this,
            guarded([this](int v) { BoldChanged(v ? 1 : 0); }));
    connect(StyleBox(TextStyle::Italic), &QCheckBox::stateChanged, this,
            guarded([this](int v) { ItalicChanged(v ? 1 : 0); }));
    connect(txtPointSize, &QLineEdit::editingFinished, this, [this] { PointSizeFocusLost(); });
    txtPointSize->installEventFilter(this);
}

void frmText::ConfigureViews() {
    auto configure = [&](ZintraEditport::Editport& v, float fov, bool path) {
        v.SetHost(&host_);
        ztrcommon::PropertyBag bag = buildercommon::DrawingViewBag(fov, sweep::kPointSnap);
        if (path) bag.SetRaw("CullMethod", 3);
        if (path) bag.SetRaw("Orientation", 4);
        // The path's curve is drawn 400 back along the view's depth; the
        // grid lies behind it.
        bag.SetRaw("GridOriginX", path ? -500.0f : -50.0f);
        bag.SetRaw("GridOriginY", -50.0f);
        if (path) bag.SetRaw("GridOriginZ", -50.0f);
        v.ReadProperties(bag);
    };
    configure(Path(), 20, true);
    configure(Source(), 10, false);
    Path().SetGridLeftEnable(true);
    Path().SetGridBackEnable(true);
    Path().SetGridEnable(true);
    buildercommon::ConfigurePreview(Preview(), host_);
    Path().mnuViewOrthographicRight_Click();
    const std::string scale = SystemFile("scale.bmp");
    Path().SetGridBottomTextureFile(scale);
    Path().SetGridLeftTextureFile(scale);
    Path().SetGridBackTextureFile(scale);
    ConnectPointView(0, Path());
    connect(&Preview(), &ZintraEditport::Editport::evtreqRenderViews, this,
            [this](bool, bool) { Preview().RenderScene(); });
    connect(&Preview(), &ZintraEditport::Editport::evtActiveFrameMoved, this, [this] {
        util::TrappedEvent(kCaption, [&] {
            if (buildercommon::StoreMovedGroup(Preview(), context_)) SetblnObjectChanged(true);
        });
    });
}

void frmText::ApplySettings() {
    PlaceAsStored(9195, 8100);
}

void frmText::ArrangeWindow() {
    setWindowTitle(kCaption);
    xfmHorizontal->SetStyle(0);
    ShowScaleBox(true);
    // The rotation box keeps its text: a resize changes no parameter.
    auto restore = [&](platformui::SplitterFrame* frame, const char* key, int32_t length) {
        const std::string stored = win::GetSetting(kApp, kSection, key, "49");
        if (const auto p = SplitterPosition(stored, length)) frame->SetSplitterPosition(*p);
    };
    restore(xfmHorizontal, "TextSplitHorizontal", xfmHorizontal->Length());
    restore(xfmVerticalBottom, "TextSplitVerticalBottom", xfmHorizontal->width() * kTwips);
    RenderViews();
}

void frmText::SaveSplitterPositions() {
    const int32_t height = xfmHorizontal->Length(), width = xfmHorizontal->width() * kTwips;
    if (height <= 0 || width <= 0) return;
    win::SaveSetting(kApp, kSection, "TextSplitHorizontal",
                     SplitterPercent(xfmHorizontal->SplitterPosition(), height));
    win::SaveSetting(kApp, kSection, "TextSplitVerticalBottom",
                     SplitterPercent(xfmVerticalBottom->SplitterPosition(), width));
}

void frmText::PrepareViewScenes() {
    auto& sg = meshedit::SharedSceneGraph();
    rmmbHandle = sg.CreateObject();
    try {
        rmmbHandle->Load(SystemFile("handle.x"));
    } catch (const com::Error&) {
        // Without the shape the handles are empty frames; typing still works.
    }
    // The path's two axes in its plane, behind the curve as the curve lies
    // behind the handles: the pane shows where a path starts before any point.
    const float axes[2][4] = {{0, 50, 0, -50}, {-50, 0, 50, 0}};
    for (const auto& a : axes) {
        auto line = sg.CreateObject();
        modDrawLine::AddLineFaceSide(a[0], a[1], a[2], a[3], 0.2f, *line);
        line->Translate(-410, 0, 0);
        line->SetQuality(128);
        Path().Scene()->AddObject(line);
    }
    if (context_.scene) Preview().SetScene(context_.scene->rmfScene());
    for (auto* v : {&Path(), &Source()}) modLight::AddStandardLights(v->Scene(), sg, 1.0f, false);
    Preview().SetCameraPosition(0, 0, -20);
    rmmbTextMesh = sg.CreateObject();
    rmmbTextMesh->SetAppData(11);
    rmmbPathControl = sg.CreateObject();
    rmmbPathCurve = sg.CreateObject();
    if (context_.roles) previewFrame_ = context_.roles.views->ActiveFrame();
    if (previewFrame_) previewFrame_->AddObject(rmmbTextMesh);
    Path().Scene()->AddObject(rmmbPathControl);
    Path().Scene()->AddObject(rmmbPathCurve);
    Path().Scene()->SetSceneBackgroundRGB(0, 0, 0);

    const auto& settings = context_.Settings();
    auto& p = Preview();
    p.SetCullMethod(settings.TwoSidedFaces != 0 ? 1 : 3);
    p.SetGridBackEnable(settings.VisibleGrid && settings.GridShowVertical != 0);
    p.SetGridLeftEnable(settings.VisibleGrid && settings.GridShowVertical != 0);
    p.SetGridBottomEnable(settings.VisibleGrid && settings.GridShowHorizontal != 0);
    if (settings.VisibleGrid) buildercommon::TakeActiveViewColour(p, context_);
    buildercommon::TakeMainCamera(p, context_);
    for (auto* v : {&Path(), &Preview()}) v->SetEnabled(true);
}

void frmText::RenderViews() {
    if (!plexePath) return;
    for (auto* v : {&Preview(), &Path()})
        if (v->Enabled()) v->RenderScene();
}

void frmText::DrawPathCurve() {
    buildercommon::DrawCurve(*rmmbPathControl, *rmmbPathCurve,
                             {state_.path.x, state_.path.y, state_.path.z, state_.path.subPath},
                             {1, 0.25f, state_.curveType, state_.quality, false});
}

void frmText::RebuildPathHandles() {
    const auto& p = state_.path;
    rmfPathFrame = buildercommon::RebuildHandles(Path().Scene(), rmfPathFrame, rmmbHandle, p.x, p.y,
                                                 p.z, p.subPath);
}

void frmText::BuildTextSolid() {
    if (!rmmbTextMesh) return;
    util::TrappedEvent(kCaption, [&] {
        text::BuildTextSolid(state_, caches_, *rmmbTextMesh);
        DrawPathCurve();
        if (Path().Enabled()) Path().RenderScene();
        buildercommon::TakeMainSnap(Preview(), context_);
        if (Preview().Enabled()) {
            KeepInPreview(Preview(), plexeObjectPreview->ViewportView().size(), previewFrame_,
                          rmmbTextMesh);
            Preview().RenderScene();
        }
    });
}

void frmText::Closing() {
    Release();
    SaveWindowSettings();
    StackClearAll();
    caches_.ClearAll();
}

void frmText::Release() {
    CurveWindow::Release({&Source(), &Path()}, rmmbTextMesh);
}

void frmText::WireframeCommand() {
    state_.wireframe = Command(Id::ToolWireframe)->isChecked();
    BuildTextSolid();
}

void frmText::SaveCommand() {
    util::TrappedEvent(kCaption, [&] {
        if (SaveTextObject()) BuildTextSolid();
        if (context_.saveMainDocument) context_.saveMainDocument();
    });
}

bool frmText::SaveTextObject() {
    buildercommon::WriteBack request;
    request.buildForSave = [this] {
        text::BuildTextSolid(state_, caches_, *rmmbTextMesh);
        return rmmbTextMesh;
    };
    request.writeFields = [this](dao::Recordset& row) {
        WriteTextFields(state_, row);
        // The hierarchy shows the name the row now holds.
        const auto object = context_.roles.views->ActiveMeshBuilder();
        const std::string key = scene::NodeKey(object ? object->GetAppData() : 0);
        if (context_.tree && context_.tree->Exists(key))
            context_.tree->SetText(key, StoredName(state_));
    };
    request.buildForDisplay = [this] { BuildTextSolid(); };
    return SaveThrough(request);
}

void frmText::LoadTextObject(const std::string& path) {
    initialFile_ = path;
    util::TrappedEvent(kCaption, [&] {
        TextState loaded = state_;
        std::string storedText;
        if (!LoadTextDocument(path, loaded, storedText)) {
            win::MsgBox(buildercommon::kInvalidFile, win::vbOKOnly | win::vbExclamation);
            return;
        }
        state_ = loaded;
        caches_.ClearAll();
        ShowParameters();
        SetblnObjectChanged(false);
        RebuildPathHandles();
        RedrawFromState();
        // The text comes last (its change handling builds the solid); the
        // object as loaded is unchanged.
        if (storedText != state_.text) txtText->setText(QString::fromStdString(storedText));
        SetblnObjectChanged(false);
    });
    OfferSaveOfChangedScene();
}

void frmText::ShowParameters() {
    showingParameters_ = true;
    ShowCurveParameters(state_);
    txtPointSize->setText(QString::fromStdString(state_.pointSizeText));
    const QString font = QString::fromStdString(state_.fontName);
    // A name the list lacks is kept as it is and saved unchanged.
    if (cboFont->findText(font) < 0) {
        int at = 0;
        while (at < cboFont->count() &&
               cboFont->itemText(at).compare(font, Qt::CaseInsensitive) < 0)
            ++at;
        cboFont->insertItem(at, font);
    }
    cboFont->setCurrentText(font);
    StyleBox(TextStyle::Bold)->setChecked(state_.bold == 1);
    StyleBox(TextStyle::Italic)->setChecked(state_.italic == 1);
    StyleBox(TextStyle::Hollow)->setChecked(state_.hollow != 0);
    txtText->setText(QString::fromStdString(state_.text));
    showingParameters_ = false;
}

void RunTextBuilder(const buildercommon::BuilderContext& context, const std::string& path,
                    QWidget* parent) {
    frmText::Run<frmText>(context, parent, &frmText::LoadTextObject, path);
}

}  // namespace text
