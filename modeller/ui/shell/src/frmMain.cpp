#include "shell/frmMain.h"

#include "ButtonPictures.h"
#include "MenuBar.h"
#include "PanelHosts.h"
#include "ProgramAutomation.h"
#include "SettingsDialogs.h"
#include "ShellServices.h"
#include "ToolButtons.h"
#include "ToolOptionDialogs.h"
#include "ToolsRunner.h"
#include "ViewSelectionOptions.h"
#include "ViewsAnswers.h"
#include "WindowContext.h"
#include "shell/CommandItems.h"

#include <material_editor/PanelRaytracer.h>
#include <program/ApplicationSettings.h>
#include <program/DisplayMode.h>
#include <program/NotBuilt.h>
#include <program/SettingValues.h>
#include "shell/ComponentCommands.h"
#include "shell/DisplayToolbar.h"
#include "shell/DocumentLoading.h"
#include "shell/EditTools.h"
#include "shell/ModellingToolbar.h"
#include "shell/ViewRaytrace.h"
#include "shell/frmAbout.h"
#include "shell/frmSplash.h"
#include "shell/frmTip.h"
#include "shell/frmViewSelectionDialog.h"
#include "shell/modMain.h"
#include "shell/modValidateSystem.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
#include <animation/Clock.h>
#include <com/Error.h>
#include <components/frmComponent.h>
#include <dao/Dao.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <documents/EditCommands.h>
#include <documents/FileCommands.h>
#include <documents/FileMenu.h>
#include <documents/UndoCommands.h>
#include <documents/modMainDocument.h>
#include <editviews/frmViewMulti.h>
#include <material_editor/frmMaterial.h>
#include <modes/Modes.h>
#include <operations/frmOperations.h>
#include <platformui/CoolBar.h>
#include <platformui/RangeSlider.h>
#include <scene/clsSceneDataBase.h>
#include <shell/AnimationBands.h>
#include <timeline/TimelineBand.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <ztrcommon/PropertyBag.h>

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using ZintraEditport::Editport;

namespace {
constexpr double kTwips = 15.0;  // twips per pixel: layout keys are stored in twips
}  // namespace

namespace {

// A toolbar's buttons by key with their tool tips; a key "|" is a separator.
struct ToolbarButton {
    const char* key;
    const char* tip;
};
struct ToolbarSpec {
    const char* name;
    std::vector<ToolbarButton> buttons;
};

const ToolbarSpec kFileEdit{"tbFileEdit",
                            {{"New", "New"},
                             {"Open", "Open"},
                             {"Save", "Save"},
                             {"|", ""},
                             {"Cut", "Cut"},
                             {"Copy", "Copy"},
                             {"Paste", "Paste"},
                             {"Delete", "Delete"},
                             {"|", ""},
                             {"Undo", "Undo"},
                             {"Redo", "Redo"}}};
const ToolbarSpec kModelling{
    "tbModelling",
    {{"ConstrainX", "Constrain X Axis Movement"},
     {"ConstrainY", "Constrain Y Axis Movement"},
     {"ConstrainZ", "Constrain Z Axis Movement"},
     {"|", ""},
     {"CoordinatesStandard", "Edit using standard coordinate mode"},
     {"CoordinatesScreen", "Edit using Screen Coordinates"},
     {"CoordinatesWorld", "Edit using World Coordinates"},
     {"CoordinatesObject", "Edit using Object Coordinates"},
     {"CoordinatesFace", "Edit using Face Coordinates"},
     {"|", ""},
     {"Highlight", "Highlight selection"},
     {"HighlightDirection", "Highlight selection showing operation direction"},
     {"HighlightWrap", "Highlight selection showing preview texture wrap"},
     {"|", ""},
     {"SnapTo", "Snap To Grid"}}};
const ToolbarSpec kMiscellaneous{"tbMiscellaneous",
                                 {{"Raytrace", "Raytrace"},
                                  {"Object", "Visible Objects"},
                                  {"Skeletal", "Visible Skeleton Bones"},
                                  {"Camera", "Visible Camera"},
                                  {"Light", "Visible Lights"},
                                  {"Path", "Visible Animation Paths"},
                                  {"Axis", "Visible Axis"},
                                  {"|", ""},
                                  {"Grid", "Visible Grid"},
                                  {"GridSideView", "Side View Image"},
                                  {"GridTopView", "Top View Image"},
                                  {"GridFrontView", "Front View Image"},
                                  {"|", ""},
                                  {"Fog", "Render Atmosphere"},
                                  {"Image", "Render Background Image"},
                                  {"Shadow", "Render Shadows"},
                                  {"|", ""},
                                  {"Snapshot", "Take a snapshot of the scene"}}};
const ToolbarSpec kCompatibility{"tbCompatibility", {{"Compatibility", "Compatibility Mode"}}};

bool IsSeparator(const ToolbarButton& b) {
    return b.key[0] == '|';
}

// Toolbars show pictures only, at the size the bands' design heights hold.
void ShowPictures(QToolBar* bar) {
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
}

// A button with its picture; the caption is its tool tip.
QAction* PictureButton(QToolBar* bar, const char* picture, const QString& caption,
                       const QString& tip) {
    QAction* a = bar->addAction(shell::ButtonPicture(picture), caption);
    a->setToolTip(tip);
    return a;
}

// Unreadable layout values make their test pass, as the load always did.
bool LayoutFlag(const char* key, bool defaultValue) {
    return program::ReadBool(program::GetAppSetting(key, program::BoolText(defaultValue)))
        .value_or(true);
}

struct BandKeys {
    const char* prefix;
    int count;
};
constexpr BandKeys kBandKeys[] = {{"MainCoolbarBand", 4},
                                  {"EditCoolbarBand", 2},
                                  {"AnimationCoolbarBand", 4},
                                  {"TimelineCoolbarBand", 2}};

}  // namespace

