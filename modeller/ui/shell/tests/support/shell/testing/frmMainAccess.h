// The shell tests' one door to the main window's members that the rest of
// the program does not use: Internals(window).Member(...) calls them as the
// window's own code does.
#pragma once

#include "shell/ComponentCommands.h"
#include "shell/DisplayToolbar.h"
#include "shell/EditTools.h"
#include "shell/ModellingToolbar.h"
#include "shell/ModuleServices.h"
#include "shell/ProgramHooks.h"
#include "shell/ProgramSceneHost.h"
#include "shell/ViewRaytrace.h"
#include "shell/frmMain.h"

#include <animation/Clock.h>
#include <documents/FileMenu.h>
#include <documents/UndoCommands.h>
#include <modes/HierarchyCommands.h>
#include <program/ApplicationSettings.h>
#include <shell/AnimationBands.h>
#include <timeline/DropChoiceMenu.h>

#include <utility>

#define ZTR_STEP(Name)                        \
    template <class... A>                     \
    decltype(auto) Name(A&&... a) {           \
        return w.Name(std::forward<A>(a)...); \
    }
// The commands over a group's whole branch, which the window's services own.
#define ZTR_HIERARCHY_STEP(Name)                          \
    template <class... A>                                 \
    decltype(auto) Name(A&&... a) {                       \
        return w.Hierarchy().Name(std::forward<A>(a)...); \
    }

