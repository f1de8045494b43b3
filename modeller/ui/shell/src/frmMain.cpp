/*
 * Puts the main window together from helper objects and passes its events and requests on to them.
 * The constructor makes the helpers in the order they need one another; callbacks let one refer to
 * a helper made later, provided it is not called too soon. Load then applies the settings, reads
 * the scene and places the window, with loaded_ holding back the layout of the views until the
 * end. Closing asks about saving first, then writes the layout and lets go of the scene, and
 * unloaded_ keeps that from happening twice.
 */
#include "shell/frmMain.h"

#include "MenuBar.h"
#include "PanelHosts.h"
#include "ProgramAutomation.h"
#include "SettingsDialogs.h"
#include "ShellServices.h"
#include "ToolButtons.h"
#include "ToolOptionDialogs.h"
#include "ToolsRunner.h"
#include "ViewsAnswers.h"
#include "WindowContext.h"

#include <material_editor/PanelRaytracer.h>
#include <program/ApplicationSettings.h>
#include <program/DisplayMode.h>
#include <program/NotBuilt.h>
#include <program/SettingValues.h>
#include "shell/CommandItems.h"
#include "shell/ComponentCommands.h"
#include "shell/DisplayToolbar.h"
#include "shell/DocumentLoading.h"
#include "shell/EditTools.h"
#include "shell/ModellingToolbar.h"
#include "shell/ModuleServices.h"
#include "shell/ProgramHooks.h"
#include "shell/ProgramSceneHost.h"
#include "shell/SceneAtTime.h"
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
#include <modes/ModeHooks.h>
#include <modes/Modes.h>
#include <operations/frmOperations.h>
#include <platformui/CoolBar.h>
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

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using ZintraEditport::Editport;

namespace {
// The same factor as in the layout keys.
constexpr double kTwips = 15.0;  // twips per pixel: layout keys are stored in twips
}  // namespace

