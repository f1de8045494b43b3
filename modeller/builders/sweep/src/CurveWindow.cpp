#include "sweep/CurveWindow.h"

#include <ZintraSG/ZintraGroup2.h>

#include <QAction>
#include <QResizeEvent>

namespace sweep {

void CurveWindow::Open() {
    BuildControls();
    ConfigureViews();
    ApplySettings();
    PrepareViewScenes();
    ArrangeWindow();
    mnuEditReset_Click();
    SetblnObjectChanged(false);
}

void CurveWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeWindow();
}

bool CurveWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool rotation = watched == txtSourceRotate;
    if ((rotation || TakesScaleKeys(watched)) && RefusedKey(*event, rotation)) return true;
    return QDialog::eventFilter(watched, event);
}

void CurveWindow::UpdateUndoCommands() {
    tbUndo->setEnabled(history_.canUndo());
    mnuEditUndo->setEnabled(history_.canUndo());
    tbRedo->setEnabled(history_.canRedo());
    mnuEditRedo->setEnabled(history_.canRedo());
}

void CurveWindow::UndoStackPushItem() {
    history_.push();
    UpdateUndoCommands();
}

void CurveWindow::StackClearAll() {
    history_.clear();
    UpdateUndoCommands();
}

void CurveWindow::mnuEditUndo_Click() {
    if (!history_.canUndo()) return;
    history_.undo();
    UpdateUndoCommands();
}

void CurveWindow::mnuEditRedo_Click() {
    if (!history_.canRedo()) return;
    history_.redo();
    UpdateUndoCommands();
}

void CurveWindow::SaveWindowSettings() {
    SavePlacement();
    SaveSplitterPositions();
}

void CurveWindow::Release(std::initializer_list<ZintraEditport::Editport*> views,
                          const com::Ref<ZintraSG::ZintraObject2>& previewed) {
    if (released_) return;
    released_ = true;
    for (auto* v : views) v->ReleaseActive();
    if (previewFrame_ && previewed) previewFrame_->DeleteObject(previewed);
    previewFrame_ = nullptr;
}

}  // namespace sweep