frmMain::frmMain(frmSplash* splash, shell::StartupFacts startup,
                 com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph)
    : splash_(splash),
      clock_(MakeClock()),
      services_(MakeServices(*this)),
      views_(&services_->views),
      hierarchy_(&services_->hierarchy),
      startup_(std::move(startup)),
      sceneGraph_(std::move(sceneGraph)),
      clipboard_([this]() -> modClipboard::ClipboardHost& { return Clipboard(); },
                 [this](int32_t kind) {
                     Button("tbFileEdit", "Paste")->setEnabled(kind != 0);
                     Action("Edit.Paste")->setEnabled(kind != 0);
                 }),
      animationBands_(MakeAnimationBands()) {
    setWindowTitle("Zintra");
    setObjectName("frmMain");
    resize(12180 / kTwips, 9570 / kTwips);
    modMain::SetMainWindow(this);
    automation_ = std::make_unique<shell::ProgramAutomation>(*this, *views_, *clock_,
                                                             [this] { return MaterialPanel(); });
    Zintra6::SetAutomationHost(automation_.get());
    raytrace_ = std::make_unique<shell::ViewRaytrace>(
        *this, *clock_, [this] { return viewMulti_; },
        [this]() -> const std::function<void()>& { return interactive_.RaytraceHook; });
    context_ = std::make_unique<shell::WindowContext>(
        *this, commands_, services_->views, *clock_, *raytrace_, [this] { return MaterialPanel(); },
        [this] { return Panel("Material"); });
    loading_ = std::make_unique<shell::DocumentLoading>(
        *this, *clock_,
        shell::DocumentLoading::Parts{
            [this]() -> documents::UndoStacks& { return Undo().Stacks(); },
            [this] { return viewMulti_; }, [this] { return MaterialPanel(); },
            [this] { viewsReady_ = true; },
            [this] {
                if (!optEditTool.empty() && optEditTool[0]) optEditTool[0]->setChecked(true);
            }});
    // A document brought up to date on opening is a changed scene.
    document::SetSceneChangedHandler([this] { documents_.SetChanged(true); });
    ConnectViews();
    items_ = std::make_unique<shell::CommandItems>(commands_);
    menus_ = std::make_unique<shell::MenuBar>(
        *this, commands_, *items_, std::make_unique<shell::ToolsRunner>(*this, *views_, [this] {
            editCommands_->SwitchToModellingKeepingActive();
        }));
    BuildMenus();
    BuildBands();
    BuildViews();
    QAction* compatibility = Button("tbCompatibility", "Compatibility");
    connect(compatibility, &QAction::triggered, this, [this, compatibility] {
        // The button stays pressed: the level of this run does not change.
        compatibility->setChecked(startup_.compatibilityMode != 0);
        util::TrappedEvent(windowTitle().toStdString(),
                           [] { modValidateSystem::RequestRevalidation(); });
    });

    display_ = std::make_unique<shell::DisplayToolbar>(
        *this, plexeView, *views_, documents_,
        shell::DisplayToolbar::Window{
            [this](const std::string& key) { return Button("tbMiscellaneous", key); },
            [this] { return viewMulti_; }, [this] { return MaterialPanel(); },
            [this] { return startup_.compatibilityMode; },
            [this](bool busy) { SetZintraStatus(!busy, true); },
            [this] { raytrace_->RaytraceView(); }, [this] { animationBands_->CreateSnapshot(); }});
    modelling_ = std::make_unique<shell::ModellingToolbar>(
        *this, plexeView, *views_,
        shell::ModellingToolbar::Window{
            [this](const std::string& key) { return Button("tbModelling", key); },
            [this]() -> modes::ModesState& { return Modes(); }, [this] { return viewMulti_; }});
    editTools_ = std::make_unique<shell::EditTools>(
        *this, plexeView, *views_, lngMode,
        shell::EditTools::Window{[this]() -> const std::vector<QAction*>& { return optEditTool; },
                                 [this]() -> const std::vector<QAction*>& { return optBoolean; },
                                 [this]() -> std::string& { return strCurrentEditTool; },
                                 [this]() -> modes::ModesState& { return Modes(); },
                                 [this](const std::string& id) { return Action(id); },
                                 [this] { return viewMulti_; },
                                 [this](int32_t mode) { modelling_->SetMouseButtonMode(mode); }});
    display_->BuildDropDowns(
        [this](QAction* button) { return shell::ToolButtonOf(cbMain, button); });

    ConnectDocumentCommands();
    settingsDialogs_ = std::make_unique<shell::SettingsDialogs>(
        *this, menus_->ToolsScripts(), startup_.compatibilityMode,
        shell::SettingsDialogs::Parts{
            [this] {
                QPoint at = pos();
                if (QWidget* tabs = Panel("Tabs")) at.setY(tabs->mapToGlobal(QPoint(0, 0)).y());
                return at;
            },
            [this] { return OperationsPanel(); }, [this] { return ComponentPanel(); },
            [this] { return MaterialPanel(); }, [this] { return viewMulti_; }},
        Action("File.Properties"));
    interactive_.ShowOptionsDialog = [this] { settingsDialogs_->ShowOptions(); };
    editTools_->ConnectButtons();
    modelling_->ConnectButtons();
    animationBands_->Connect(*cbAnimation, chkAnimate, Modes());
    ConnectEditCommands();
    ConnectToolOptions();
    toolOptions_->ConnectRightPresses(*cbEdit, optBoolean[4], *cbAnimation);
    editTools_->ConnectRightPresses(*cbEdit);
    viewSelectionOptions_ = std::make_unique<shell::ViewSelectionOptions>(
        *this, commands_, *items_, *views_, *display_,
        shell::ViewSelectionOptions::Dialogs{[this] {
                                                 frmViewSelectionDialog dialog(*this);
                                                 win::RunModal(dialog);
                                             },
                                             [this] {
                                                 if (interactive_.ShowOptionsDialog)
                                                     interactive_.ShowOptionsDialog();
                                             }});
    const program::CommandBind bind = items_->Binding();
    menus_->BindFileCommands(*fileMenu_);
    Undo().RegisterCommands(bind);
    editCommands_->RegisterCommands(bind);
    components_->RegisterCommands(bind, [this] { cmdResetFrameOrientation_Click(); });
    dropChoice_->RegisterCommands(bind);
    editTools_->RegisterCommands(bind);
    animationBands_->RegisterCommands(*items_, Button("tbMiscellaneous", "Snapshot"));
}