// Builds the whole window but loads no scene; the start callback given to module_ does that later.
// C++ initializes members in the order of their declaration in the class, whatever the order here,
// and module_ uses services_, so services_ must be declared before it.
frmMain::frmMain(frmSplash* splash, shell::StartupFacts startup,
                 com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph)
    : clock_(MakeClock()),
      services_(MakeServices(*this)),
      startup_(std::move(startup)),
      sceneGraph_(std::move(sceneGraph)),
      animationBands_(MakeAnimationBands()),
      module_(std::make_unique<shell::ModuleServices>(shell::ModuleServices{
          .views = services_->views,
          .modes = {},
          .editTools = [this]() -> shell::EditTools& { return *editTools_; },
          .clipboard = [this]() -> modClipboard::SceneClipboard& {
              return documentCommands_->Clipboard();
          },
          .start =
              [this, splash] {
                  // The render batch is opened before loading and stays open after this callback
                  // returns; the ready callback below drops it.
                  services_->views.BeginRenderBatch();
                  Load(splash);
                  show();
              },
          .ready =
              [this](const std::function<void()>& settle) {
                  // The flags are set before settle runs, so whatever it calls finds a loaded
                  // window. The render batch is dropped last, once settle is through.
                  viewsReady_ = loaded_ = true;
                  settle();
                  services_->views.DropRenderBatch();
              },
          .closeScene =
              [this] {
                  ReleaseSceneGraph();
                  CloseSceneDatabase();
              },
      })) {
    setWindowTitle("Zintra");
    setObjectName("frmMain");
    // That is 812 by 638 pixels, a starting size that PlaceOutOfSight replaces during loading.
    resize(12180 / kTwips, 9570 / kTwips);
    // Registered before the helpers are built, so code they reach can already find the window. The
    // destructor takes it back.
    modMain::SetMainWindow(this);
    // Several callbacks here go through documentCommands_ and components_, which do not exist yet.
    // They look the member up when called, so the host must not use them before the constructor
    // has made both.
    sceneHost_ = std::make_unique<shell::ProgramSceneHost>(
        *this, sceneClock, services_->views, *clock_, panels_,
        shell::ProgramSceneHost::Window{
            .isTextureInUndoData =
                [this](int32_t id) { return documentCommands_->Undo().IsTextureInUndoData(id); },
            .pushUndoEntry =
                [this](int32_t action, const ObjectRef& mesh, const GroupRef& frame, int32_t undoID,
                       int32_t copyMode, bool noLayer) {
                    PushUndoEntry(action, mesh, frame, undoID, copyMode, noLayer);
                },
            .clipboard = [this]() -> modClipboard::ClipboardHost& { return Clipboard(); },
            .viewMulti = [this] { return ViewMulti(); },
            .applyAnimationAtTime = [this] { ApplyAnimationAtTime(false, true); },
            .relaxSkeleton = [this](int32_t meshID) { components_->RelaxSkeleton(meshID); },
            .deformSkin =
                [this](int32_t meshID) {
                    // Without an open scene there is nothing to deform, and the request is
                    // dropped.
                    if (Scene()) animationBands_->SceneHooks().Hooks().DeformSkin(*Scene(), meshID);
                },
            .clearGroupSelection = [this] { services_->answers->events.ClearGroupSelection(); },
        });
    // A plain pointer goes out while module_ keeps the ownership, so the destructor has to clear
    // it.
    modMain::SetServices(module_.get());
    automation_ = std::make_unique<shell::ProgramAutomation>(
        *this, services_->views, *clock_, *sceneHost_, [this] { return MaterialPanel(); });
    Zintra6::SetAutomationHost(automation_.get());
    raytrace_ = std::make_unique<shell::ViewRaytrace>(
        *this, *clock_, [this] { return ViewMulti(); },
        [this]() -> const std::function<void()>& { return interactive_.RaytraceHook; });
    // Made before the document commands, which take it by reference. The material panel comes
    // through a callback because BuildPanels makes it later.
    context_ = std::make_unique<shell::WindowContext>(
        *this, commands_, services_->views, *clock_, *raytrace_, [this] { return MaterialPanel(); },
        [this] { return Panel("Material"); });
    // The document commands need this object by reference, and this object needs their undo
    // stacks. The callback for the stacks breaks that circle and lets loading_ be made first.
    loading_ = std::make_unique<shell::DocumentLoading>(
        *this, *clock_,
        shell::DocumentLoading::Parts{
            [this]() -> documents::UndoStacks& { return documentCommands_->Undo().Stacks(); },
            [this] { return ViewMulti(); }, [this] { return MaterialPanel(); },
            [this] { viewsReady_ = true; },
            [this] {
                // The check keeps this harmless while the edit band has no buttons yet.
                const std::vector<QAction*>& tools = bands_->EditToolButtons();
                if (!tools.empty() && tools[0]) tools[0]->setChecked(true);
            }});
    // Takes context_ and loading_ by reference, so both have to be made above. What is built
    // further down, such as components_ and toolOptions_, is reached through callbacks.
    documentCommands_ = std::make_unique<shell::DocumentCommands>(
        *this, services_->views, services_->hierarchy, panels_, *clock_, *context_, *loading_,
        shell::DocumentCommands::Window{
            .currentTool = [this] { return module_->modes.currentEditTool; },
            .loaded = [this] { return Loaded(); },
            .editPrimitive =
                [this](scene::PrimitiveDialogValues& values) {
                    return toolOptions_->EditPrimitive(values);
                },
            .components = [this]() -> shell::ComponentCommands& { return *components_; },
            .viewMulti = [this] { return ViewMulti(); },
            .useSoftwareDevices =
                [this](bool software) {
                    if (software)
                        UseSoftwareDevice();
                    else
                        RestoreViewDevices();
                },
            .hooks = [this]() -> modes::ModeHooks& {
                return animationBands_->SceneHooks().Hooks();
            },
            .enableComponentCommands = [this](bool enabled) { EnableComponentCommands(enabled); },
            .editButton = [this](const std::string& key) { return Button("tbFileEdit", key); },
            .showClipboardContents =
                [this](int32_t kind) {
                    // Kind 0 stands for nothing to paste; the button and the menu item are
                    // switched together so they cannot disagree.
                    Button("tbFileEdit", "Paste")->setEnabled(kind != 0);
                    Action("Edit.Paste")->setEnabled(kind != 0);
                },
            .showCloneOptions =
                [this] {
                    // The hook is filled in once toolOptions_ exists, near the end of the
                    // constructor. Until then the request does nothing.
                    if (interactive_.ShowCloneOptions) interactive_.ShowCloneOptions();
                },
        });
    // A document brought up to date on opening is a changed scene.
    document::SetSceneChangedHandler([this] { documents_.SetChanged(true); });
    ConnectViews();
    // The register that ties command ids to their items. The menus and bands below both add to it,
    // and Action looks ids up in it.
    items_ = std::make_unique<shell::CommandItems>(commands_);
    menus_ = std::make_unique<shell::MenuBar>(
        *this, commands_, *items_,
        std::make_unique<shell::ToolsRunner>(*this, services_->views, [this] {
            documentCommands_->Edit().SwitchToModellingKeepingActive();
        }));
    // Nothing is built at this point; bands_->Build does that further down, after the layout
    // exists. The callbacks may therefore use layout_, which is made after this object.
    bands_ = std::make_unique<shell::WindowBands>(
        *this, *animationBands_,
        shell::WindowBands::Window{
            .bindItem = [this](const std::string& id, QAction* item) { items_->Add(id, item); },
            .miscellaneousClick =
                [this](const std::string& key) { display_->MiscellaneousButtonClick(key); },
            .editBandBuilt =
                [this](QToolBar& band) {
                    // Made from within the band's construction because it needs the finished edit
                    // toolbar. Code that uses components_ directly, as BuildPanels does for the
                    // operation palette, must run after bands_->Build.
                    components_ = std::make_unique<shell::ComponentCommands>(
                        *this, band, services_->views, documents_, lngMode,
                        shell::ComponentCommands::Window{
                            [this] { return module_->modes.currentEditTool; },
                            [this]() -> const std::vector<QAction*>& {
                                return bands_->ObjectOperationButtons();
                            },
                            [this] { return bands_->ResetButton(); },
                            [this]() -> modes::ModeHooks& {
                                return animationBands_->SceneHooks().Hooks();
                            },
                            [this] { return clock_->Mode(); }, [this] { ClearUndoStacks(); },
                            [this] { return HierarchyTree(); },
                            [this](scene::clsSceneDataBase& scene, scene::clsMeshBuilder& object) {
                                shell::ReapplyObjectLayers(*this, clock_->Time(), scene, object);
                            },
                            [this] { return startup_.compatibilityMode; },
                            [this] { UseSoftwareDevice(); }, [this] { RestoreViewDevices(); },
                            [this]() -> ZintraSG::ZintraSceneGraph& { return SceneGraph(); },
                            [this] { sceneHost_->UpdateCameraPositions(); }});
                },
            .heightChanged =
                [this] {
                    // Height changes during building and loading are ignored. Load arranges
                    // everything once when it has finished, which also covers the time before
                    // layout_ is set.
                    if (loaded_) layout_->ArrangePanels(false, true);
                },
        });
    // Needs the bands object by reference, though not yet its toolbars. The loaded callback lets
    // ArrangePanels leave the edit views alone until Load is done.
    layout_ = std::make_unique<shell::WindowLayout>(
        *this, *bands_, animationBands_->Timeline(), panels_, services_->views, *clock_,
        shell::WindowLayout::Window{
            .loaded = [this] { return loaded_; },
            .currentEditTool = [this]() -> std::string& { return module_->modes.currentEditTool; },
            .enableMenus = [this](bool enabled) { menus_->SetEnabled(enabled); },
        });
    // The toggles must exist before ReadViewKeys sets their checks and before ArrangePanels reads
    // them.
    layout_->AddViewToggles(*Menu("View"));
    // The toolbars come before the views, because BuildViews puts the main and edit bands into the
    // window's layout.
    bands_->Build();
    BuildViews();
    QAction* compatibility = Button("tbCompatibility", "Compatibility");
    connect(compatibility, &QAction::triggered, this, [this, compatibility] {
        // The button stays pressed: the level of this run does not change.
        compatibility->setChecked(startup_.compatibilityMode != 0);
        util::TrappedEvent(windowTitle().toStdString(),
                           [] { modValidateSystem::RequestRevalidation(); });
    });
    // BuildViews has filled plexeView by now. The busy callback turns its value round: busy as
    // true reaches SetZintraStatus as false and disables the menus, the panels and the bars, the
    // animation bar included.
    display_ = std::make_unique<shell::DisplayToolbar>(
        *this, plexeView, services_->views, documents_,
        shell::DisplayToolbar::Window{
            [this](const std::string& key) { return Button("tbMiscellaneous", key); },
            [this] { return ViewMulti(); }, [this] { return MaterialPanel(); },
            [this] { return startup_.compatibilityMode; },
            [this](bool busy) { layout_->SetZintraStatus(!busy, true); },
            [this] { raytrace_->RaytraceView(); }, [this] { animationBands_->CreateSnapshot(); }});
    modelling_ = std::make_unique<shell::ModellingToolbar>(
        *this, plexeView, services_->views,
        shell::ModellingToolbar::Window{
            [this](const std::string& key) { return Button("tbModelling", key); },
            [this]() -> modes::ModesState& { return module_->modes; },
            [this] { return ViewMulti(); }});
    editTools_ = std::make_unique<shell::EditTools>(
        *this, plexeView, services_->views, lngMode,
        shell::EditTools::Window{
            [this]() -> const std::vector<QAction*>& { return bands_->EditToolButtons(); },
            [this]() -> const std::vector<QAction*>& { return bands_->ObjectOperationButtons(); },
            [this]() -> modes::ModesState& { return module_->modes; },
            [this](const std::string& id) { return Action(id); }, [this] { return ViewMulti(); },
            [this](int32_t mode) { modelling_->SetMouseButtonMode(mode); }});
    // The drop-downs hang on the tool button widgets and not on their actions, so each action is
    // looked up in the main band.
    display_->BuildDropDowns(
        [this](QAction* button) { return shell::ToolButtonOf(Band("Main"), button); });
    documentCommands_->ConnectFileCommands(Action("Edit.Undo"), Action("Edit.Redo"), *Menu("File"));
    settingsDialogs_ = std::make_unique<shell::SettingsDialogs>(
        *this, menus_->ToolsScripts(), startup_.compatibilityMode,
        shell::SettingsDialogs::Parts{
            [this] {
                // The left edge comes from the window and the top from the panel tabs, turned into
                // screen coordinates. Without tabs the window's own top is used.
                QPoint at = pos();
                if (QWidget* tabs = Panel("Tabs")) at.setY(tabs->mapToGlobal(QPoint(0, 0)).y());
                return at;
            },
            [this] { return OperationsPanel(); }, [this] { return ComponentPanel(); },
            [this] { return MaterialPanel(); }, [this] { return ViewMulti(); }},
        Action("File.Properties"));
    interactive_.ShowOptionsDialog = [this] { settingsDialogs_->ShowOptions(); };
    editTools_->ConnectButtons();
    modelling_->ConnectButtons();
    animationBands_->Connect(*Band("Animation"), AnimateCheckBox(), module_->modes);
    // components_ must exist here, since its duplicate command is handed over together with the
    // menu's edit commands.
    documentCommands_->ConnectEditCommands({Action("Edit.Cut"), Action("Edit.Copy"),
                                            Action("Edit.Paste"), Action("Edit.Delete"),
                                            components_->Duplicate()});
    toolOptions_ = std::make_unique<shell::ToolOptionDialogs>(
        *this, [this] { return Panel("Tabs"); }, services_->views,
        [this] { display_->ApplyDeformToolRange(); });
    // From here on the tool options can be opened by the modes and, through the hook below, by the
    // document commands.
    module_->modes.showDeformToolOptions = [this] { toolOptions_->ShowDeformToolOptions(); };
    interactive_.ShowCloneOptions = [this] { toolOptions_->ShowCloneOptions(); };
    // Index 4 requires at least five operation buttons, so the edit band must have been built.
    toolOptions_->ConnectRightPresses(*Band("Edit"), ObjectOperationButtons()[4],
                                      *Band("Animation"));
    editTools_->ConnectRightPresses(*Band("Edit"));
    settingsDialogs_->BindCommands(
        commands_, *items_, services_->views, *display_,
        shell::ViewSelectionOptions::Dialogs{[this] {
                                                 // The dialog lives on the stack for the length of
                                                 // the modal run, so a new one is made each time.
                                                 frmViewSelectionDialog dialog(*this, *display_);
                                                 win::RunModal(dialog);
                                             },
                                             [this] {
                                                 // The hook is looked up when the command runs, so
                                                 // one replaced later is respected and an empty one
                                                 // does nothing.
                                                 if (interactive_.ShowOptionsDialog)
                                                     interactive_.ShowOptionsDialog();
                                             }});
    // Comes last because it calls on the menus, the document commands, the components, the edit
    // tools, the layout and the animation bands.
    RegisterCommands();
}

