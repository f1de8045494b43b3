#include "terrain/frmHeightMap.h"

#include "terrain/TerrainDocument.h"
#include "terrain/TerrainEntries.h"

#include <ZintraSG/ZintraGroup2.h>
#include <buildercommon/BuilderSettings.h>
#include <buildercommon/PreviewView.h>
#include <buildercommon/Twips.h>
#include <buildercommon/WriteBack.h>
#include <meshedit/GeometryTrap.h>
#include <program/ViewsService.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Clock.h>
#include <win/Modal.h>
#include <win/Prompt.h>

#include <QAction>
#include <QApplication>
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
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace terrain {
namespace {

using buildercommon::kTwips;
using buildercommon::Pixels;
constexpr int32_t kMaxima[3] = {kMaxExtent, kMaxExtent, kMaxHeight};
constexpr int32_t kSteps[3] = {100, 100, 10};

// The hourglass for as long as the window is busy.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmHeightMap::frmHeightMap(const buildercommon::BuilderContext& context, QWidget* parent)
    : BuilderWindow(context, "HeightMap", "", parent) {
    setWindowTitle("Terrain Building Tool");
    BuildControls();
    ConfigureView();
    SetblnObjectChanged(false);
}

void frmHeightMap::BuildControls() {
    auto* layout = StartColumn();
    AddFileMenu(true);
    AddViewMenu();

    QToolBar* bar = StartToolBar();
    Command(Id::ToolSave)->setToolTip("Save");
    AddCommand(Id::ToolReset, bar, "Reset", [this] { ResetCommand(); })->setToolTip("Reset");
    AddWireframeButton("Render in wireframe", [this] { WireframeCommand(); });
    layout->addWidget(bar);

    plexeHeightMap = new ZintraEditport::EditportWidget(this);
    layout->addWidget(plexeHeightMap, 1);
    layout->addWidget(BuildOptions());
    layout->addWidget(NewStatusBar(this, "Position", "Change"));
}

QToolButton* frmHeightMap::NewCommandButton(Id id, const char* name, QWidget* parent,
                                            QStyle::StandardPixmap icon, const char* tip,
                                            std::function<void()> run) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    QAction* command = AddCommand(id, button, "", std::move(run));
    command->setIcon(style()->standardIcon(icon));
    command->setToolTip(tip);
    button->setDefaultAction(command);
    button->setFixedSize(Pixels(315), Pixels(315));
    return button;
}

QWidget* frmHeightMap::BuildOptions() {
    auto* bar = new QWidget(this);
    bar->setObjectName("fraOptions");
    bar->setFixedHeight(Pixels(375));
    // A narrow window cuts the bar off rather than growing.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The type and the sizes stand at fixed places left of the type's frame.
    auto* sizes = new QWidget(bar);
    sizes->setFixedWidth(Pixels(5910));
    row->addWidget(sizes);
    const int h = Pixels(315), top = (Pixels(375) - h) / 2;
    // Each label fills the room before its control, its text at the right.
    auto label = [&](QWidget* parent, const char* text, int32_t from, int32_t controlLeft) {
        auto* l = new QLabel(text, parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(Pixels(from), top, Pixels(controlLeft - from) - 2, h);
        return l;
    };
    // The bar's places are measured for a small font.
    QFont small = bar->font();
    small.setPointSizeF(std::min(small.pointSizeF(), 8.0));
    bar->setFont(small);
    label(sizes, "Type", 0, 480);
    cboType = new QComboBox(sizes);
    cboType->addItems({"Height Map", "Fractal", "Random"});
    cboType->setToolTip("Curve Type");
    cboType->setGeometry(Pixels(480), top, Pixels(1230), h);
    const char* names[3] = {"Width", "Depth", "Height"};
    const int32_t boxLeft[3] = {2280, 3690, 5130}, spinLeft[3] = {2850, 4260, 5580};
    for (int32_t i = 0; i < 3; ++i) {
        label(sizes, names[i], i == 0 ? 1710 : spinLeft[i - 1] + 240, boxLeft[i]);
        auto* box = new QLineEdit(sizes);
        box->setAlignment(Qt::AlignRight);
        box->setToolTip(names[i]);
        box->setGeometry(Pixels(boxLeft[i]), top, Pixels(spinLeft[i] - boxLeft[i]), h);
        box->installEventFilter(this);
        connect(box, &QLineEdit::editingFinished, this, [this, i] { SizeLeft(i); });
        txtSize[size_t(i)] = box;
        for (const bool up : {true, false}) {
            auto* b = new QToolButton(sizes);
            b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            b->setGeometry(Pixels(spinLeft[i]), top + (up ? 0 : h / 2), Pixels(240), h / 2);
            connect(b, &QToolButton::clicked, this, [this, i, up] { Spin(i, up); });
        }
    }
    connect(cboType, &QComboBox::activated, this, [this](int index) { SetType(index); });

    auto slider = [&](QWidget* parent, QHBoxLayout* in, const char* text, int max,
                      QWidget** caption) {
        auto* label = new QLabel(text, parent);
        if (caption) *caption = label;
        in->addWidget(label);
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setObjectName(QString("sld") + text);
        s->setRange(1, max);
        s->setSingleStep(1);
        s->setPageStep(5);
        s->setToolTip(text);
        s->setMinimumWidth(Pixels(600));
        in->addWidget(s);
        // One build per change: a drag builds when released.
        connect(s, &QSlider::valueChanged, this, [this, s] {
            if (!s->isSliderDown()) BuildTerrain();
        });
        connect(s, &QSlider::sliderReleased, this, [this] { BuildTerrain(); });
        return s;
    };
    fraFractalRandom = new QWidget(bar);
    fraFractalRandom->setObjectName("fraFractalRandom");
    auto* fractal = new QHBoxLayout(fraFractalRandom);
    fractal->setContentsMargins(Pixels(30), 0, 0, 0);
    fractal->addWidget(NewCommandButton(
        Id::Randomize, "cmdRandomize", fraFractalRandom, QStyle::SP_BrowserReload,
        "Recreate terrain using new random number", [this] { RandomizeCommand(); }));
    sldQuality = slider(fraFractalRandom, fractal, "Quality", kQualityMax, nullptr);
    QWidget *bumpiness = nullptr, *roughness = nullptr;
    sldBumpiness = slider(fraFractalRandom, fractal, "Bumpiness", 10, &bumpiness);
    sldRougness = slider(fraFractalRandom, fractal, "Roughness", 10, &roughness);
    fractalOnly_ = {sldBumpiness, sldRougness, bumpiness, roughness};
    row->addWidget(fraFractalRandom);

    fraHeightMap = new QWidget(bar);
    fraHeightMap->setObjectName("fraHeightMap");
    auto* picture = new QHBoxLayout(fraHeightMap);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->addWidget(NewCommandButton(Id::OpenHeightMap, "cmdHeightMap", fraHeightMap,
                                        QStyle::SP_DialogOpenButton, "Open Height Map",
                                        [this] { OpenHeightMapCommand(); }));
    chkFill = new QToolButton(fraHeightMap);
    chkFill->setCheckable(true);
    chkFill->setText("Fill");
    chkFill->setToolTip("Use height map as texture");
    chkFill->setFixedSize(Pixels(315), Pixels(315));
    connect(chkFill, &QToolButton::toggled, this, [this] { BuildTerrain(); });
    picture->addWidget(chkFill);
    row->addWidget(fraHeightMap);
    row->addStretch(1);
    return bar;
}

bool frmHeightMap::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (auto* box : txtSize) {
            if (watched != box) continue;
            auto* key = static_cast<QKeyEvent*>(event);
            int code = key->text().isEmpty() ? 0 : key->text().at(0).unicode();
            if (key->key() == Qt::Key_Backspace) code = 8;
            if (key->key() == Qt::Key_Tab) code = 9;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) code = 13;
            // Moving keys have no text and stay with the box.
            if (code != 0 && !SizeKeyPasses(code)) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmHeightMap::ConfigureView() {
    auto& v = View();
    buildercommon::ConfigurePreview(v, host_);
    connect(&v, &ZintraEditport::Editport::evtreqRenderViews, this,
            [this](bool, bool) { RenderView(true); });
    connect(&v, &ZintraEditport::Editport::evtActiveFrameMoved, this, [this] {
        util::TrappedEvent(Caption(), [&] {
            if (buildercommon::StoreMovedGroup(View(), context_)) SetblnObjectChanged(true);
        });
    });
}

void frmHeightMap::ApplySettings() {
    ShowBarsAsStored();

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    using buildercommon::SettingNumber;
    const float left =
        SettingNumber("HeightMapLeft").value_or(float(screen.width() * kTwips) * 0.01f);
    const float top = SettingNumber("HeightMapTop").value_or(0);
    const float height = SettingNumber("HeightMapHeight").value_or(8565);
    const float width = SettingNumber("HeightMapWidth").value_or(11950);
    setGeometry(int(left / kTwips), int(top / kTwips), std::max(int(width / kTwips), 1),
                std::max(int(height / kTwips), 1));
    if (SettingNumber("HeightMapWindowState").value_or(0) == 2) setWindowState(Qt::WindowMaximized);
}

void frmHeightMap::Load(const std::string& path) {
    util::TrappedEvent(Caption(), [&] {
        seed_ = win::TickCount();
        loaded_ = false;
        {
            BusyPointer busy;
            cboType->setCurrentIndex(kHeightMap);
            ApplySettings();
            if (context_.scene) View().SetScene(context_.scene->rmfScene());
            ResetToDefaults();
            View().SetEnabled(true);
            RenderView(true);
            rmmbTerrain = meshedit::SharedSceneGraph().CreateObject();
            rmmbTerrain->SetAppData(11);
            if (context_.roles) terrainFrame_ = context_.roles.views->ActiveFrame();
            if (terrainFrame_) terrainFrame_->AddObject(rmmbTerrain);
        }
        // The object's own private document, as the host wrote it.
        initialFile_ = path;
        objectFilename_ = initialFile_;
        LoadTerrainObject();
        OfferSaveOfChangedScene();
        buildercommon::MatchMainViews(View(), context_);
        RenderView(true);
        loaded_ = true;
        BuildTerrain();
        View().RenderSceneCorrectTranslucency();
    });
}

void frmHeightMap::RenderView(bool render) {
    if (render && View().Enabled()) View().RenderScene();
}

void frmHeightMap::ArrangeWindow() {
    if (!isEnabled()) return;
    // The layout keeps the view between the bars, never below zero height.
    View().SetEnabled(false);
    if (layout()) layout()->activate();
    View().SetEnabled(true);
    RenderView(true);
}

void frmHeightMap::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (rmmbTerrain) ArrangeWindow();
}

TerrainParameters frmHeightMap::Parameters() const {
    TerrainParameters p;
    p.type = std::max(cboType->currentIndex(), 0);
    p.width = txtSize[0]->text().toStdString();
    p.depth = txtSize[1]->text().toStdString();
    p.height = txtSize[2]->text().toStdString();
    p.quality = sldQuality->value();
    p.bumpiness = sldBumpiness->value();
    p.roughness = sldRougness->value();
    p.fill = chkFill->isChecked();
    p.heightMapFile = heightMapFile_;
    return p;
}

void frmHeightMap::ShowParameters(const TerrainParameters& p) {
    cboType->setCurrentIndex(p.type);
    ShowTypeFrames(p.type);
    txtSize[0]->setText(QString::fromStdString(p.width));
    txtSize[1]->setText(QString::fromStdString(p.depth));
    txtSize[2]->setText(QString::fromStdString(p.height));
    sldQuality->setValue(p.quality);
    sldBumpiness->setValue(p.bumpiness);
    sldRougness->setValue(p.roughness);
    chkFill->setChecked(p.fill);
    heightMapFile_ = p.heightMapFile;
}

void frmHeightMap::ShowTypeFrames(int32_t index) {
    fraHeightMap->setVisible(index == kHeightMap);
    fraFractalRandom->setVisible(index != kHeightMap);
    for (QWidget* w : fractalOnly_) w->setVisible(index == kFractal);
}

void frmHeightMap::SetType(int32_t index) {
    ShowTypeFrames(index);
    BuildTerrain();
}

void frmHeightMap::PlaceCamera() {
    View().SetCameraPosition(0, 20, -60);
    if (context_.roles)
        if (auto group = context_.roles.views->ActiveFrame()) View().LookAt(group, 0);
}

void frmHeightMap::ResetToDefaults() {
    grid_.Clear();
    PlaceCamera();
    SetblnObjectChanged(false);
    ShowParameters(TerrainParameters{});
    objectFilename_.clear();
    heightMapFile_.clear();
    RenderView(true);
}

void frmHeightMap::ResetCommand() {
    util::TrappedEvent(Caption(), [&] {
        loaded_ = false;
        grid_.Clear();
        PlaceCamera();
        TerrainParameters p;
        p.type = std::max(cboType->currentIndex(), 0);
        ShowParameters(p);
        SetblnObjectChanged(true);
        loaded_ = true;
        BuildTerrain();
        View().RenderSceneCorrectTranslucency();
    });
}

void frmHeightMap::BuildTerrain() {
    util::TrappedEvent(Caption(), [&] {
        BusyPointer busy;
        StatusPanel(0)->setText(" ");
        StatusPanel(1)->setText(" ");
        if (!loaded_ || !rmmbTerrain) {
            win::Randomize(seed_);
            return;
        }
        BuildInputs inputs;
        inputs.seed = seed_;
        inputs.wireframe = Command(Id::ToolWireframe)->isChecked();
        inputs.searchPath = modGenerallyUseful::strTextureSearchPath();
        inputs.resolve = [](const std::string& file) {
            return modFile::ResolveApplicationPath(file);
        };
        if (auto* scene = context_.scene)
            inputs.texture = [scene](const std::string& file) {
                return scene->GetTexture(file, "", 0, "", "");
            };
        const TerrainParameters p = Parameters();
        const BuildResult result =
            BuildTerrainMesh(meshedit::SharedSceneGraph(), *rmmbTerrain, p, grid_, inputs);
        if (result.outcome == BuildOutcome::TooLarge) {
            win::MsgBox(kPictureTooLarge, win::vbOKOnly | win::vbCritical);
            return;
        }
        if (result.outcome == BuildOutcome::PictureFailed)
            win::MsgBox(PictureNotLoaded(p.heightMapFile), win::vbOKOnly | win::vbExclamation);
        if (result.textureID) textureID_ = *result.textureID;
        SetblnObjectChanged(true);
        View().RenderSceneCorrectTranslucency();
        View().RenderSceneCorrectTranslucency();
        StatusPanel(0)->setText("Faces: " + QString::number(rmmbTerrain->GetFaceCount()));
        StatusPanel(1)->setText("Points: " + QString::number(rmmbTerrain->GetPointCount()));
    });
}

void frmHeightMap::SizeLeft(int32_t box) {
    auto* edit = txtSize[size_t(box)];
    const std::string text = edit->text().toStdString();
    const std::string shown = SizeOnLeaving(text, kMaxima[box]);
    if (shown != text) edit->setText(QString::fromStdString(shown));
    BuildTerrain();
    SetblnObjectChanged(true);
}

void frmHeightMap::Spin(int32_t box, bool up) {
    auto* edit = txtSize[size_t(box)];
    edit->setText(QString::fromStdString(
        SpinSize(edit->text().toStdString(), kSteps[box], kMaxima[box], up)));
    BuildTerrain();
}

void frmHeightMap::RandomizeCommand() {
    seed_ = win::TickCount();
    BuildTerrain();
}

void frmHeightMap::OpenHeightMapCommand() {
    heightMapFile_ = context_.selectTextureFile ? context_.selectTextureFile() : "";
    BuildTerrain();
}

void frmHeightMap::WireframeCommand() {
    if (rmmbTerrain)
        rmmbTerrain->SetQuality(Command(Id::ToolWireframe)->isChecked() ? kWireframeQuality
                                                                        : kSolidQuality);
    View().RenderSceneCorrectTranslucency();
}

void frmHeightMap::LoadTerrainObject() {
    util::TrappedEvent(Caption(), [&] {
        TerrainParameters p = Parameters();
        LoadTerrainDocument(objectFilename_, p);
        ShowParameters(p);
        SetblnObjectChanged(p.type != kHeightMap);
    });
}

bool frmHeightMap::SaveTerrainObject() {
    if (!context_.scene || !rmmbTerrain) return false;
    bool saved = false;
    util::TrappedEvent(Caption(), [&] {
        BusyPointer busy;
        buildercommon::WriteBack request;
        request.tree = context_.tree;
        request.roles = context_.roles;
        request.buildForSave = [this] { return rmmbTerrain; };
        const TerrainParameters p = Parameters();
        request.writeFields = [&p](dao::Recordset& row) { WriteTerrainFields(p, row); };
        request.textureID = textureID_;
        saved = buildercommon::SaveBuilderObject(*context_.scene, request);
        if (saved) SetblnObjectChanged(false);
    });
    return saved;
}

void frmHeightMap::SaveCommand() {
    // Only the scene is written: the builder document is the object's own.
    if (SaveTerrainObject() && context_.saveMainDocument) context_.saveMainDocument();
}

void frmHeightMap::RemoveTerrain() {
    if (terrainFrame_ && rmmbTerrain) terrainFrame_->DeleteObject(rmmbTerrain);
    terrainFrame_ = nullptr;
}

void frmHeightMap::Closing() {
    RemoveTerrain();
    View().ReleaseActive();
    SavePlacement();
}

void RunTerrainBuilder(const buildercommon::BuilderContext& context, const std::string& path,
                       QWidget* parent) {
    frmHeightMap::Run<frmHeightMap>(context, parent, &frmHeightMap::Load, path);
}

}  // namespace terrain
