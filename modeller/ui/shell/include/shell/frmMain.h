// The modeller's main window: the toolbars in their bands, the menus, the
// edit views and the status area; it builds the views' state
// (editviews::ViewsState), which owns what the edit views share; its
// loading, layout keys and closing.
//
// The document commands, the File menu and undo stand on
// modeller/ui/documents, which reaches this window through
// documents::DocumentWindow; the scene's routines through the window's
// documents::DocumentSession.
#pragma once

#include <Zintra6/AutomationHost.h>
#include <Zintra6/PluginHost.h>
#include <ZintraEditport/EditportHost.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <editviews/ViewsState.h>
#include <program/ShellContext.h>
#include <scene/SceneHost.h>
#include "shell/PanelLayout.h"
#include "shell/StartupFacts.h"

#include <clipboard/ClipboardDocument.h>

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
class QToolBar;
class QToolButton;
class frmOperations;
class frmSplash;
class SceneHostPorts;
namespace shell {
struct WindowServices;
struct WindowInternals;
class WindowViews;
class WindowBar;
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
namespace documents {
class FileCommands;
class UndoStacks;
}  // namespace documents
namespace modClipboard {
class ClipboardHost;
struct UndoEntry;
}  // namespace modClipboard
namespace tooloptions {
class frmOptionsPrimitives;
}
namespace modes {
class ModeHooks;
class OperationPalette;
struct ModesState;
}  // namespace modes
namespace scene {
class OperationPluginLoader;
struct PrimitiveDialogValues;
}  // namespace scene
namespace components {
class frmComponent;
}
namespace editviews {
struct SceneBackgroundProperties;
}
namespace material_editor {
class frmMaterial;
}
namespace timeline {
class PathDisplay;
class TimelineBand;
}  // namespace timeline

namespace scripting {
class ScriptMenus;
class PluginMenu;
}  // namespace scripting

class frmMain final : public documents::DocumentWindow,
                      public Zintra6::AutomationHost,
                      public program::ShellContext {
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
    // scene, the edit views and the bands.
    void Load();

public:
    // ---- shared edit state (the views' state owns it) ----
    ZintraEditport::EditSelectionState& Selection() { return views_->Selection(); }
    ObjectRef rmmbBranchMeshBuilder() const { return views_->rmmbBranchMeshBuilder(); }

private:
    int32_t udtClipboardContents() const { return clipboardContents_; }
    void SetudtClipboardContents(int32_t kind) override;

    // What the window shows of the open document (the session holds it).
    void ShowSceneChanged(bool changed) override;
    void ShowSceneName(const std::string& name) override;
    void ShowRecentFiles(const std::array<std::string, documents::kRecentSlots>& captions) override;
    float sngSnapToInterval() const;
    void SetsngSnapToInterval(float v);
    float sngSnapToIntervalVertex() const;
    void SetsngSnapToIntervalVertex(float v);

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

private:
    // The edit tool's tag (owned by the modes code). lngMode
    // (lngProgramMode: 0 modelling, 1 animating) is DocumentWindow's.
    std::string strCurrentEditTool;

public:
    // The tool's tag alone; SelectEditTool and the tool buttons apply it.
    void SetstrCurrentEditTool(const std::string& tool) { strCurrentEditTool = tool; }

    // ---- controls the rest of the program drives ----
    QAction* Button(const std::string& toolbar, const std::string& key) const;
    // The menu item or button bound to a command id ("Edit.Undo"); null
    // for an id without one (frmMainCommandIds.cpp). Commands() runs them.
    QAction* Action(const std::string& id) const override;
    // "Edit", "View", "Tools" or "Help"; the Tools menu's "UsePlugin",
    // "RunScript", "EditScript" and "DeleteScript".
    QMenu* Menu(const std::string& name) const;
    // The bands: "Main", "Edit", "Animation" or "Timeline".
    platformui::CoolBar* Band(const std::string& name) const;

private:
    QWidget* BottomTools() const { return picBottomTools; }
    QWidget* StatusArea() const { return picStatus; }

public:
    // The panel frames: "Material", "Hierarchy", "Component", "Operations"
    // or "Tabs".
    QWidget* Panel(const std::string& name) const;

private:
    // The edit tool buttons (0 "Select", 9 "Navigate") and the object
    // operation buttons (Union, Intersection, Subtraction, Blend, Bridge,
    // Merge, Track, Group).
    QAction* EditToolButton(int32_t index) const { return optEditTool.at(size_t(index)); }

public:
    const std::vector<QAction*>& EditToolButtons() const { return optEditTool; }
    QAction* ObjectOperationButton(int32_t index) const { return optBoolean.at(size_t(index)); }
    const std::vector<QAction*>& ObjectOperationButtons() const { return optBoolean; }

private:
    // The File menu's separator above the recently used files.
    QAction* RecentFilesBar() const { return mnuFileMRUBar; }

public:
    frmViewMulti* ViewMulti() const { return viewMulti_; }

private:
    int32_t TimelineRows() const { return lngTimelineRows; }
    void SetTimelineRows(int32_t rows) { lngTimelineRows = rows; }

    // ---- commands of this window ----
    // False locks, true unlocks the menus, the main and edit bands and the
    // panels, and the animation band too when asked.
    void SetZintraStatus(bool status, bool includeAnimationBar);
    void ApplyGridSettings();
    void ApplyAxisVisibility();
    void ApplyDeformToolRange();
    void ApplyBackgroundImage();
    // Brings the toolbars, mouse mode and edit tool in line with the settings.
    void ApplyApplicationSettings() override;
    // Lays the client area out: bottom strips, the panel column for the
    // selected tab, room for the hierarchy, the edit views; then renders.
    void ArrangePanels(bool restoreStatus, bool refit);
    // Switches the edit control of every enabled view off and on, so that
    // its gizmos fit the view's size.
    void RefreshEditControls();

public:
    // Around steps that open views or renderers of their own: enabled views
    // on a hardware device go to the software one, and back to the
    // configured device afterwards. Each switched view renders at once.
    void UseSoftwareDevice();
    void RestoreViewDevices();

    // ---- the operations panel (frmMainOperations.cpp) ----
    ::frmOperations* OperationsPanel() const;
    // ---- the component panel (frmMainComponents.cpp) ----
    components::frmComponent* ComponentPanel() const;
    // ---- the material panel (frmMainMaterials.cpp) ----
    material_editor::frmMaterial* MaterialPanel() const;

private:
    std::vector<std::string> OperationsPaletteTags() const;
    void RunPaletteOperation(int32_t index);

public:
    // ---- panel column ----
    QTabBar* PanelTabs() const { return tabForm; }
    // By section code 0..8.
    QCheckBox* PanelCheckBox(int32_t code) const { return chkPanel.at(size_t(code)); }

private:
    // The section opened last.
    int32_t LastPanelOpened() const { return udtLastPanelOpened; }

public:
    int32_t PanelSection(int32_t code) const { return panelSections_.at(code); }

private:
    // Sets a section's state as its panel property does: mirrors the check
    // box, records the section opened last, and lays the window out again.
    void SetPanelSection(int32_t code, int32_t state);
    void TabClick(int32_t index);

public:
    void RenderViews() override;

private:
    // Gives every object of the scene its quality and shown state for the
    // current display mode; shows the mode on the Object button.
    void ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) override;
    void ApplyObjectVisibility();
    // The display toolbar: a button's face, a drop-down item, by key.
    void MiscellaneousButtonClick(const std::string& key);
    void MiscellaneousMenuClick(const std::string& key);
    // The grid plane picture picker: path takes the chosen picture, or keeps
    // what it held when the user cancels.
    void SelectGridImageFile(std::string& path);
    // ---- the Tools menu's outside plug-ins (frmMainScripts.cpp) ----
    scripting::PluginMenu* PluginMenu() const { return pluginMenu_; }
    // Lists the Plugins folder's enabled plug-ins in Use Plug-in again.
    void ReloadAvailablePlugins();

public:
    // The libraries the last listing passed over, and why.
    const std::vector<Zintra6::PluginSkipped>& PluginLoadReport() const {
        return pluginLoadReport_;
    }
    // ---- the Tools menu's scripts (frmMainScripts.cpp) ----
    scripting::ScriptMenus* ScriptMenus() const { return scriptMenus_; }
    // Rebuilds Run, Edit and Delete Script from the Scripts folder.
    void RefreshScriptMenus();

private:
    // Unchecks Animate and selects the active item again.
    void SwitchToModellingKeepingActive();
    void RaytraceView();
    // Whether the chosen raytracer can be used; helps the user get one.
    bool CheckRaytracerAvailable() override;
    void CreateSnapshot();
    void ApplyRaytraceRenderer();
    void ApplyLightVisibility();
    void ApplySkeletalVisibility();
    void ApplyCameraVisibility();
    // The right-button presses on the Bridge and Ghost Animation buttons.
    void OpenBridgeToolOptions();
    void OpenGhostOptions();
    void StopAnimation() override;

public:
    // ---- the animation bar (frmMainAnimation*.cpp) ----
    platformui::RangeSlider* FrameSlider() const;
    QLineEdit* AnimationTimeBox() const;

private:
    // The clock, which keeps the time, the playing and the recording for
    // this window's Animate box, slider and time box.
    std::unique_ptr<animation::Clock> MakeClock();
    // Makes the time slider's value the current time of the whole scene.
    void MoveToSliderTime(bool checkSelection, bool showProgress);

public:
    // Moves the slider to `slot`; the time has moved when this returns.
    void SetSliderTime(int32_t slot);

private:
    // Plays (1), plays full screen (2), records (3), makes one picture (4)
    // or ghost-plays (5) the slider's selection; returns when it has ended,
    // false when it failed (the error has been reported).
    bool PlayAnimation(int32_t mode);
    // The same, with the recording's frame buffer and the frame output.
    bool PlayAnimation(int32_t mode, QImage* picture,
                       std::function<void(int32_t, int32_t)> writeFrame);
    // Every mesh to the render look (1) or the standard look (0).
    void SetAllMeshesVisualMode(int32_t mode);
    // Ghost play: the meshes, lights, bones and camera of groups without a
    // key at `time` drawn in `ghost` for one pass, then every item's own
    // look back.
    void ApplyGhostColours(float time, uint32_t ghost);
    void RestoreGhostColours();

public:
    // One 320 x 240 picture at the start of the slider's selection.
    QImage CreateRecordPreview();

private:
    void txtAnimationTime_LostFocus();
    // The animation band's work, over the window's services.
    animation::Transport& BandTransport();
    void CloseSceneDatabase();

public:
    // Compacts the working copy into the document (a new name is asked for
    // first). False when it failed or was cancelled: the file is as it was.
    bool SaveScene();
    scene::clsSceneDataBase* Scene() const override { return scene_.Get(); }

private:
    // The program's scene database object, which the document procedures
    // replace and release.
    com::Ref<scene::clsSceneDataBase>& SceneObject() override { return scene_; }

public:
    documents::DocumentSession& Documents() override { return documents_; }
    int32_t RenderCount() const { return views_->RenderCount(); }

private:
    // The program mode.
    int32_t CurrentMode() { return lngMode; }
    // ---- SceneHost ----
    // The clock, the settings and properties records and the window's ports
    // (SceneHostPorts.cpp).
    scene::SceneLinks Links() override;
    friend class SceneHostPorts;
    std::shared_ptr<SceneHostPorts> scenePorts_;

public:
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override {
        return views_->ActiveMeshBuilder();
    }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return views_->ActiveFrame(); }