void frmMain::RegisterCommands() {
    // One binding is shared, so the helpers' commands land in the same register of items.
    const program::CommandBind bind = items_->Binding();
    menus_->BindFileCommands(documentCommands_->FileMenu());
    documentCommands_->RegisterCommands(bind);
    components_->RegisterCommands(bind, [this] { components_->ResetFrameOrientationClick(); });
    editTools_->RegisterCommands(bind);
    layout_->RegisterCommands(
        [this](const std::string& id, QAction* item) { items_->Bind(id, item, {}); });
    animationBands_->RegisterCommands(*items_, Button("tbMiscellaneous", "Snapshot"));
}

// Takes back what the constructor made known to the rest of the program, but only where the
// registration is still this window's, so a window registered since keeps its own. The edit views
// are child widgets, which Qt deletes after the members of this class are gone. Their hosts are
// therefore cleared here, or the views could call into destroyed helpers while they are being torn
// down.
frmMain::~frmMain() {
    if (modMain::Services() == module_.get()) modMain::SetServices(nullptr);
    if (modMain::MainWindow() == this) {
        modMain::SetMainWindow(nullptr);
        // The installed panel raytracer answers for this window's panel.
        material_editor::SetPanelRaytracer({});
        document::SetSceneChangedHandler({});
    }
    if (&Zintra6::Host() == automation_.get()) Zintra6::SetAutomationHost(nullptr);
    if (ViewMulti()) ViewMulti()->SetEventsHost(nullptr);
    services_->views.ReleaseBranchMesh();
    for (Editport* v : plexeView) v->SetHost(nullptr);
    // After a regular close the scene is already gone and the closing part is skipped; a window
    // destroyed without closing lets go of it here.
    CloseSceneDatabase();
}