frmMain::~frmMain() {
    if (modMain::MainWindow() == this) {
        modMain::SetMainWindow(nullptr);
        // The installed panel raytracer answers for this window's panel.
        material_editor::SetPanelRaytracer({});
        document::SetSceneChangedHandler({});
    }
    if (&Zintra6::Host() == automation_.get()) Zintra6::SetAutomationHost(nullptr);
    if (viewMulti_) viewMulti_->SetEventsHost(nullptr);
    views_->ReleaseBranchMesh();
    for (Editport* v : plexeView) v->SetHost(nullptr);
    CloseSceneDatabase();
}

QAction* frmMain::Button(const std::string& toolbar, const std::string& key) const {
    auto it = buttons_.find(toolbar + "/" + key);
    return it == buttons_.end() ? nullptr : it->second;
}

void frmMain::BuildMenus() {
    QMenu* mnuView = menus_->Menu("View");
    mnuViewConstructionPanels = mnuView->addAction("&Construction Panels");
    mnuView->addSeparator();
    mnuViewPrimaryToolbar = mnuView->addAction("&Primary Toolbar");
    mnuViewEditToolbar = mnuView->addAction("&Edit Toolbar");
    mnuViewAnimationToolbar = mnuView->addAction("&Animation Toolbar");
    mnuViewStatusBar = mnuView->addAction("&Status Bar");
    for (QAction* a : {mnuViewConstructionPanels, mnuViewPrimaryToolbar, mnuViewEditToolbar,
                       mnuViewAnimationToolbar, mnuViewStatusBar})
        a->setCheckable(true);
    // Each toggle stores its mark at once and lays the window out again.
    connect(mnuViewConstructionPanels, &QAction::triggered, this, [this](bool on) {
        panels_.SetConstructionPanels(on);
        ToggleView(mnuViewConstructionPanels, "MainConstructionPanels");
    });
    connect(mnuViewPrimaryToolbar, &QAction::triggered, this, [this](bool on) {
        cbMain->setVisible(on);
        ToggleView(mnuViewPrimaryToolbar, "MainPrimaryToolBar");
    });
    connect(mnuViewEditToolbar, &QAction::triggered, this, [this](bool on) {
        // The bar's tools may vanish: fall back on Select either way.
        optEditTool[0]->setChecked(true);
        strCurrentEditTool = optEditTool[0]->data().toString().toStdString();
        program::ApplicationSettings().CurrentToolTag = strCurrentEditTool;
        cbEdit->setVisible(on);
        ToggleView(mnuViewEditToolbar, "MainEditToolBar");
    });
    connect(mnuViewAnimationToolbar, &QAction::triggered, this, [this](bool) {
        StopAnimation();
        ToggleView(mnuViewAnimationToolbar, "MainAnimationToolBar");
    });
    connect(mnuViewStatusBar, &QAction::triggered, this,
            [this](bool) { ToggleView(mnuViewStatusBar, "MainStatusBar"); });

    const std::pair<const char*, QAction*> toggles[] = {
        {"View.ConstructionPanels", mnuViewConstructionPanels},
        {"View.PrimaryToolbar", mnuViewPrimaryToolbar},
        {"View.EditToolbar", mnuViewEditToolbar},
        {"View.AnimationToolbar", mnuViewAnimationToolbar},
        {"View.StatusBar", mnuViewStatusBar}};
    for (const auto& [id, item] : toggles) items_->Bind(id, item, {});
}