private:
    void MarkSceneChanged() override { documents_.SetChanged(true); }
    void StopPlaying() override { StopAnimation(); }
    // The pressed object-operation button (0 Union ... 7 Group); -1 none.
    int32_t ObjectOperation() override;

public:
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) override {
        views_->SelectObject(frame, object);
    }

private:
    void UpdateCameraPositions() override;
    // Regrouping's copy of an item under its new group (the user's
    // clipboard stays), and the end of the alternate selection before it.
    void CopyPasteItem(const com::Ref<ZintraSG::ZintraObject2>& object,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame,
                       const com::Ref<ZintraSG::ZintraGroup2>& target, bool straightIn,
                       int32_t undoID) override;
    void ClearGroupSelection() override;
    void StackMeshBuilders(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                           int32_t kind);
    void StackSkeletal(scene::clsSceneDataBase& scene, int32_t frameCode, int32_t undoID,
                       int32_t kind);
    // The time slider's slot, its time, and the script editor.
    int32_t SliderValue();
    float AnimationTime();
    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t line, int32_t column);
    // The material panel's material on a mesh or its faces, and encoded for a layer.
    com::Ref<ZintraSG::ZintraWrap2> ApplyMeshMaterialSelection(
        const com::Ref<ZintraSG::ZintraObject2>& mesh,
        const com::Ref<ZintraSG::ZintraGroup2>& group,
        const com::Ref<ZintraSG::ZintraGroup2>& cameraGroup, int32_t selectionType,
        const std::vector<int32_t>& faces, bool optimizePoints);
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                            const ZintraSG::ZGXVector& wrapUp);
    int32_t MaterialWrapType();
    // An object script's wrapper: the object model's mesh object.
    com::Ref<com::Object> ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& mesh);
    com::Ref<com::Object> GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& frame);
    com::Ref<com::Object> LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light);
    com::Ref<com::Object> CameraWrapper();

    // ---- AutomationHost (frmMainAutomation.cpp) ----
    scene::clsSceneDataBase* OpenScene() override { return Scene(); }
    scene::HierarchyTree* Hierarchy() override { return HierarchyTree(); }
    std::string FindTextureFile(const std::string& name) override;
    Zintra6::GridDetails Grid() override;
    Zintra6::MaterialEditorSettings MaterialEditor() override;
    Zintra6::AnimationSettings Animation() override;
    void ApplyAnimation(const Zintra6::AnimationSettings& settings) override;
    // The saved scene's folder; empty for a scene never saved.
    std::string DocumentFolder() override { return documents_.SavedFolder(); }
    bool Export(const Zintra6::ModelExport& request) override;

    // ---- ShellContext (frmMainShellContext.cpp) ----
    QWidget* Window() override { return this; }

