// The modeller's main window: it builds the program's services (the views'
// state, the clock, the document session and the document's commands, the
// bands and their layout, the menu bar, the panel column, the toolbars and
// tools, the scene's host), lays their widgets out and connects them; its
// own code is the load, the unload and the hand-offs of its Qt events.
//
// The documents' room reaches the window through documents::DocumentWindow;
// the scene through the host the window hands its DocumentSession.
#pragma once

#include <Zintra6/AutomationHost.h>
#include <ZintraEditport/EditportHost.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <editviews/ViewsState.h>
#include <program/ShellContext.h>
#include <scene/SceneHost.h>
#include "shell/DocumentCommands.h"
#include "shell/PanelColumn.h"
#include "shell/PanelLayout.h"
#include "shell/StartupFacts.h"
#include "shell/WindowBands.h"
#include "shell/WindowLayout.h"

#include <timeline/DropChoiceMenu.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QImage;
class QLineEdit;
class QTabBar;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class frmOperations;
class frmSplash;
namespace shell {
class ProgramSceneHost;
class DocumentLoading;
class SettingsDialogs;
class ViewRaytrace;
struct WindowServices;
class PanelHosts;
struct ModuleServices;
class WindowViews;
class AnimationBands;
class ComponentCommands;
class DisplayToolbar;
class EditTools;
class ModellingToolbar;
class CommandItems;
class MenuBar;
class ToolOptionDialogs;
}  // namespace shell
struct frmMainTestAccess;
class frmViewMulti;
namespace animation {
class Clock;
struct RecordSettings;
class Transport;
}  // namespace animation
namespace platformui {
class CoolBar;
class RangeSlider;
}  // namespace platformui
namespace ZintraEditport {
class Editport;
class EditportWidget;
}  // namespace ZintraEditport
namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene
namespace modClipboard {
class ClipboardHost;
struct UndoEntry;
}  // namespace modClipboard
namespace modes {
class HierarchyCommands;
}  // namespace modes
namespace components {
class frmComponent;
}
namespace material_editor {
class frmMaterial;
}
namespace timeline {
class TimelineBand;
}  // namespace timeline

namespace scripting {
class ToolsScripts;
}  // namespace scripting

class frmMain final : public documents::DocumentWindow {
    Q_OBJECT
public:
    // The tree the scene's loaders fill, and the hierarchy panel's view of
    // it shown again after a load.
    scene::HierarchyTree* HierarchyTree() override;

private:
    void RefreshHierarchy() override;
    void ClearHierarchy() override;
    using GroupRef = ZintraEditport::GroupRef;
    using ObjectRef = ZintraEditport::ObjectRef;

public:
    // The scene graph the start-up made with the program's search paths;
    // without one, the window makes its own on first use.
    explicit frmMain(frmSplash* splash = nullptr, shell::StartupFacts startup = {},
                     com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph = {});
    ~frmMain() override;
    // The engine's scene graph everything the window draws is made by.
    ZintraSG::ZintraSceneGraph& SceneGraph() override;

private:
    // The load: placement and bars from the layout keys, panels, the first
    // scene, the edit views and the bands; `splash` shows its steps.
    void Load(frmSplash* splash);

public:
    // ---- shared edit state (the views' state owns it) ----
    ZintraEditport::EditSelectionState& Selection() { return ViewState().Selection(); }
    ObjectRef rmmbBranchMeshBuilder() const { return ViewState().rmmbBranchMeshBuilder(); }

private:
    void SetudtClipboardContents(int32_t kind) override {
        documentCommands_->Clipboard().SetContents(kind);
    }