// Stacks the main band, a middle row and the bottom tools. The middle row holds the client area
// and, to its right, the edit band. It needs the bands, the layout and the context to be made
// already.
void frmMain::BuildViews() {
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Band("Main"));
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto* multi = new frmViewMulti(services_->views.ViewHost());
    services_->views.AttachViews(*multi);
    multi->setMinimumSize(200, 150);
    multi->SetSceneSource([this] { return Scene(); });
    multi->SetServices(context_->Document(), context_->Views(), context_->Clock());
    // The answers object takes the views widget by reference, so it is made after the widget and
    // before anything asks for its events or shell.
    services_->answers = std::make_unique<shell::ViewsAnswers>(
        shell::ViewsServices{services_->views, services_->viewsWindow, *multi, commands_,
                             documents_, *this, this, startup_.compatibilityMode},
        services_->viewsCalls);
    // Set before Initialize, so an event raised in there already finds its host.
    multi->SetEventsHost(&services_->answers->events);
    multi->Initialize();
    // These pointers belong to the views widget and are good for as long as it lives; the toolbars
    // and Load go through them to reach the single views.
    for (int v = 0; v < frmViewMulti::kViewCount; ++v) plexeView.push_back(&multi->plexeView(v));
    // The client area: the panel column and the edit views, placed by hand.
    QWidget* client = layout_->BuildClient();
    // The widget gets a parent but no Qt layout, because ArrangePanels sets its geometry by hand.
    multi->setParent(client);
    // Needs the client area as parent and the answers object for the hierarchy panel, so it cannot
    // come sooner.
    BuildPanels();
    multi->SetShell(&services_->answers->shell);
    // Sends the client's resize events through eventFilter to the layout, which then refits the
    // panels and views.
    client->installEventFilter(this);
    // The stretch of 1 gives the client all spare width, and the edit band keeps its own.
    middle->addWidget(client, 1);
    middle->addWidget(Band("Edit"));
    outer->addLayout(middle, 1);
    outer->addWidget(bands_->BottomTools());
    setCentralWidget(central);
}