public:
    program::CommandRegistry& Commands() override { return commands_; }

private:
    program::OpenDocument& Document() override;
    program::ViewsService& Views() override;
    program::AnimationClock& Clock() override;
    std::string SelectTextureFile() override;
    QWidget* MaterialPanelWidget() override { return frmMaterial; }
    std::string TextureLibraryFileName() override;
    std::vector<ZintraEditport::Editport*> MainViews();
    void SelectEditTool();
    void ShowStatusText(const std::string& text);

public:
    // ---- the active selection and view (the views' state owns them) ----
    int16_t intActiveView() const { return views_->intActiveView(); }
    void ReleaseSelection(bool clearSelection, bool disableCommands) override {
        views_->ReleaseSelection(clearSelection, disableCommands);
    }
    const ZintraSG::ZGXSelection& ActiveSelection() override { return views_->ActiveSelection(); }

private:
    // ---- edit tools, edit settings, program modes (frmMainEditTools.cpp and beside) ----
    modes::ModesState& Modes();
    void LayoutEditToolbar(bool show);
    // Button 2 (right) on the Deform Tool opens its options.
    void optEditTool_MouseDown(int index, int button);

public:
    void RenderViews(bool correctTranslucency) { views_->RenderViews(correctTranslucency); }

private:
    void SetMouseButtonMode(int32_t mode);
    void tbModelling_ButtonClick(const std::string& key);
    void ApplyAxisConstraints();
    void SetCoordinateMode(int32_t mode);
    void SetHighlightMode(int32_t mode);
    // 0 modelling, any other value animation mode.
    void SetMode(int32_t mode, bool showProgress);
    // Unchecking the Animate box switches to modelling, as its click does;
    // an unchecked box switches nothing.
    void ClearAnimateBox();

