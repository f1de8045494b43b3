#include "frmMainViewEvents.h"

std::unique_ptr<frmMain::ViewEvents> frmMain::MakeViewEvents(frmMain& window) {
    return std::make_unique<ViewEvents>(window);
}

std::string frmMain::ViewEvents::strEditTool() {
    return window_.strCurrentEditTool;
}

bool frmMain::ViewEvents::EditToolDown(int32_t index) {
    const auto& tools = window_.optEditTool;
    return index >= 0 && size_t(index) < tools.size() && tools[size_t(index)]->isChecked();
}

int32_t frmMain::ViewEvents::SnapToButtonValue() {
    QAction* snap = window_.Button("tbModelling", "SnapTo");
    return snap && snap->isChecked() ? 1 : 0;
}

com::Ref<ZintraSG::ZintraObject2> frmMain::ViewEvents::rmmbBranchMeshBuilder() {
    return window_.branchMesh_;
}

void frmMain::ViewEvents::ApplyAlternateSelectionMode() {
    window_.lngAlternateSelectionMode = lngAlternateSelectionMode;
}

void frmMain::ViewEvents::ClearUndoStacks() {
    window_.ClearUndoStacks();
}
