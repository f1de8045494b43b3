// The shell tests' one door to the main window's members that the rest of
// the program does not use: Internals(window).Member(...) calls them as the
// window's own code does.
#pragma once

#include "shell/frmMain.h"

#include <animation/Clock.h>

#include <utility>

#define ZTR_STEP(Name)                        \
    template <class... A>                     \
    decltype(auto) Name(A&&... a) {           \
        return w.Name(std::forward<A>(a)...); \
    }

struct frmMainTestAccess {
    frmMain& w;
    // The window's clock: its time, playing and ghost play.
    animation::Clock& Clock() { return *w.clock_; }
    bool GhostPlaying() { return w.clock_->GhostPlaying(); }
    ZTR_STEP(Animation)
    ZTR_STEP(AnimationTime)
    ZTR_STEP(ApplyGhostColours)
    ZTR_STEP(ApplyGridSettings)
    ZTR_STEP(ApplyRaytraceRenderer)
    ZTR_STEP(BottomTools)
    ZTR_STEP(CheckRaytracerAvailable)
    ZTR_STEP(ClearUndoStacks)
    ZTR_STEP(Clipboard)
    ZTR_STEP(ClipboardRecord)
    ZTR_STEP(CloseSceneDatabase)
    ZTR_STEP(CollectHierarchyMeshes)
    ZTR_STEP(CopyKeyFrameButton)
    ZTR_STEP(CreateSnapshot)
    ZTR_STEP(DeleteHierarchyComponents)
    ZTR_STEP(EditToolButton)
    ZTR_STEP(Hooks)
    ZTR_STEP(LastPanelOpened)
    ZTR_STEP(MaterialEditor)
    ZTR_STEP(MaterialWrapType)
    ZTR_STEP(MiscellaneousButtonClick)
    ZTR_STEP(MiscellaneousMenuClick)
    ZTR_STEP(Modes)
    ZTR_STEP(MoveKeyFrame)
    decltype(frmMain::OperationPlugins)& OperationPlugins = w.OperationPlugins;
    ZTR_STEP(OpenSceneDocument)
    ZTR_STEP(OperationsPaletteTags)
    ZTR_STEP(PushUndoEntry)
    ZTR_STEP(RaytraceView)
    ZTR_STEP(RecentFilesBar)
    ZTR_STEP(RelaxSkeleton)
    ZTR_STEP(RestoreGhostColours)
    ZTR_STEP(SelectGridImageFile)
    ZTR_STEP(SetHierarchyHidden)
    ZTR_STEP(SetHierarchyIKJointStatus)
    ZTR_STEP(SetHierarchyShadowStatus)
    ZTR_STEP(SetHooks)
    template <class F>
    void SetItemTypeResolver(F&& resolver) {
        w.views_->SetItemTypeResolver(std::forward<F>(resolver));
    }
    ZTR_STEP(SetMode)
    ZTR_STEP(SetMouseButtonMode)
    ZTR_STEP(SetMoveKeyFrame)
    ZTR_STEP(SetTimelineRows)
    ZTR_STEP(SetZintraStatus)
    ZTR_STEP(SetsngSnapToInterval)
    ZTR_STEP(SetsngSnapToIntervalVertex)
    ZTR_STEP(SetudtClipboardContents)
    ZTR_STEP(StatusArea)
    ZTR_STEP(StopAnimation)
    ZTR_STEP(TabClick)
    ZTR_STEP(TimelineDragCopy)
    ZTR_STEP(UndoStacks)
    ZTR_STEP(UpdateSkinBonesToggle)
    ZintraEditport::EditportHost& ViewHost() { return w.views_->ViewHost(); }
    int32_t& lngAlternateSelectionMode = w.views_->Modes().alternate;
    int32_t& lngHighlightMode = w.views_->Modes().highlight;
    ZTR_STEP(optEditTool_MouseDown)
    decltype(frmMain::startup_)& startup = w.startup_;
    decltype(frmMain::clipboardDocument_)& clipboardDocument = w.clipboardDocument_;
    ZTR_STEP(sngSnapToInterval)
    decltype(frmMain::strCurrentEditTool)& strCurrentEditTool = w.strCurrentEditTool;
    ZTR_STEP(tbModelling_ButtonClick)
    ZTR_STEP(txtAnimationTime_LostFocus)
    ZintraSG::ZGXSelection& udtActiveSelection = w.views_->MutableSelection();
    ZTR_STEP(udtClipboardContents)

    // Steps the tests call with braced arguments, which need the types.
    void ApplyAnimation(const Zintra6::AnimationSettings& settings) { w.ApplyAnimation(settings); }
    void CopyToClipboard(const ZintraSG::ZGXSelection& selection,
                         const ZintraEditport::ObjectRef& mesh,
                         const ZintraEditport::GroupRef& group, int32_t copyMode) {
        w.CopyToClipboard(selection, mesh, group, copyMode);
    }
    decltype(auto) EncodeMaterial(const ZintraSG::ZGXVector& wrapDirection,
                                  const ZintraSG::ZGXVector& wrapUp) {
        return w.EncodeMaterial(wrapDirection, wrapUp);
    }
    bool Export(const Zintra6::ModelExport& request) { return w.Export(request); }
};

#undef ZTR_STEP

inline frmMainTestAccess Internals(frmMain& w) {
    return frmMainTestAccess{w};
}
inline frmMainTestAccess Internals(frmMain* w) {
    return frmMainTestAccess{*w};
}