public:
    // ---- documents, File menu, undo (frmMainDocument.cpp, frmMainUndo.cpp) ----
    // "New" makes a new document, any other mode opens strSceneFileName;
    // either through a fresh working copy. closeCurrent closes the open scene.
    void LoadSceneDocument(const std::string& mode, bool closeCurrent);

private:
    void OpenSceneDocument();
    // The open scene's kept properties as the views draw them.
    editviews::SceneBackgroundProperties SceneBackground() const;
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                       int32_t copyMode, int32_t layerOrder) override;
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                       int32_t copyMode, bool noLayer) override;
    void ClearUndoStacks() override;
    void UndoLastStep(bool& operandRestored);
    void RedoLastStep();
    bool IsTextureInUndoData(int32_t textureID);
    documents::UndoStacks& UndoStacks();
    modClipboard::ClipboardHost& Clipboard() override;

    // ---- Edit menu, Object Clone, key-frame drop choice (frmMainEditMenu.cpp,
    // frmMainClone.cpp) ----
    // The main window's clipboard record and its helpers; both copy helpers
    // enable Paste when the record then holds something.
    modClipboard::UndoEntry& ClipboardRecord();
    void CopyToClipboard(const ZintraSG::ZGXSelection& selection, const ObjectRef& mesh,
                         const GroupRef& group, int32_t copyMode);
    void CutToClipboard(const ZintraSG::ZGXSelection& selection, const ObjectRef& mesh,
                        const GroupRef& group, int32_t copyMode);
    void PasteFromClipboard(const GroupRef& group, const ObjectRef& mesh, bool placement);
    void cmdDuplicate_MouseDown(int32_t button);

