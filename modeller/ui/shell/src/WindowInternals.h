// The main window's members that the shell's own helpers use (the hosts and
// procedures in its source files that are not the window's members). The
// window keeps them private; nothing outside the shell sees this header.
#pragma once

#include "shell/frmMain.h"

#include <utility>

namespace shell {

#define ZTR_WINDOW_STEP(Name)                 \
    template <class... A>                     \
    decltype(auto) Name(A&&... a) {           \
        return w.Name(std::forward<A>(a)...); \
    }

struct WindowInternals {
    frmMain& w;
    animation::Clock& Clock() { return *w.clock_; }
    editviews::ViewsState& ViewState() { return *w.views_; }
    ZTR_WINDOW_STEP(AnimationTime)
    ZTR_WINDOW_STEP(ApplyDisplayMode)
    ZTR_WINDOW_STEP(ApplyGhostColours)
    ZTR_WINDOW_STEP(ApplyGridSettings)
    void BeginRenderBatch() { w.views_->BeginRenderBatch(); }
    ZTR_WINDOW_STEP(ClearUndoStacks)
    ZTR_WINDOW_STEP(CloseSceneDatabase)
    ZTR_WINDOW_STEP(CopyToClipboard)
    ZTR_WINDOW_STEP(CurrentMode)
    ZTR_WINDOW_STEP(CutToClipboard)
    ZTR_WINDOW_STEP(DeformSkin)
    void DropRenderBatch() { w.views_->DropRenderBatch(); }
    ZTR_WINDOW_STEP(Hooks)
    ZTR_WINDOW_STEP(LayoutEditToolbar)
    ZTR_WINDOW_STEP(Load)
    ZTR_WINDOW_STEP(MarkReady)
    ZTR_WINDOW_STEP(Modes)
    ZTR_WINDOW_STEP(MoveToSliderTime)
    ZTR_WINDOW_STEP(PushUndoEntry)
    ZTR_WINDOW_STEP(ReleaseSceneGraph)
    ZTR_WINDOW_STEP(RestoreGhostColours)
    ZTR_WINDOW_STEP(SetAllMeshesVisualMode)
    ZTR_WINDOW_STEP(SetMouseButtonMode)
    ZTR_WINDOW_STEP(SetZintraStatus)
    ZTR_WINDOW_STEP(ShowActiveFramePath)
    ZTR_WINDOW_STEP(StopAnimation)
    ZTR_WINDOW_STEP(SwitchToModellingKeepingActive)
    ZTR_WINDOW_STEP(TimelineRows)
    ZTR_WINDOW_STEP(UpdateKeyFrameButtons)
    int32_t& lngAlternateSelectionMode = w.views_->Modes().alternate;
    decltype(frmMain::strCurrentEditTool)& strCurrentEditTool = w.strCurrentEditTool;
    ZintraSG::ZGXSelection& udtActiveSelection = w.views_->MutableSelection();
    modClipboard::ClipboardDocument& ClipboardDocument() { return w.clipboardDocument_; }
};

#undef ZTR_WINDOW_STEP

inline WindowInternals Inside(frmMain& w) {
    return WindowInternals{w};
}
inline WindowInternals Inside(frmMain* w) {
    return WindowInternals{*w};
}

}  // namespace shell