void frmMain::BuildBands() {
    auto makeBar = [this](const ToolbarSpec& spec) {
        auto* tb = new QToolBar(spec.name);
        tb->setObjectName(spec.name);
        ShowPictures(tb);
        for (const ToolbarButton& b : spec.buttons) {
            if (IsSeparator(b)) {
                tb->addSeparator();
                continue;
            }
            QAction* a = PictureButton(tb, b.key, b.key, b.tip);
            a->setObjectName(b.key);
            buttons_[std::string(spec.name) + "/" + b.key] = a;
        }
        return tb;
    };
    cbMain = new platformui::CoolBar(Qt::Horizontal);
    cbMain->setObjectName("cbMain");
    cbMain->AddBand(makeBar(kFileEdit), 330, 3390);
    cbMain->AddBand(makeBar(kModelling), 330, 4680);
    cbMain->AddBand(makeBar(kMiscellaneous), 330, 6300);
    cbMain->AddBand(makeBar(kCompatibility), 330, 1005);
    for (const ToolbarSpec* spec : {&kModelling, &kMiscellaneous, &kCompatibility})
        for (const ToolbarButton& b : spec->buttons)
            if (!IsSeparator(b)) Button(spec->name, b.key)->setCheckable(true);
    for (const ToolbarButton& b : kMiscellaneous.buttons) {
        if (IsSeparator(b)) continue;
        QAction* a = Button("tbMiscellaneous", b.key);
        // The three drop-downs' pictures follow their modes.
        a->setData(QString(b.key));
        connect(a, &QAction::triggered, this, [this, k = std::string(b.key)] {
            util::TrappedEvent(windowTitle().toStdString(),
                               [&] { display_->MiscellaneousButtonClick(k); });
        });
    }
    Button("tbCompatibility", "Compatibility")->setVisible(false);
    for (const char* key : {"Save", "Cut", "Copy", "Paste", "Delete"})
        Button("tbFileEdit", key)->setEnabled(false);

    cbEdit = new platformui::CoolBar(Qt::Vertical);
    cbEdit->setObjectName("cbEdit");
    auto* tools = new QToolBar("optEditTool");
    tools->setOrientation(Qt::Vertical);
    ShowPictures(tools);
    auto* group = new QActionGroup(tools);
    optEditTool.resize(modes::kEditToolCount);
    // A tool's picture is named by its tag.
    for (int index : modes::kEditToolOrder) {
        const modes::EditTool& t = modes::kEditTools[index];
        QAction* a = PictureButton(tools, t.tag, t.tag, t.toolTip);
        a->setObjectName(QString("optEditTool%1").arg(index));
        a->setCheckable(true);
        a->setData(QString(t.tag));
        group->addAction(a);
        optEditTool[size_t(index)] = a;
    }
    cbEdit->AddBand(tools, 300, 3540);
    auto* objectOps = new QToolBar("optBoolean");
    objectOps->setOrientation(Qt::Vertical);
    ShowPictures(objectOps);
    objectOps->setObjectName("fraEditBand2");
    // The second band from the top, as laid out with the Select tool.
    auto command = [&](const char* key, const char* picture, const char* tip, bool checkable) {
        QAction* a = PictureButton(objectOps, picture, picture, tip);
        a->setObjectName(key);
        a->setCheckable(checkable);
        buttons_[std::string("fraEditBand2/") + key] = a;
    };
    command("cmdResetFrameOrientation", "ResetFrameOrientation", "Reset Frame Orientation", false);
    command("cmdRelax", "Relax", "Relax Skeletal Object", false);
    command("chkToggleSkeletal", "ToggleSkeletal", "Enable/disable bones for skin", true);
    command("chkSkin", "Skin", "Attach Skin", true);
    // Option buttons: one chosen at most; disabled until a selection allows.
    auto* operations = new QActionGroup(objectOps);
    operations->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    static const char* kOperationTips[] = {
        "Object Union",  "Object Intersection", "Object Subtraction", "Object Blend",
        "Object Bridge", "Object Merge",        "Track Object",       "Group Objects"};
    optBoolean.resize(modes::kObjectOperationCount);
    for (int k : {6, 7, 5, 0, 1, 2, 3, 4}) {
        const char* t = modes::kObjectOperations[k];
        QAction* a = PictureButton(objectOps, t, t, kOperationTips[k]);
        a->setObjectName(QString("optBoolean") + t);
        a->setData(QString(t));
        a->setCheckable(true);
        a->setEnabled(false);
        operations->addAction(a);
        optBoolean[size_t(k)] = a;
    }
    command("cmdDuplicate", "Clone", "Object Clone", false);
    BuildComponentCommands(objectOps);
    cbEdit->AddBand(objectOps, 300, 1440);

    picBottomTools = new QWidget;
    picBottomTools->setObjectName("picBottomTools");
    auto* bottom = new QVBoxLayout(picBottomTools);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    cbAnimation = new platformui::CoolBar(Qt::Horizontal);
    cbAnimation->setObjectName("cbAnimation");
    chkAnimate = new QCheckBox("Animate");
    cbAnimation->AddBand(chkAnimate, 345, 1035);
    auto* props = new QToolBar;
    props->setObjectName("fraAnimationBand2");
    ShowPictures(props);
    // A button of a command: the name the mode switch enables, found again by its id.
    auto bandButton = [this](QAction* a, const QString& name, const std::string& id) {
        a->setObjectName(name);
        items_->Add(id, a);
        return a;
    };
    bandButton(PictureButton(props, "AnimationProperties", "Properties", "Animation Properties"),
               "cmdAnimationProperties", "Animation.Properties");
    bandButton(PictureButton(props, "AnimationTimeline", "Timeline", "Timeline"),
               "chkAnimationTimeline", "Animation.Timeline");
    cmdReset = bandButton(PictureButton(props, "ResetKeys", "Reset", "Reset"), "cmdReset",
                          "Animation.Reset");
    cmdReset->setEnabled(false);
    animationBands_->BuildKeyFrameControls(props);
    cbAnimation->AddBand(props, 345, 4320);
    auto* transport = new QToolBar;
    transport->setObjectName("fraAnimationBand3");
    ShowPictures(transport);
    // The picture names the button ("cmd" before it) and its command
    // ("Animation." before it).
    struct Transport {
        const char* caption;
        const char* picture;
        const char* tip;
    };
    static const Transport kTransport[] = {
        {"|<", "Start", "Start"}, {"<", "StepBack", "Step Back"},
        {"Play", "Play", "Play"}, {"Ghost", "PlayGhost", "Play Ghost"},
        {"Stop", "Stop", "Stop"}, {">", "StepForward", "Step Forward"},
        {">|", "End", "End"},     {"Rec", "Record", "Record"}};
    for (const Transport& t : kTransport)
        bandButton(PictureButton(transport, t.picture, t.caption, t.tip),
                   QString("cmd") + t.picture, std::string("Animation.") + t.picture);
    cbAnimation->AddBand(transport, 315, 4395);
    cbAnimation->AddBand(new platformui::RangeSlider(Qt::Horizontal), 330, 795);
    cbTimeline = new platformui::CoolBar(Qt::Horizontal);
    cbTimeline->setObjectName("cbTimeline");
    animationBands_->BuildTimeline(*cbTimeline);
    picStatus = new QWidget;
    picStatus->setObjectName("picStatus");
    // The three cells are placed by hand as the strip's width changes.
    auto* lblPosition = new QLabel(picStatus);
    lblPosition->setObjectName("lblPosition");
    lblPosition->setFrameShape(QFrame::StyledPanel);
    auto* lblMisc = new QLabel(picStatus);
    lblMisc->setObjectName("lblMisc");
    lblMisc->setFrameShape(QFrame::StyledPanel);
    auto* progress = new QProgressBar(picStatus);
    progress->setObjectName("prgProgressBar");
    progress->setTextVisible(false);
    picBottomTools->installEventFilter(this);
    picStatus->setFixedHeight(255 / kTwips + 4);
    bottom->addWidget(cbAnimation);
    bottom->addWidget(cbTimeline);
    bottom->addWidget(picStatus);

    for (auto* bar : {cbMain, cbEdit, cbAnimation, cbTimeline})
        connect(bar, &platformui::CoolBar::HeightChanged, this, [this](int) {
            if (loaded_) ArrangePanels(false, true);
        });
}