public:
    // The timeline's right-button key-frame drop asks through this menu
    // whether to copy (true) or move the key frames.
    QMenu* TimelinePopup() const { return mnuPopup; }

private:
    bool TimelineDragCopy() const { return intTimelineDragCopy; }

    // An item's enabled or hidden display state for the display mode again.
    void ApplyItemVisibility(const ObjectRef& mesh, bool highlighted) override {
        views_->ApplyItemVisibility(mesh, highlighted);
    }

    // ---- the scene at the current time, hierarchy-wide commands, skins and
    // the component commands' enabling (frmMainSceneAtTime.cpp and beside) ----
    // One mesh of the group's objects and bones (walkMode 2: and of every
    // group below it, breadth first) in scene coordinates; on a failure the
    // mesh as far as it was built.
    ObjectRef CollectHierarchyMeshes(scene::clsSceneDataBase& scene, const GroupRef& group,
                                     int32_t walkMode);
    // Walks the descendants unless walkMode is 1. store keeps the items'
    // hidden flags and the display toolbar in step; without it only what is
    // drawn changes.
    void SetHierarchyHidden(scene::clsSceneDataBase& scene, const GroupRef& group, bool visible,
                            bool store, int32_t walkMode);
    void SetHierarchyIKJointStatus(scene::clsSceneDataBase& scene, const GroupRef& group,
                                   int32_t status, int32_t walkMode);
    void SetHierarchyShadowStatus(scene::clsSceneDataBase& scene, const GroupRef& group,
                                  int32_t status, int32_t walkMode);
    // Deepest group first, bones before objects, one undo step.
    void DeleteHierarchyComponents(scene::clsSceneDataBase& scene, const GroupRef& group,
                                   int32_t walkMode);

public:
    // The component commands (frmMainComponentCommands.cpp builds them).
    QCheckBox* AnimateCheckBox() const { return chkAnimate; }

private:
    void BuildComponentCommands(QToolBar* band);

public:
    // The operations panel's palette (none: no buttons) and the plug-ins it
    // asks (none: the program's Operations folder).
    void SetOperationPalette(modes::OperationPalette* palette,
                             const scene::OperationPluginLoader* plugins) {
        OperationPalette = palette;
        OperationPlugins = plugins;
    }

private:
    modes::OperationPalette* OperationPalette = nullptr;
    const scene::OperationPluginLoader* OperationPlugins = nullptr;
    // What the scene procedures ask of the animation, light and bone windows;
    // none: the defaults, which show and change nothing.
    modes::ModeHooks& Hooks();

public:
    // ---- the timeline band (frmMainTimeline.cpp) ----
    timeline::TimelineBand* Timeline() const { return timeline_.get(); }

private:
    // Moves the timeline's current-time mark to the slider's slot; the last
    // step of every change of the current time.
    void MarkTimelineCurrentTime();

    // ---- key-frame controls (frmMainKeyFrames.cpp) ----
    // Both sets of key-frame controls for the current slot; false leaves
    // them all disabled.
    void UpdateKeyFrameButtons(bool enabled);

public:
    // The key-frame type buttons of the group and of the operation.
    QToolButton* KeyFrameTypeButton(int32_t type) const { return optKeyFrameType.at(size_t(type)); }
    QToolButton* OperationKeyFrameTypeButton(int32_t type) const {
        return optKeyFrameOperationType.at(size_t(type));
    }
    // Whether the timeline band is shown.
    bool TimelineShown() const { return chkAnimationTimeline; }

private:
    // The copy buttons: backward, forward; then the operation set's.
    QToolButton* CopyKeyFrameButton(int32_t index) const {
        return cmdCopyKeyFrame.at(size_t(index));
    }
    // Set by the last press on a copy button: Alt alone moves the key.
    bool MoveKeyFrame() const { return blnMoveKeyFrame; }
    void SetMoveKeyFrame(bool move) { blnMoveKeyFrame = move; }
    // The active group's path in the edit views, drawn afresh; live: the
    // group's present position stands in at the current slot.
    void ShowActiveFramePath(bool live);
    timeline::PathDisplay& PathDisplay() { return *path_; }
    void SetHooks(std::shared_ptr<modes::ModeHooks> hooks);