struct frmMainTestAccess {
    frmMain& w;
    // The clipboard, undo, the Edit and File menus' document commands.
    shell::DocumentCommands& Commands() { return *w.documentCommands_; }
    // The window's clock: its time, playing and ghost play.
    animation::Clock& Clock() { return *w.clock_; }
    bool GhostPlaying() { return w.clock_->GhostPlaying(); }
    // The animation and timeline bands.
    shell::AnimationBands& Bands() { return *w.animationBands_; }
    // What the object model asks of the program, the window's answers.
    Zintra6::AutomationHost& Automation() { return *w.automation_; }
    Zintra6::AnimationSettings Animation() { return w.automation_->Animation(); }
    // What the window's scenes are given.
    shell::ProgramSceneHost& SceneHost() { return *w.sceneHost_; }
    float AnimationTime() { return w.clock_->Time(); }
    void ApplyGhostColours(float time, uint32_t ghost) { Bands().ApplyGhostColours(time, ghost); }
    QWidget* BottomTools() { return w.bands_->BottomTools(); }
    bool CheckRaytracerAvailable() { return w.raytrace_->CheckRaytracerAvailable(); }
    ZTR_STEP(ClearUndoStacks)
    ZTR_STEP(Clipboard)
    modClipboard::UndoEntry& ClipboardRecord() { return Commands().Clipboard().Record(); }
    ZTR_STEP(CloseSceneDatabase)
    ZTR_HIERARCHY_STEP(CollectHierarchyMeshes)
    QToolButton* CopyKeyFrameButton(int32_t index) { return Bands().KeyFrames().CopyButton(index); }
    void CreateSnapshot() { Bands().CreateSnapshot(); }
    QAction* EditToolButton(int32_t index) { return w.bands_->EditToolButton(index); }
    modes::ModeHooks& Hooks() { return w.animationBands_->SceneHooks().Hooks(); }
    int32_t LastPanelOpened() { return w.panels_.LastOpened(); }
    Zintra6::MaterialEditorSettings MaterialEditor() { return w.automation_->MaterialEditor(); }
    int32_t MaterialWrapType() { return w.sceneHost_->MaterialWrapType(); }
    modes::ModesState& Modes() { return w.module_->modes; }
    bool MoveKeyFrame() { return Bands().KeyFrames().MoveKeyFrame(); }
    const scene::OperationPluginLoader* OperationPlugins = w.components_->OperationPlugins();
    void OpenSceneDocument() { Commands().FileMenu().Commands().Open(); }
    std::vector<std::string> OperationsPaletteTags() { return w.panels_.OperationsPaletteTags(); }
    ZTR_STEP(PushUndoEntry)
    void RaytraceView() { w.raytrace_->RaytraceView(); }
    QAction* RecentFilesBar() { return Commands().FileMenu().RecentFilesBar(); }
    void RelaxSkeleton(int32_t meshID) { w.sceneHost_->RelaxSkeleton(meshID); }
    void RestoreGhostColours() { Bands().RestoreGhostColours(); }
    void SetHooks(std::shared_ptr<modes::ModeHooks> hooks) {
        w.animationBands_->SceneHooks().SetHooks(std::move(hooks));
    }
    template <class F>
    void SetItemTypeResolver(F&& resolver) {
        w.ViewState().SetItemTypeResolver(std::forward<F>(resolver));
    }
    void SetMode(int32_t mode, bool showProgress) { Bands().SetMode(mode, showProgress); }
    void SetMoveKeyFrame(bool move) { Bands().KeyFrames().SetMoveKeyFrame(move); }
    void SetTimelineRows(int32_t rows) { Bands().Timeline().SetRows(rows); }
    void SetZintraStatus(bool status, bool includeAnimationBar) {
        w.layout_->SetZintraStatus(status, includeAnimationBar);
    }
    void SetsngSnapToInterval(float v) { program::ApplicationSettings().SnapToInterval = v; }
    void SetsngSnapToIntervalVertex(float v) {
        program::ApplicationSettings().SnapToIntervalVertex = v;
    }
    ZTR_STEP(SetudtClipboardContents)
    QWidget* StatusArea() { return w.bands_->StatusArea(); }
    ZTR_STEP(StopAnimation)
    void TabClick(int32_t index) { w.panels_.TabClick(index); }
    bool TimelineDragCopy() { return Commands().DropChoice()->Copy(); }
    documents::UndoStacks& UndoStacks() { return Commands().Undo().Stacks(); }
    ZintraEditport::EditportHost& ViewHost() { return w.ViewState().ViewHost(); }
    int32_t& lngAlternateSelectionMode = w.ViewState().Modes().alternate;
    int32_t& lngHighlightMode = w.ViewState().Modes().highlight;
    void optEditTool_MouseDown(int index, int button) { w.editTools_->MouseDown(index, button); }
    decltype(frmMain::startup_)& startup = w.startup_;
    modClipboard::ClipboardDocument& clipboardDocument = Commands().Clipboard().Document();
    float sngSnapToInterval() { return program::ApplicationSettings().SnapToInterval; }
    std::string& strCurrentEditTool = w.module_->modes.currentEditTool;
    void txtAnimationTime_LostFocus() { Bands().Transport().TimeBoxLeft(); }
    ZintraSG::ZGXSelection& udtActiveSelection = w.ViewState().MutableSelection();
    int32_t udtClipboardContents() { return Commands().Clipboard().Contents(); }
    // The component commands'.
    shell::ComponentCommands& Components() { return *w.components_; }
    void UpdateSkinBonesToggle() { Components().UpdateSkinBonesToggle(); }
    // The modelling toolbar's.
    void SetMouseButtonMode(int32_t mode) { w.modelling_->SetMouseButtonMode(mode); }
    void tbModelling_ButtonClick(const std::string& key) { w.modelling_->ButtonClick(key); }
    // The display toolbar's.
    shell::DisplayToolbar& Display() { return *w.display_; }
    void ApplyGridSettings() { Display().ApplyGridSettings(); }
    void ApplyRaytraceRenderer() { Display().ApplyRaytraceRenderer(); }
    void MiscellaneousButtonClick(const std::string& key) {
        Display().MiscellaneousButtonClick(key);
    }
    void MiscellaneousMenuClick(const std::string& key) { Display().MiscellaneousMenuClick(key); }
    void SelectGridImageFile(std::string& path) { Display().SelectGridImageFile(path); }

    // Steps the tests call with braced arguments, which need the types.
    void ApplyAnimation(const Zintra6::AnimationSettings& settings) {
        w.automation_->ApplyAnimation(settings);
    }
    void CopyToClipboard(const ZintraSG::ZGXSelection& selection,
                         const ZintraEditport::ObjectRef& mesh,
                         const ZintraEditport::GroupRef& group, int32_t copyMode) {
        Commands().Clipboard().Copy(selection, mesh, group, copyMode);
    }
    decltype(auto) EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                  const ZintraSG::ZGXVector& wrapUp) {
        return w.sceneHost_->EncodeMaterial(wrapDirection, wrapUp);
    }
    bool Export(const Zintra6::ModelExport& request) { return w.automation_->Export(request); }
};

#undef ZTR_STEP
#undef ZTR_HIERARCHY_STEP

inline frmMainTestAccess Internals(frmMain& w) {
    return frmMainTestAccess{w};
}
inline frmMainTestAccess Internals(frmMain* w) {
    return frmMainTestAccess{*w};
}