void frmMain::BuildViews() {
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(cbMain);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    viewMulti_ = new frmViewMulti(views_->ViewHost());
    views_->AttachViews(*viewMulti_);
    viewMulti_->setMinimumSize(200, 150);
    viewMulti_->SetSceneSource([this] { return Scene(); });
    viewMulti_->SetServices(context_->Document(), context_->Views(), context_->Clock());
    viewsAnswers_ = std::make_shared<shell::ViewsAnswers>(
        shell::ViewsServices{*views_, services_->viewsWindow, *viewMulti_, commands_, documents_,
                             *this, this, startup_.compatibilityMode},
        services_->viewsCalls);
    viewMulti_->SetEventsHost(&viewsAnswers_->events);
    viewMulti_->Initialize();
    for (int v = 0; v < frmViewMulti::kViewCount; ++v)
        plexeView.push_back(&viewMulti_->plexeView(v));
    // The client area: the panel column and the edit views, placed by hand.
    client_ = new QWidget;
    client_->setObjectName("mdiClient");
    client_->setMinimumSize(1, 1);
    viewMulti_->setParent(client_);
    BuildPanels();
    viewMulti_->SetShell(&viewsAnswers_->shell);
    client_->installEventFilter(this);
    middle->addWidget(client_, 1);
    middle->addWidget(cbEdit);
    outer->addLayout(middle, 1);
    outer->addWidget(picBottomTools);
    setCentralWidget(central);
}

