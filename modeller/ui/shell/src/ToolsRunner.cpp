/*
 * Carries out what a script or plug-in run asks of the program by passing each request to the
 * document window or the views' state. It holds references to both, so they must outlive it, and
 * keeps no run state of its own.
 */
#include "ToolsRunner.h"

#include <Zintra6/ZintraApplication.h>
#include <ZintraEditport/Editport.h>
#include <dao/Dao.h>
#include <documents/DocumentWindow.h>
#include <editviews/ViewsState.h>
#include <scene/clsSceneDataBase.h>
#include <scripting/frmScript.h>

#include <QApplication>

namespace shell {

ToolsRunner::ToolsRunner(documents::DocumentWindow& window, editviews::ViewsState& views,
                         std::function<void()> switchToModelling)
    : window_(window), views_(views), switchToModelling_(std::move(switchToModelling)) {}

int32_t ToolsRunner::AlternateSelectionMode() {
    return views_.Modes().alternate;
}

bool ToolsRunner::InAnimationMode() {
    return window_.lngMode == 1;
}

void ToolsRunner::SwitchToModelling() {
    switchToModelling_();
}

com::Ref<com::Object> ToolsRunner::NewApplication() {
    return com::New<Zintra6::ZintraApplication>();
}

void ToolsRunner::ClearUndoStacks() {
    window_.ClearUndoStacks();
}

// Qt stacks override cursors, so each call with true needs one with false; an unmatched true
// leaves the wait cursor on the whole application.
void ToolsRunner::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ToolsRunner::RenderViews() {
    views_.RenderViews(true);
}

void ToolsRunner::CleanUp() {
    views_.ReleaseSelection(true, true);
    window_.ApplyDisplayMode(window_.Scene(), true);
}

std::optional<std::string> ToolsRunner::EditScript(const std::string& title,
                                                   const std::string& text, int32_t line,
                                                   int32_t column) {
    return scripting::EditScript(&window_, title, text, line, column);
}

void ToolsRunner::ReleaseHighlights() {
    const int16_t index = views_.intActiveView();
    // A negative index, or one past the last view, has no highlight to release. With four views, 0
    // to 3 pass and 4 returns here.
    if (index < 0 || size_t(index) >= window_.plexeView.size()) return;
    window_.plexeView[size_t(index)]->ReleaseActiveHighlight();
    window_.plexeView[size_t(index)]->ReleaseDynamicHighlight();
}

dao::Database* ToolsRunner::SceneDatabase() {
    // Null while no scene is open, so callers have to test the result.
    return window_.Scene() ? window_.Scene()->dbsScene().Get() : nullptr;
}

}  // namespace shell