    // What the window shows of the open document (the session holds it).
    void ShowSceneChanged(bool changed) override;
    void ShowSceneName(const std::string& name) override;
    // The session shows them from its start, before the window has its commands.
    void ShowRecentFiles(
        const std::array<std::string, documents::kRecentSlots>& captions) override {
        if (documentCommands_) documentCommands_->ShowRecentFiles(captions);
    }

public:
    // The recording's state and options, the clock's.
    animation::RecordSettings& Record();

private:
    // What tests and the benchmarks put in place of the window's interactive
    // pieces; each empty one leaves the window's own.
    struct InteractivePieces {
        // The program options dialog, modal; the grid and axis are applied
        // again after it however it closes.
        std::function<void()> ShowOptionsDialog;
        // The raytrace of the first enabled perspective view and the
        // snapshot; the Raytrace button still marks the program busy around it.
        std::function<void()> RaytraceHook, SnapshotHook;
        // The recording options dialog: sets the Record() values, or
        // blnRecordCancel. By default frmRecordOptions.
        std::function<void()> ShowRecordOptions;
        // The animation loop's millisecond clock.
        std::function<uint32_t()> LoopClock;
        // The Clone Options dialog, modal over this window.
        std::function<void()> ShowCloneOptions;
    };

public:
    InteractivePieces& Interactive() { return interactive_; }

public:
    // The tool's tag alone (the program modes' state keeps it); SelectEditTool
    // and the tool buttons apply it. lngMode (lngProgramMode: 0 modelling,
    // 1 animating) is DocumentWindow's.
    void SetstrCurrentEditTool(const std::string& tool);

    // ---- controls the rest of the program drives ----
    QAction* Button(const std::string& toolbar, const std::string& key) const {
        return bands_->Button(toolbar, key);
    }
    // The menu item or button bound to a command id ("Edit.Undo"); null
    // for an id without one. Commands() runs them.
    QAction* Action(const std::string& id) const override;
    // "File", "Edit", "View", "Tools" or "Help"; the Tools menu's "UsePlugin",
    // "RunScript", "EditScript" and "DeleteScript".
    QMenu* Menu(const std::string& name) const;
    // The bands: "Main", "Edit", "Animation" or "Timeline".
    platformui::CoolBar* Band(const std::string& name) const { return bands_->Band(name); }

    // The panel frames: "Material", "Hierarchy", "Component", "Operations"
    // or "Tabs".
    QWidget* Panel(const std::string& name) const { return panels_.Panel(name); }

    // The edit tool buttons (0 "Select", 9 "Navigate") and the object
    // operation buttons (Union, Intersection, Subtraction, Blend, Bridge,
    // Merge, Track, Group).
    const std::vector<QAction*>& EditToolButtons() const { return bands_->EditToolButtons(); }
    QAction* ObjectOperationButton(int32_t index) const {
        return bands_->ObjectOperationButtons().at(size_t(index));
    }
    const std::vector<QAction*>& ObjectOperationButtons() const {
        return bands_->ObjectOperationButtons();
    }

public:
    frmViewMulti* ViewMulti() const { return ViewState().AttachedViews(); }

private:
    // ---- commands of this window ----
    // Brings the toolbars, mouse mode and edit tool in line with the settings.
    void ApplyApplicationSettings() override;
    // Switches the edit control of every enabled view off and on, so that
    // its gizmos fit the view's size.
    void RefreshEditControls();

public:
    // Around steps that open views or renderers of their own: enabled views
    // on a hardware device go to the software one, and back to the
    // configured device afterwards. Each switched view renders at once.
    void UseSoftwareDevice();
    void RestoreViewDevices();

    // ---- the panel column's panels (the column owns them) ----
    ::frmOperations* OperationsPanel() const { return panels_.OperationsPanel(); }
    components::frmComponent* ComponentPanel() const { return panels_.ComponentPanel(); }
    material_editor::frmMaterial* MaterialPanel() const { return panels_.MaterialPanel(); }
    QTabBar* PanelTabs() const { return panels_.Tabs(); }
    // By section code 0..8.
    QCheckBox* PanelCheckBox(int32_t code) const { return panels_.CheckBox(code); }
    int32_t PanelSection(int32_t code) const { return panels_.Section(code); }

private:
    // The display toolbar's (display_).
    void ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) override;

public:
    // The Tools menu's outside plug-ins and scripts.
    scripting::ToolsScripts& ToolsScripts() const;

private:
    void StopAnimation() override;

public:
    // ---- the animation bar (frmMainAnimation*.cpp) ----
    platformui::RangeSlider* FrameSlider() const;
    QLineEdit* AnimationTimeBox() const;