public:
    // The component commands for the present selection; callers pass true
    // only while the active item is an object.
    void EnableComponentCommands(bool enabled);

private:
    void EnableOperationButtons(bool enabled);
    void UpdateSkinBonesToggle();

public:
    // The scene recomputed for the current mode and time: objects, then in
    // animation lights and cameras, then the look-at groups.
    void ApplyAnimationAtTime(bool showProgress, bool clearMarkers);
    void ApplyAnimationAtTime() override { ApplyAnimationAtTime(false, true); }

private:
    // Every bone of the skin back to its relaxed pose, stored at the current
    // time, and the skin deformed again.
    void RelaxSkeleton(int32_t meshID) override;
    void DeformSkin(int32_t meshID) override;

public:
    // The Mesh ID of the object with the point nearest to `position`
    // (scene coordinates); 0 when there is none.
    int32_t FindNearestObject(scene::clsSceneDataBase& scene, const ZintraSG::ZGXVector& position);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shell's helpers that are not members, the role adapters and the
    // tests' one door.
    friend struct shell::WindowInternals;
    friend class shell::WindowViews;
    friend class shell::WindowBar;
    friend struct shell::WindowServices;
    friend struct frmMainTestAccess;
    class ViewEvents;  // frmMainViewEvents.h
    // Makes the view handlers and hands them to the edit views.
    void ConnectViewEvents();
    // The role adapters (ShellServices.h).
    static std::shared_ptr<shell::WindowServices> MakeServices(frmMain& window);

    void BuildMenus();
    // Adds the items the registry places in the named menu, each found again
    // by its id.
    void BuildMenu(QMenu* menu, const std::string& name);
    void BuildBands();
    void BuildViews();
    void BuildPanels(QWidget* client);
    // The commands of the toolbars' drop-downs, the View, Tools and Help
    // menus and the compatibility button (frmMainCommands.cpp).
    void ConnectCommands();
    void BuildHelpMenu();
    void RaytraceButtonClick();
    void GridOrRendererMenuClick(const std::string& key);
    void ToggleView(QAction* item, const char* key);
    // The panels' section states: each panel's own calls, chosen by panel.
    void PanelSaveStatus(QWidget* panel);
    void PanelLoadSavedStatus(QWidget* panel);
    void PanelSetMaxStatus(QWidget* panel);
    int32_t PanelHeight(QWidget* panel) const;
    void PlaceStatusCells();
    class DocumentHost;
    void ConnectDocumentCommands();
    // Tools > Options and File > Properties (frmMainOptions.cpp).
    void ConnectOptionsCommands();
    void ConnectEditCommands();
    void SetUndoCommands(bool undo, bool redo);
    void ShowUndoneStep();
    // The tail of New, Open and a recent file: Select tool, no recovery
    // file, the document loaded in place of the open one, empty undo.
    void SwitchDocument(const std::string& mode);
    std::shared_ptr<DocumentHost> documentHost_;
    // The File commands over the window's side of them (frmMainDocument.cpp).
    class FileWindow;
    const std::shared_ptr<documents::FileCommands>& Files();
    std::shared_ptr<documents::FileCommands> files_;
    void RestoreBands();
    void WriteLayoutKeys();
    void SetStatus(const char* text);
    bool QueryUnload();
    void Unload();

    frmSplash* splash_;
    program::CommandRegistry commands_;
    std::unique_ptr<animation::Clock> clock_;
    // Before services_, which hand it to the animation band's work.
    documents::DocumentSession documents_{*this};
    // shared: destroyed where incomplete, so that frmMain.cpp needs neither
    // header.
    std::shared_ptr<shell::WindowServices> services_;
    // The views' state, which services_ holds.
    editviews::ViewsState* views_;
    std::shared_ptr<ViewEvents> viewEvents_;
    std::map<std::string, QAction*> buttons_;
    frmViewMulti* viewMulti_ = nullptr;
    QWidget* client_ = nullptr;
    shell::SectionStates panelSections_{};
    shell::PanelTabState tabState_;
    com::Ref<scene::clsSceneDataBase> scene_;
    int32_t clipboardContents_ = 0;
    bool unloaded_ = false;
    shell::StartupFacts startup_;
    const shell::StartupFacts& Startup() const { return startup_; }
    // The views draw once they have a scene and the start-up is through; the
    // window lays them out once its load is done.
    bool viewsReady_ = false, loaded_ = false;
    bool ViewsReady() const { return viewsReady_; }
    bool Loaded() const { return loaded_; }
    com::Ref<ZintraSG::ZintraSceneGraph> sceneGraph_;
    // Made once the window is first drawn; closed by the shutdown.
    modClipboard::ClipboardDocument clipboardDocument_;
    // Drops the window's reference: the next use makes a new graph.
    void ReleaseSceneGraph() { sceneGraph_ = nullptr; }
    // The start-up's end: the views may draw.
    void MarkReady() { viewsReady_ = loaded_ = true; }

    // The edit views' side of the main window (frmMainViewsShell.cpp).
    class ViewsShell;
    void ConnectViewsShell();
    QWidget* NewHierarchyPanel(QWidget* client);
    std::shared_ptr<ViewsShell> viewsShell_;  // shared: destroyed where incomplete

    // A panel's panel column members answered by the window
    // (PanelColumnShell.h); the panels' hosts below derive from it.
    template <class Host>
    class PanelColumnShell;
    class OperationsShell;
    QWidget* NewOperationsPanel(QWidget* client);
    // A section's state and its check box, without laying out again.
    void MirrorPanelSection(int32_t code, int32_t state);
    std::shared_ptr<OperationsShell> operationsShell_;
    class ComponentsShell;
    QWidget* NewComponentPanel(QWidget* client);
    std::shared_ptr<ComponentsShell> componentsShell_;
    class MaterialShell;
    QWidget* NewMaterialPanel(QWidget* client);
    std::shared_ptr<MaterialShell> materialShell_;
    std::shared_ptr<modes::ModeHooks> modeHooks_;
    class TimelineWindow;
    std::shared_ptr<TimelineWindow> timelineHost_;  // shared: destroyed where incomplete
    std::unique_ptr<timeline::TimelineBand> timeline_;
    std::unique_ptr<timeline::PathDisplay> path_;
    void BuildTimelineBands();
    void BuildKeyFrameControls(QToolBar* band);
    void SetKeyFrameType(int32_t type);
    void RepeatClick(bool ticked);
    void CopyKeyFrame(int32_t from, int32_t to, bool move);
    void CopyOperationKeyFrame(int32_t from, int32_t to, bool move);
    void SetOperationKeyFrameType(int32_t type);
    void RepeatOperationClick(bool ticked);
    const scene::OperationPluginLoader& Operations() const;
    void ConnectTimeline();
    // Names the mode controls and connects the tool and toolbar buttons.
    void ConnectModeControls();
    void ConnectAnimationBar();
    std::shared_ptr<modes::ModesState> modes_;

    // The tool option dialogs (frmMainToolOptions.cpp): the deform tool's and
    // the clone's, Operation Parameters for the palette, and the primitive
    // options, one for the program's run.
    void ConnectToolOptions();

    void ShowOperationParameters(const std::string& operation);
    bool EditPrimitive(scene::PrimitiveDialogValues& values);

    scripting::ScriptMenus* scriptMenus_ = nullptr;
    scripting::PluginMenu* pluginMenu_ = nullptr;
    std::vector<Zintra6::PluginSkipped> pluginLoadReport_;
    void BuildPluginMenu();
    int32_t ListAvailablePlugins();
    void BuildScriptMenus();
    tooloptions::frmOptionsPrimitives* frmOptionsPrimitives_ = nullptr;

    // ---- the window's widgets and the state only its own code reads ----
    // (callers use the named members above and the commands by id)
    // Binds the item to the command id; without a handler the command runs
    // as a click on the item.
    void BindCommand(const std::string& id, QAction* item, std::function<void()> handler);
    // The item shows a registered command: it tells and sets whether the
    // command may run.
    void ShowCommand(const std::string& id, QAction* item);
    void RegisterCommands();
    // The handlers behind the commands.
    void mnuViewSelection_Click();
    void mnuToolsOptions_Click();
    void mnuToolsPluginsUseSpecific_Click(int index);
    void mnuToolsScriptsCreate_Click();
    void mnuToolsScriptsSpecific_Click(int kind, int index);
    // Records the animation to an AVI file or numbered bitmaps.
    void cmdRecord_Click();
    void cmdStart_Click();
    void cmdEnd_Click();
    void cmdStepForward_Click();
    void cmdStepBack_Click();
    void cmdPlay_Click(int32_t mode);
    void cmdPlayGhost_Click();
    void cmdStop_Click();
    void cmdReset_Click(bool all);
    void updAnimationTime_Click(bool up);
    void optEditTool_Click(int index);
    void mnuFileNew_Click();
    void mnuFileMRU_Click(int index);
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuEditCopy_Click();
    void mnuEditCut_Click();
    void mnuEditPaste_Click();
    void mnuEditDelete_Click();
    void cmdDuplicate_Click();
    void cmdResetFrameOrientation_Click();
    // The animation band's Properties button: the Animation Properties
    // dialog, then the slider back at the start.
    void cmdAnimationProperties_Click();
    void cmdRelax_Click();
    void chkToggleSkeletal_Click();
    void chkSkin_Click();
    std::map<std::string, QAction*> commandItems_;
    InteractivePieces interactive_;
    int32_t udtLastPanelOpened = 0;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* mnuViewPrimaryToolbar = nullptr;
    QAction* mnuViewEditToolbar = nullptr;
    QAction* mnuViewAnimationToolbar = nullptr;
    QAction* mnuViewStatusBar = nullptr;
    QAction* mnuViewConstructionPanels = nullptr;
    QMenu *mnuEdit = nullptr, *mnuView = nullptr, *mnuTools = nullptr, *mnuHelp = nullptr;
    platformui::CoolBar *cbMain = nullptr, *cbEdit = nullptr, *cbAnimation = nullptr,
                        *cbTimeline = nullptr;
    QWidget* picBottomTools = nullptr;
    QWidget* picStatus = nullptr;
    QWidget *frmMaterial = nullptr, *frmHierarchy = nullptr, *frmComponent = nullptr,
            *frmOperations = nullptr, *frmTabs = nullptr;
    std::vector<QAction*> optEditTool;
    std::vector<QAction*> optBoolean;
    int32_t lngTimelineRows = 0;
    bool chkAnimationTimeline = false;
    bool blnConstructionPanels = true;
    QTabBar* tabForm = nullptr;
    std::vector<QCheckBox*> chkPanel;  // by section code 0..8
    bool blnPanelStatusBusy = false;
    bool blnHierarchyMoved = false;
    QAction* mnuViewSelection = nullptr;
    QAction* mnuToolsOptions = nullptr;
    // Use Plug-in and the separator below it: shown when the window's load
    // listed a plug-in.
    QMenu* mnuToolsPluginsUse = nullptr;
    QAction* mnuToolsSpacer1 = nullptr;
    QMenu *mnuToolsScriptsRun = nullptr, *mnuToolsScriptsEdit = nullptr,
          *mnuToolsScriptsDelete = nullptr;
    QAction* mnuToolsScriptsCreate = nullptr;
    QAction* mnuToolsSpacer2 = nullptr;
    QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileProperties = nullptr,
            *mnuFileMRUBar = nullptr, *mnuEditUndo = nullptr, *mnuEditRedo = nullptr;
    std::array<QAction*, 4> mnuFileMRU{};
    int32_t lngLastAddedFrameCode = 0, lngLastAddedItemCode = 0;
    QMenu* mnuPopup = nullptr;
    QAction *mnuPopupCopytoNewFrame = nullptr, *mnuPopupMovetoNewFrame = nullptr;
    bool intTimelineDragCopy = 0;
    QAction *cmdResetFrameOrientation = nullptr, *cmdDuplicate = nullptr, *chkSkin = nullptr,
            *chkToggleSkeletal = nullptr, *cmdRelax = nullptr, *cmdReset = nullptr;
    QCheckBox* chkAnimate = nullptr;
    std::array<QToolButton*, 3> optKeyFrameType{}, optKeyFrameOperationType{};
    QToolButton *chkRepeat = nullptr, *chkRepeatOperation = nullptr;
    std::array<QToolButton*, 4> cmdCopyKeyFrame{};
    int32_t lngKeyFrameType = -1, lngOperationKeyFrameType = -1;
    bool blnMoveKeyFrame = false;
};