void frmMain::BuildPanels() {
    panelHosts_ = std::make_shared<shell::PanelHosts>(shell::PanelServices{
        .column = panels_,
        .window = *this,
        .documents = documents_,
        .views = *views_,
        .viewsWindow = services_->viewsWindow,
        .viewMulti = *viewMulti_,
        .clock = *clock_,
        .bar = *animationBands_,
        .statusArea = *picStatus,
        .hierarchyTree = [this] { return HierarchyTree(); },
        .enableComponentCommands = [this](bool enabled) { EnableComponentCommands(enabled); },
        .enableOperationButtons =
            [this](bool enabled) { components_->EnableOperationButtons(enabled); },
        .pushUndoEntry =
            [this](int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                   int32_t storage,
                   bool noLayer) { PushUndoEntry(action, mesh, group, undoID, storage, noLayer); },
        .clearUndoStacks = [this] { ClearUndoStacks(); },
        .hooks = [this]() -> modes::ModeHooks& { return Hooks(); },
        .showOperationParameters =
            [this](const std::string& operation) {
                toolOptions_->ShowOperationParameters(operation);
            },
    });
    panels_.Build(
        client_,
        {
            .material =
                [this](QWidget* client) {
                    Modes().materialModeControls = [this](bool animation) {
                        if (auto* p = MaterialPanel()) p->ModeControls(animation);
                    };
                    return panelHosts_->NewMaterialPanel(client);
                },
            .component = [this](QWidget* client) { return panelHosts_->NewComponentPanel(client); },
            .operations =
                [this](QWidget* client) {
                    auto* panel = panelHosts_->NewOperationsPanel(client);
                    components_->SetOperationPalette(&panel->Palette());
                    return panel;
                },
            .hierarchy =
                [this](QWidget* client) { return viewsAnswers_->shell.NewHierarchyPanel(client); },
        });
}

void frmMain::SetStatus(const char* text) {
    if (splash_) splash_->SetStatus(text);
}

void frmMain::Load() {
    loaded_ = false;
    // The command-line document: a scene to open, or a library for a panel.
    if (!startup_.commandLineFile.empty()) {
        std::string folder, name, ext;
        modFile::SplitPath(startup_.commandLineFile, folder, name, ext);
        const std::string version = std::to_string(modMain::kMajor) +
                                    std::to_string(modMain::kMinor) +
                                    std::to_string(modMain::kRevision);
        if (ext == "ZTR" || ext == "X" || ext == "ZTO")
            documents_.NameFileToRead(startup_.commandLineFile);
        else if (ext == "ZLT")
            program::SaveAppSetting("TextureLibrary" + version,
                                    modFile::StoredPath(startup_.commandLineFile));
        else if (ext == "ZLM")
            program::SaveAppSetting("MaterialLibrary" + version,
                                    modFile::StoredPath(startup_.commandLineFile));
        else if (ext == "ZLO")
            program::SaveAppSetting("ObjectsLibrary" + version,
                                    modFile::StoredPath(startup_.commandLineFile));
    }
    // The material panel reads its libraries' paths, a command-line one too.
    if (auto* panel = MaterialPanel()) panel->Form_Load();

    bool primary = LayoutFlag("MainPrimaryToolBar", true);
    cbMain->setVisible(primary);
    mnuViewPrimaryToolbar->setChecked(primary);
    bool edit = LayoutFlag("MainEditToolBar", true);
    cbEdit->setVisible(edit);
    mnuViewEditToolbar->setChecked(edit);
    mnuViewAnimationToolbar->setChecked(LayoutFlag("MainAnimationToolBar", false));
    mnuViewStatusBar->setChecked(LayoutFlag("MainStatusBar", true));
    picBottomTools->setVisible(mnuViewAnimationToolbar->isChecked() ||
                               mnuViewStatusBar->isChecked());
    panels_.SetConstructionPanels(LayoutFlag("MainConstructionPanels", true));
    mnuViewConstructionPanels->setChecked(panels_.ConstructionPanels());
    shell::TimelineBands& timeline = animationBands_->Timeline();
    if (auto v = program::ReadLong(program::GetAppSetting("TimelineRows", "4")))
        timeline.SetRows(*v);
    if (auto v = program::ReadLong(program::GetAppSetting("TimelineChecked", "0")))
        timeline.SetShown(*v != 0);
    // The box shows the stored choice; it was made before the setting was read.
    if (auto* shown = findChild<QAction*>("chkAnimationTimeline"))
        shown->setChecked(timeline.Shown());

    Action("File.Export")->setEnabled(true);
    Action("File.SaveAs")->setEnabled(true);

    // Placement, in twips as stored. The window stays out of sight until the
    // views are ready.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : screenRect;
    const double screenW = screenRect.width() * kTwips, screenH = screenRect.height() * kTwips;
    double left = program::GetAppNumber("MainLeft", work.left() * kTwips);
    if (left > 0.95 * screenW || left < 0) left = 0;
    double width = program::GetAppNumber("MainWidth", work.width() * kTwips);
    if (0.2 * screenW > width) width = work.width() * kTwips;
    double height = program::GetAppNumber("MainHeight", work.height() * kTwips);
    if (0.1 * screenH > height) {
        height = work.height() * kTwips;
        width = work.width() * kTwips;
    }
    move(static_cast<int>(std::lround(left / kTwips)), static_cast<int>(50000 / kTwips));
    resize(static_cast<int>(std::lround(width / kTwips)),
           static_cast<int>(std::lround(height / kTwips)));

    if (startup_.compatibilityMode != 0) {
        QAction* compat = Button("tbCompatibility", "Compatibility");
        compat->setVisible(true);
        compat->setChecked(true);
    }

    SetStatus("Loading Materials");
    SetStatus("Loading Components");
    SetStatus("Loading Scene");
    loading_->LoadSceneDocument(documents_.FileName().empty() ? "New" : "Open", false);
    SetStatus("Initializing Views");

    // The edit views: first shown with the settings applied.
    program::ReadApplicationSettings(program::ApplicationSettings());
    display_->ApplyRaytraceRenderer();
    display_->ApplyAxisVisibility();
    display_->ApplyDeformToolRange();
    display_->ApplyGridSettings();
    viewMulti_->InitializeFormat(program::GetAppLong("ViewFormat", 0));
    modMain::ApplyEditTool();
    modMain::StopNavigation();
    // Outside full compatibility the edit views draw on surfaces of their
    // own: a raytraced picture can only be shown on one.
    if (startup_.compatibilityMode != 2)
        for (ZintraEditport::Editport* view : plexeView) {
            view->SetExposeDDSurface(true);
            view->RenderScene();
        }

    RestoreBands();

    loaded_ = true;
    ArrangePanels(false, true);
    double top = program::GetAppNumber("MainTop", work.top() * kTwips);
    if (top > 0.95 * screenH || top < 0) top = 0;
    move(x(), static_cast<int>(std::lround(top / kTwips)));
    auto state = program::ReadLong(program::GetAppSetting("MainWindowState", "0"));
    if (!state || *state == 2) setWindowState(windowState() | Qt::WindowMaximized);
    if (startup_.firstRegistration) modGenerallyUseful::ShowHelpContext(3900);
}