private:
    // The clock, which keeps the time, the playing and the recording for
    // this window's Animate box, slider and time box.
    std::unique_ptr<animation::Clock> MakeClock();

public:
    // Moves the slider to `slot`; the time has moved when this returns.
    void SetSliderTime(int32_t slot);

    // One 320 x 240 picture at the start of the slider's selection.
    QImage CreateRecordPreview();

private:
    void CloseSceneDatabase();

public:
    // The File menu's document items and commands.
    documents::FileMenu& FileMenu() const { return documentCommands_->FileMenu(); }
    scene::clsSceneDataBase* Scene() const override { return scene_.Get(); }

private:
    // The program's scene database object, which the document procedures
    // replace and release.
    com::Ref<scene::clsSceneDataBase>& SceneObject() override { return scene_; }

public:
    documents::DocumentSession& Documents() override { return documents_; }
    int32_t RenderCount() const { return ViewState().RenderCount(); }

private:
    // ---- the scenes' host ----
    scene::SceneHost& SceneHost() override;
    std::unique_ptr<shell::ProgramSceneHost> sceneHost_;
    program::ViewsService& Views() override { return ViewState(); }

public:
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() {
        return ViewState().ActiveMeshBuilder();
    }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() { return ViewState().ActiveFrame(); }
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) {
        ViewState().SelectObject(frame, object);
    }
    program::CommandRegistry& Commands() { return commands_; }
    // The program as builders, importers, exporters and the raytrace view
    // reach it.
    program::ShellContext& Context() { return *context_; }

    // ---- the active selection and view (the views' state owns them) ----
    int16_t intActiveView() const { return ViewState().intActiveView(); }
    void ReleaseSelection(bool clearSelection, bool disableCommands) {
        ViewState().ReleaseSelection(clearSelection, disableCommands);
    }
    const ZintraSG::ZGXSelection& ActiveSelection() { return ViewState().ActiveSelection(); }

private:
    // The edit tools' handlers and the band's layout.
    std::unique_ptr<shell::EditTools> editTools_;

public:
    void RenderViews(bool correctTranslucency) { ViewState().RenderViews(correctTranslucency); }

    // ---- documents, File menu, undo (the document's commands hold them) ----
    // Loading a document and switching to another.
    shell::DocumentLoading& Loading() { return *loading_; }

private:
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder) override {
        documentCommands_->Undo().PushUndoEntry(action, mesh, group, undoID, copyMode, layerOrder);
    }
    void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& frame, int32_t undoID,
                       int32_t copyMode, bool noLayer) override {
        documentCommands_->Undo().PushUndoEntry(action, mesh, frame, undoID, copyMode, noLayer);
    }
    void ClearUndoStacks() override { documentCommands_->Undo().ClearUndoStacks(); }
    modClipboard::ClipboardHost& Clipboard() override { return documentCommands_->Host(); }

public:
    // The timeline's right-button key-frame drop asks through this menu
    // whether to copy (true) or move the key frames.
    QMenu* TimelinePopup() const {
        const timeline::DropChoiceMenu* choice = documentCommands_->DropChoice();
        return choice ? choice->Menu() : nullptr;
    }

private:
    // An item's enabled or hidden display state for the display mode again.
    void ApplyItemVisibility(const ObjectRef& mesh, bool highlighted) override {
        ViewState().ApplyItemVisibility(mesh, highlighted);
    }

    // ---- the scene at the current time, skins and the component commands ----
public:
    QCheckBox* AnimateCheckBox() const { return bands_->AnimateCheckBox(); }

private:
    // The component commands, Reset Frame Orientation and the skin commands.
    std::unique_ptr<shell::ComponentCommands> components_;