// Makes the object that creates panels, then has the column build them through one callback for
// each kind. The views widget is dereferenced here, so BuildViews must have attached it before the
// call.
void frmMain::BuildPanels() {
    panelHosts_ = std::make_shared<shell::PanelHosts>(shell::PanelServices{
        .column = panels_,
        .window = *this,
        .documents = documents_,
        .views = services_->views,
        .viewsWindow = services_->viewsWindow,
        .viewMulti = *ViewMulti(),
        .clock = *clock_,
        .bar = *animationBands_,
        .statusArea = *bands_->StatusArea(),
        .hierarchyTree = [this] { return HierarchyTree(); },
        .enableComponentCommands = [this](bool enabled) { EnableComponentCommands(enabled); },
        .enableOperationButtons =
            [this](bool enabled) { components_->EnableOperationButtons(enabled); },
        .pushUndoEntry =
            [this](int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                   int32_t storage, bool noLayer) {
                documentCommands_->Undo().PushUndoEntry(action, mesh, group, undoID, storage,
                                                        noLayer);
            },
        .clearUndoStacks = [this] { documentCommands_->Undo().ClearUndoStacks(); },
        .hooks = [this]() -> modes::ModeHooks& { return animationBands_->SceneHooks().Hooks(); },
        .showOperationParameters =
            [this](const std::string& operation) {
                toolOptions_->ShowOperationParameters(operation);
            },
    });
    panels_.Build(
        layout_->Client(),
        {
            .material =
                [this](QWidget* client) {
                    // The panel is looked up at every call instead of being captured, so the hook
                    // does nothing while there is none.
                    module_->modes.materialModeControls = [this](bool animation) {
                        if (auto* p = MaterialPanel()) p->ModeControls(animation);
                    };
                    return panelHosts_->NewMaterialPanel(client);
                },
            .component = [this](QWidget* client) { return panelHosts_->NewComponentPanel(client); },
            .operations =
                [this](QWidget* client) {
                    auto* panel = panelHosts_->NewOperationsPanel(client);
                    // The component commands keep working with the palette of this panel, so they
                    // have to exist before the panel is made.
                    components_->SetOperationPalette(&panel->Palette());
                    return panel;
                },
            .hierarchy =
                [this](QWidget* client) {
                    return services_->answers->shell.NewHierarchyPanel(client);
                },
        });
}