void frmMain::RestoreBands() {
    platformui::CoolBar* bars[] = {cbMain, cbEdit, cbAnimation, cbTimeline};
    for (int b = 0; b < 4; ++b) {
        const BandKeys& keys = kBandKeys[b];
        std::vector<std::optional<float>> widths;
        bool any = false;
        for (int i = 1; i <= keys.count; ++i) {
            auto w =
                program::ReadSingle(program::GetAppSetting(keys.prefix + std::to_string(i), "0"));
            any = any || !w || *w != 0;
            widths.push_back(w);
        }
        if (!any) continue;
        for (int i = 0; i < keys.count; ++i)
            if (widths[i]) bars[b]->SetWidth(i, *widths[i]);
        for (int i = 1; i < keys.count; ++i) {
            auto row = program::ReadBool(
                program::GetAppSetting(keys.prefix + std::to_string(i) + "NewRow", "False"));
            if (row) bars[b]->SetNewRow(i - 1, *row);
        }
    }
}

void frmMain::CloseSceneDatabase() {
    for (Editport* v : plexeView) v->HostedViewport().SetScene(nullptr);
    ClearHierarchy();
    if (scene_) {
        if (auto db = scene_->dbsScene()) db->Close();
        scene_->SetHost(nullptr);
        scene_ = nullptr;
    }
}

// ---- views ----

namespace {
int Px(int32_t twips) {
    return static_cast<int>(std::lround(twips / kTwips));
}
int32_t Tw(int pixels) {
    return static_cast<int32_t>(std::lround(pixels * kTwips));
}

}  // namespace

void frmMain::ArrangePanels(bool restoreStatus, bool refit) {
    const shell::TimelineBands& timeline = animationBands_->Timeline();
    if (timeline.Shown()) {
        auto rows = shell::TimelineRowState(timeline.Rows());
        for (int band = 0; band < cbTimeline->BandCount(); ++band)
            cbTimeline->SetMinHeight(band, rows.bandHeight);
    }
    if (!client_ || !panels_.Tabs()) return;

    auto strips =
        shell::StackBottomStrips(mnuViewStatusBar->isChecked(),
                                 mnuViewAnimationToolbar->isChecked(), timeline.Shown(), 0, 0, 0);
    if (strips.shown) {
        cbAnimation->setVisible(strips.animation);
        cbTimeline->setVisible(strips.timeline);
        picStatus->setVisible(strips.status);
        picBottomTools->show();
    } else {
        picBottomTools->hide();
    }

    const std::optional<shell::TwipRect> views =
        panels_.Arrange(restoreStatus, refit, isMinimized());
    if (!loaded_ || !views) return;
    const auto& v = *views;
    viewMulti_->setGeometry(Px(v.Left), Px(v.Top), Px(v.Width), Px(v.Height));
    RenderViews();
}

void frmMain::ApplyDisplayMode(scene::clsSceneDataBase* scene, bool /*refreshBox*/) {
    // The bounding box belongs to the edit views' own code.
    display_->ApplyDisplayMode(scene);
}

void frmMain::UseSoftwareDevice() {
    views_->UseSoftwareDevice();
}

void frmMain::RestoreViewDevices() {
    views_->RestoreViewDevices();
}

void frmMain::RefreshEditControls() {
    views_->RefreshEditControls();
}

void frmMain::PlaceStatusCells() {
    const int32_t w = Tw(picBottomTools->width());
    auto cells = shell::StatusStripCells(w, Tw(cbEdit->width()));
    const int h = picStatus->height();
    picStatus->findChild<QWidget*>("lblPosition")
        ->setGeometry(Px(cells.position.Left), 0, Px(cells.position.Width), h);
    picStatus->findChild<QWidget*>("lblMisc")->setGeometry(Px(cells.misc.Left), 0,
                                                           Px(cells.misc.Width), h);
    picStatus->findChild<QWidget*>("prgProgressBar")
        ->setGeometry(Px(cells.progress.Left), 0, Px(cells.progress.Width), h);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == client_)
            util::TrappedEvent(windowTitle().toStdString(), [&] { ArrangePanels(false, true); });
        else if (watched == picBottomTools)
            PlaceStatusCells();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::ToggleView(QAction* item, const char* key) {
    program::SaveAppSetting(key, item->isChecked() ? "True" : "False");
    ArrangePanels(false, true);
    RefreshEditControls();
}