public:
    // ---- the timeline band (the animation bands own it) ----
    timeline::TimelineBand* Timeline() const;

    // The key-frame type buttons of the group and of the operation.
    QToolButton* KeyFrameTypeButton(int32_t type) const;
    QToolButton* OperationKeyFrameTypeButton(int32_t type) const;
    // Whether the timeline band is shown.
    bool TimelineShown() const;

    // The component commands for the present selection; callers pass true
    // only while the active item is an object.
    void EnableComponentCommands(bool enabled);

    // The scene recomputed for the current mode and time: objects, then in
    // animation lights and cameras, then the look-at groups.
    void ApplyAnimationAtTime(bool showProgress, bool clearMarkers);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tests' one door.
    friend struct frmMainTestAccess;
    // Fills the calls the views' state and the views' answers make of the
    // window (frmMainViewsShell.cpp).
    void ConnectViews();
    // The role adapters (ShellServices.h).
    static std::shared_ptr<shell::WindowServices> MakeServices(frmMain& window);

    void BuildViews();
    // The panel column over the panels' hosts, in the client area.
    void BuildPanels();
    // The clipboard, undo, the Edit menu's item commands, the File menu's
    // document items and the key-frame drop choice.
    std::unique_ptr<shell::DocumentCommands> documentCommands_;
    bool QueryUnload();
    void Unload();

    program::CommandRegistry commands_;
    std::unique_ptr<animation::Clock> clock_;
    // Before services_, which hand it to the animation band's work.
    documents::DocumentSession documents_{*this};
    // shared: destroyed where incomplete, so that frmMain.cpp needs neither
    // header.
    std::shared_ptr<shell::WindowServices> services_;
    // The views' state and the commands over a group's whole branch, which
    // services_ holds.
    editviews::ViewsState& ViewState() const;
    modes::HierarchyCommands& Hierarchy() const;
    // The panel column, laid out with the window.
    shell::PanelColumn panels_{{
        .arrange = [this](bool restore, bool refit) { layout_->ArrangePanels(restore, refit); },
        .loaded = [this] { return Loaded(); },
        .compatibilityMode = [this] { return startup_.compatibilityMode; },
        .scene = [this] { return Scene(); },
    }};
    com::Ref<scene::clsSceneDataBase> scene_;
    bool unloaded_ = false;
    shell::StartupFacts startup_;
    const shell::StartupFacts& Startup() const { return startup_; }
    // The views draw once they have a scene and the start-up is through; the
    // window lays them out once its load is done.
    bool viewsReady_ = false, loaded_ = false;
    bool ViewsReady() const { return viewsReady_; }
    bool Loaded() const { return loaded_; }
    com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph_;
    // Drops the window's reference: the next use makes a new graph.
    void ReleaseSceneGraph() { sceneGraph_ = nullptr; }

    // The material, component and operations panels' hosts.
    std::shared_ptr<shell::PanelHosts> panelHosts_;  // shared: destroyed where incomplete
    // The animation and timeline bands; shared: destroyed where incomplete,
    // and the transport's commands hold it.
    std::shared_ptr<shell::AnimationBands> animationBands_;
    std::shared_ptr<shell::AnimationBands> MakeAnimationBands();
    // What the shell's module procedures work on, the program modes' state
    // with it; installed while the window lives.
    std::unique_ptr<shell::ModuleServices> module_;
    // The display toolbar and the display settings on the edit views.
    std::unique_ptr<shell::DisplayToolbar> display_;
    // The modelling toolbar and the mouse buttons' mode.
    std::unique_ptr<shell::ModellingToolbar> modelling_;

    // The tool option dialogs.
    std::unique_ptr<shell::ToolOptionDialogs> toolOptions_;

    // The menu bar, which holds the Tools menu's plug-ins and scripts.
    std::unique_ptr<shell::MenuBar> menus_;
    // What the object model asks of the program, installed while the window lives.
    std::unique_ptr<Zintra6::AutomationHost> automation_;
    std::unique_ptr<shell::ViewRaytrace> raytrace_;
    std::unique_ptr<shell::SettingsDialogs> settingsDialogs_;
    std::unique_ptr<program::ShellContext> context_;
    std::unique_ptr<shell::DocumentLoading> loading_;
    // The bands and strips, and the layout over them with the View toggles.
    std::unique_ptr<shell::WindowBands> bands_;
    std::unique_ptr<shell::WindowLayout> layout_;

    // ---- the window's widgets and the state only its own code reads ----
    // (callers use the named members above and the commands by id)
    // The items that show the commands, by id.
    std::unique_ptr<shell::CommandItems> items_;
    // Each service's commands bound to the items that show them.
    void RegisterCommands();
    InteractivePieces interactive_;
};