// Runs the start in a fixed order: library paths, layout keys, scene, settings, views and, at the
// end, the final placement. The library paths must be stored before the material panel loads, and
// the bands restored before the panels are arranged.
void frmMain::Load(frmSplash* splash) {
    const auto status = [splash](const char* text) {
        // The window can be loaded without a splash screen, and the messages are then dropped.
        if (splash) splash->SetStatus(text);
    };
    // Holds back the placing of the edit views, and the arranging that follows a band's change of
    // height, until everything is in place.
    loaded_ = false;
    // The command-line document: a scene to open, or a library for a panel.
    if (!startup_.commandLineFile.empty()) {
        std::string folder, name, ext;
        modFile::SplitPath(startup_.commandLineFile, folder, name, ext);
        // The parts are joined without separators, so 1, 2 and 3 give 123 and the key
        // TextureLibrary123. Libraries are thus remembered separately for each version.
        const std::string version = std::to_string(modMain::kMajor) +
                                    std::to_string(modMain::kMinor) +
                                    std::to_string(modMain::kRevision);
        // The scene is just named here and read further down. A library instead replaces the
        // stored path, which then also holds for later starts.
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

    layout_->ReadViewKeys();

    Action("File.Export")->setEnabled(true);
    Action("File.SaveAs")->setEnabled(true);

    // The width, height and left edge are final from here on, unless the window is maximized; the
    // top follows at the end.
    layout_->PlaceOutOfSight();

    if (startup_.compatibilityMode != 0) {
        QAction* compat = Button("tbCompatibility", "Compatibility");
        compat->setVisible(true);
        compat->setChecked(true);
    }

    status("Loading Materials");
    status("Loading Components");
    status("Loading Scene");
    // A name is present if the command line gave a scene, and that file is opened; otherwise a new
    // scene is made.
    loading_->LoadSceneDocument(documents_.FileName().empty() ? "New" : "Open", false);
    status("Initializing Views");

    // The edit views: first shown with the settings applied.
    program::ReadApplicationSettings(program::ApplicationSettings());
    // These four read settings, so they come after ReadApplicationSettings and before the views
    // are first drawn in their stored format.
    display_->ApplyRaytraceRenderer();
    display_->ApplyAxisVisibility();
    display_->ApplyDeformToolRange();
    display_->ApplyGridSettings();
    ViewMulti()->InitializeFormat(program::GetAppLong("ViewFormat", 0));
    modMain::ApplyEditTool();
    modMain::StopNavigation();
    // Outside full compatibility the edit views draw on surfaces of their
    // own: a raytraced picture can only be shown on one.
    if (startup_.compatibilityMode != 2)
        for (ZintraEditport::Editport* view : plexeView) {
            // The surface is switched on before the view is drawn, so this first picture already
            // goes to it.
            view->SetExposeDDSurface(true);
            view->RenderScene();
        }

    // Done while loaded_ is still false, so the changes of height it causes do not arrange the
    // panels one by one; the single call below takes them all in.
    layout_->RestoreBands();

    // Must come before ArrangePanels, which would otherwise return without placing the edit views.
    loaded_ = true;
    layout_->ArrangePanels(false, true);
    // The last step of the placement, since it brings the window back from below the screen with
    // its contents arranged.
    layout_->PlaceTopAndState();
    if (startup_.firstRegistration) modGenerallyUseful::ShowHelpContext(3900);
}

// The views and the hierarchy let go of the scene before its database closes, so neither can use
// it afterwards. Clearing scene_ makes a second call skip the closing, which happens when the
// destructor follows Unload.
void frmMain::CloseSceneDatabase() {
    for (Editport* v : plexeView) v->HostedViewport().SetScene(nullptr);
    ClearHierarchy();
    if (scene_) {
        // A scene may have no database, in which case there is nothing to close. The host is taken
        // off before the reference is dropped, as others may still hold the scene.
        if (auto db = scene_->dbsScene()) db->Close();
        scene_->SetHost(nullptr);
        scene_ = nullptr;
    }
}

void frmMain::ApplyDisplayMode(scene::clsSceneDataBase* scene, bool /*refreshBox*/) {
    // The bounding box belongs to the edit views' own code.
    display_->ApplyDisplayMode(scene);
}

void frmMain::UseSoftwareDevice() {
    services_->views.UseSoftwareDevice();
}

void frmMain::RestoreViewDevices() {
    services_->views.RestoreViewDevices();
}

void frmMain::RefreshEditControls() {
    services_->views.RefreshEditControls();
}

// The layout looks at the event first but does not swallow it; the base class decides the result.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    layout_->Watched(watched, event);
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::resizeEvent(QResizeEvent* event) {
    // Qt holds back the resize events of a hidden widget until it is shown, so the resize in the
    // constructor does not arrive here before layout_ exists.
    QMainWindow::resizeEvent(event);
    layout_->WindowResized();
}

// Brings the toolbars into line with the settings and always starts with the first edit tool,
// whatever tag was stored.
void frmMain::ApplyApplicationSettings() {
    auto& s = program::ApplicationSettings();
    const std::vector<QAction*>& tools = bands_->EditToolButtons();
    // Index 9 requires at least ten edit tool buttons, so the edit band has to be built first.
    tools[9]->setVisible(false);
    modelling_->SetMouseButtonMode(2);
    Button("tbModelling", "SnapTo")->setChecked(s.SnapToMode == 1);
    display_->ShowSettings();
    // The setting, the pressed button and the modes' current tool are all set to the same tag
    // before ApplyEditTool runs, so it finds them in agreement.
    s.CurrentToolTag = tools[0]->data().toString().toStdString();
    tools[0]->setChecked(true);
    module_->modes.currentEditTool = s.CurrentToolTag;
    modMain::ApplyEditTool();
}

void frmMain::StopAnimation() {
    clock_->StopPlaying();
}

// The toolbar button and the menu item follow the scene's changed state together, so saving is
// offered in both places or in neither.
void frmMain::ShowSceneChanged(bool changed) {
    Button("tbFileEdit", "Save")->setEnabled(changed);
    Action("File.Save")->setEnabled(changed);
}

void frmMain::ShowSceneName(const std::string& name) {
    setWindowTitle(QString::fromStdString("Zintra - " + name));
}

// ---- closing ----

bool frmMain::QueryUnload() {
    // A save that failed or was cancelled keeps the window and the scene.
    if (!documentCommands_->FileMenu().Commands().AskToSave(win::vbQuestion, "Save Dialog"))
        return false;
    // A running play or record loop ends first; the window then closes as
    // any other, with its layout and flags written.
    StopAnimation();
    // Reached after the question about saving is settled and playing has ended, so a refused close
    // leaves the active item alone.
    services_->views.ReleaseActiveItem();
    return true;
}

// Takes the window apart once closing is agreed. The steps are trapped one by one from the view
// settings on, so an error in one is kept from stopping those after it.
void frmMain::Unload() {
    // Set first, so a close event that arrives during or after the steps below is accepted without
    // running them again.
    unloaded_ = true;
    panels_.Unload();
    StopAnimation();
    services_->views.ReleaseBranchMesh();
    services_->views.Clear();
    // Written before the animation and timeline bands are hidden below, while they still stand as
    // the user left them.
    layout_->WriteKeys();
    // Read once, so errors in all the steps below are reported under the same title even if the
    // window's title changes on the way.
    const std::string caption = windowTitle().toStdString();
    util::TrappedEvent(caption, [&] { ViewMulti()->SaveViewSettings(); });
    // Follows the saving of the view settings, which therefore still finds the views with their
    // scene.
    util::TrappedEvent(caption, [&] { CloseSceneDatabase(); });
    util::TrappedEvent(caption, [&] { program::SaveAppSetting("RecoveryFile", ""); });
    util::TrappedEvent(caption, [&] { modMain::ShutDown(documents_); });
    Band("Animation")->hide();
    Band("Timeline")->hide();
    // The four flags share one trap, so a failure at one of them skips the rest of the list.
    util::TrappedEvent(caption, [&] {
        for (const char* flag : {"OperationComplete", "TextureSelectionComplete",
                                 "ObjectPropertiesComplete", "SkeletalComplete"})
            program::SaveAppSetting(flag, "1");
    });
    util::TrappedEvent(caption, [&] {
        // Runs after the scene has been closed and while the graph is still held; the reference
        // itself goes right after.
        if (sceneGraph_) sceneGraph_->CollectGarbage();
        ReleaseSceneGraph();
    });
}

// Lets the window close once the user has agreed and everything is put away. An ignored event
// keeps it open with its scene.
void frmMain::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    // Stays false if QueryUnload fails with an error, so a save that went wrong does not cost the
    // user the scene.
    bool close = false;
    util::TrappedEvent(windowTitle().toStdString(), [&] { close = QueryUnload(); });
    if (!close) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

// Usable once the constructor has made menus_, which the layout's view toggles already rely on.
QMenu* frmMain::Menu(const std::string& name) const {
    return menus_->Menu(name);
}

scripting::ToolsScripts& frmMain::ToolsScripts() const {
    return menus_->ToolsScripts();
}

// The callers here use the result directly, so an id has to be registered by the menus or bands
// before it is asked for.
QAction* frmMain::Action(const std::string& id) const {
    return items_->Find(id);
}

// Reached through callbacks handed out before components_ exists, so those must not fire until the
// edit band has been built.
void frmMain::EnableComponentCommands(bool enabled) {
    components_->EnableComponentCommands(enabled);
}