void frmMain::RenderViews() {
    RenderViews(true);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        RefreshEditControls();
        ArrangePanels(false, true);
    });
}

void frmMain::ApplyApplicationSettings() {
    auto& s = program::ApplicationSettings();
    optEditTool[9]->setVisible(false);
    modelling_->SetMouseButtonMode(2);
    Button("tbModelling", "SnapTo")->setChecked(s.SnapToMode == 1);
    display_->ShowSettings();
    s.CurrentToolTag = optEditTool[0]->data().toString().toStdString();
    optEditTool[0]->setChecked(true);
    strCurrentEditTool = s.CurrentToolTag;
    modMain::ApplyEditTool();
}

void frmMain::SetZintraStatus(bool status, bool includeAnimationBar) {
    cbMain->setEnabled(status);
    cbEdit->setEnabled(status);
    panels_.SetEnabled(status);
    menus_->SetEnabled(status);
    if (includeAnimationBar) cbAnimation->setEnabled(status);
}

void frmMain::StopAnimation() {
    clock_->StopPlaying();
}

void frmMain::SetudtClipboardContents(int32_t kind) {
    clipboard_.SetContents(kind);
}

void frmMain::ShowSceneChanged(bool changed) {
    Button("tbFileEdit", "Save")->setEnabled(changed);
    Action("File.Save")->setEnabled(changed);
}

void frmMain::ShowSceneName(const std::string& name) {
    setWindowTitle(QString::fromStdString("Zintra - " + name));
}

float frmMain::sngSnapToInterval() const {
    return program::ApplicationSettings().SnapToInterval;
}
void frmMain::SetsngSnapToInterval(float v) {
    program::ApplicationSettings().SnapToInterval = v;
}
float frmMain::sngSnapToIntervalVertex() const {
    return program::ApplicationSettings().SnapToIntervalVertex;
}
void frmMain::SetsngSnapToIntervalVertex(float v) {
    program::ApplicationSettings().SnapToIntervalVertex = v;
}

// ---- closing ----

bool frmMain::QueryUnload() {
    // A save that failed or was cancelled keeps the window and the scene.
    if (!fileMenu_->Commands().AskToSave(win::vbQuestion, "Save Dialog")) return false;
    // A running play or record loop ends first; the window then closes as
    // any other, with its layout and flags written.
    StopAnimation();
    views_->ReleaseActiveItem();
    return true;
}

void frmMain::WriteLayoutKeys() {
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QRect frame = frameGeometry();
        program::SaveAppSetting("MainLeft",
                                program::NumberText(static_cast<float>(frame.x() * kTwips)));
        program::SaveAppSetting("MainTop",
                                program::NumberText(static_cast<float>(frame.y() * kTwips)));
        program::SaveAppSetting("MainWidth",
                                program::NumberText(static_cast<float>(width() * kTwips)));
        program::SaveAppSetting("MainHeight",
                                program::NumberText(static_cast<float>(height() * kTwips)));
    }
    if (!(windowState() & Qt::WindowMinimized))
        program::SaveAppSetting("MainWindowState",
                                (windowState() & Qt::WindowMaximized) ? "2" : "0");
    const shell::TimelineBands& timeline = animationBands_->Timeline();
    program::SaveAppSetting("TimelineRows", std::to_string(timeline.Rows()));
    program::SaveAppSetting("TimelineChecked", timeline.Shown() ? "1" : "0");
    platformui::CoolBar* bars[] = {cbMain, cbEdit, cbAnimation, cbTimeline};
    for (int b = 0; b < 4; ++b) {
        const BandKeys& keys = kBandKeys[b];
        for (int i = 0; i < keys.count; ++i)
            program::SaveAppSetting(keys.prefix + std::to_string(i + 1),
                                    program::NumberText(bars[b]->Width(i)));
        for (int i = 0; i + 1 < keys.count; ++i)
            program::SaveAppSetting(keys.prefix + std::to_string(i + 1) + "NewRow",
                                    program::BoolText(bars[b]->NewRow(i)));
    }
}

void frmMain::Unload() {
    unloaded_ = true;
    panels_.Unload();
    StopAnimation();
    views_->ReleaseBranchMesh();
    views_->Clear();
    WriteLayoutKeys();
    const std::string caption = windowTitle().toStdString();
    util::TrappedEvent(caption, [&] { viewMulti_->SaveViewSettings(); });
    util::TrappedEvent(caption, [&] { CloseSceneDatabase(); });
    util::TrappedEvent(caption, [&] { program::SaveAppSetting("RecoveryFile", ""); });
    util::TrappedEvent(caption, [&] { modMain::ShutDown(documents_); });
    cbAnimation->hide();
    cbTimeline->hide();
    util::TrappedEvent(caption, [&] {
        for (const char* flag : {"OperationComplete", "TextureSelectionComplete",
                                 "ObjectPropertiesComplete", "SkeletalComplete"})
            program::SaveAppSetting(flag, "1");
    });
    util::TrappedEvent(caption, [&] {
        if (sceneGraph_) sceneGraph_->CollectGarbage();
        ReleaseSceneGraph();
    });
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    bool close = false;
    util::TrappedEvent(windowTitle().toStdString(), [&] { close = QueryUnload(); });
    if (!close) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}
