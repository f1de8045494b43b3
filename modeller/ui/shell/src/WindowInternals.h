// The main window's members that the shell's own helpers use (the hosts and
// procedures in its source files that are not the window's members). The
// window keeps them private; nothing outside the shell sees this header.
#pragma once

#include "shell/DisplayToolbar.h"
#include "shell/EditTools.h"
#include "shell/ModellingToolbar.h"
#include "shell/frmMain.h"

#include <documents/EditCommands.h>
#include <shell/AnimationBands.h>

#include <utility>

namespace shell {

// Defines a member that passes its arguments on unchanged to the window's function of the same
// name. The decltype(auto) return keeps a reference a reference, so a caller can change what the
// window hands back.
#define ZTR_WINDOW_STEP(Name)                 \
    template <class... A>                     \
    decltype(auto) Name(A&&... a) {           \
        return w.Name(std::forward<A>(a)...); \
    }

// An aggregate made from the window alone; the reference members further down bind themselves
// through their initializers. They read w.views_ at once, so the views must exist before this is
// built, while the functions look up their part of the window when called.
struct WindowInternals {
    frmMain& w;
    animation::Clock& Clock() { return *w.clock_; }
    AnimationBands& Bands() { return *w.animationBands_; }
    editviews::ViewsState& ViewState() { return *w.views_; }
    ZTR_WINDOW_STEP(AnimationTime)
    ZTR_WINDOW_STEP(ApplyDisplayMode)
    void ApplyGridSettings() { w.display_->ApplyGridSettings(); }
    void BeginRenderBatch() { w.views_->BeginRenderBatch(); }
    ZTR_WINDOW_STEP(ClearUndoStacks)
    ZTR_WINDOW_STEP(CloseSceneDatabase)
    ZTR_WINDOW_STEP(CurrentMode)
    ZTR_WINDOW_STEP(DeformSkin)
    void DropRenderBatch() { w.views_->DropRenderBatch(); }
    ZTR_WINDOW_STEP(Hooks)
    void LayoutEditToolbar(bool show) { w.editTools_->LayoutEditToolbar(show); }
    shell::EditTools& EditTools() { return *w.editTools_; }
    ZTR_WINDOW_STEP(Load)
    ZTR_WINDOW_STEP(MarkReady)
    ZTR_WINDOW_STEP(Modes)
    void MoveToSliderTime(bool checkSelection, bool showProgress) {
        w.animationBands_->MoveToSliderTime(checkSelection, showProgress);
    }
    ZTR_WINDOW_STEP(PushUndoEntry)
    ZTR_WINDOW_STEP(ReleaseSceneGraph)
    ZTR_WINDOW_STEP(SetAllMeshesVisualMode)
    void SetMouseButtonMode(int32_t mode) { w.modelling_->SetMouseButtonMode(mode); }
    ZTR_WINDOW_STEP(SetZintraStatus)
    void ShowActiveFramePath(bool live) { w.animationBands_->Timeline().ShowActiveFramePath(live); }
    ZTR_WINDOW_STEP(StopAnimation)
    void SwitchToModellingKeepingActive() {
        w.documentCommands_->Edit().SwitchToModellingKeepingActive();
    }
    void UpdateKeyFrameButtons(bool enabled) { w.animationBands_->KeyFrames().Update(enabled); }
    // Bound after w, because members are initialized in the order of declaration. Writing to it
    // changes the views' own value, not a copy.
    int32_t& lngAlternateSelectionMode = w.views_->Modes().alternate;
    decltype(frmMain::strCurrentEditTool)& strCurrentEditTool = w.strCurrentEditTool;
    ZintraSG::ZGXSelection& udtActiveSelection = w.views_->MutableSelection();
    modClipboard::ClipboardDocument& ClipboardDocument() {
        return w.documentCommands_->Clipboard().Document();
    }
    modClipboard::SceneClipboard& SceneClipboard() { return w.documentCommands_->Clipboard(); }
};

#undef ZTR_WINDOW_STEP

// Cheap enough to make for a single expression, since it copies references and no window state.
// The result must not outlive the window.
inline WindowInternals Inside(frmMain& w) {
    return WindowInternals{w};
}
// The pointer is dereferenced at once, so it must not be null.
inline WindowInternals Inside(frmMain* w) {
    return WindowInternals{*w};
}

}  // namespace shell
