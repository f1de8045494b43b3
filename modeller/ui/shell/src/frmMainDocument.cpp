// The main window's side of loading a document (the views, panels and
// progress around the documents' working copy), and the connections of the
// File and Edit menus' document commands.
#include <program/SettingValues.h>
#include "ShellServices.h"
#include "documents/BusyPointer.h"
#include "documents/Compaction.h"
#include "documents/DirectXImport.h"
#include "documents/DocumentFiles.h"
#include "documents/FileMenu.h"
#include "documents/ModelFormats.h"
#include "documents/NewDocuments.h"
#include "documents/RecentFiles.h"
#include "documents/UndoStack.h"
#include "documents/modMainDocument.h"
#include "editviews/SceneBackground.h"
#include "editviews/frmViewMulti.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <document/DocumentServices.h>
#include <material_editor/frmMaterial.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <QApplication>
#include <QMenu>

namespace {

void Step() {
    modProgress::StepProgress(false);
}

}  // namespace

void frmMain::LoadSceneDocument(const std::string& mode, bool closeCurrent) {
    const documents::BusyPointer pointer;
    SceneGraph().CollectGarbage();
    // A document is loaded in modelling mode: its lights and cameras are
    // shown as it stores them, and what animating kept of the scene before
    // is given back to that scene, not to this one.
    ClearAnimateBox();
    modProgress::StartProgress("Load", 14, true);

    const std::string directXFile = documents::PrepareWorkingCopy(
        documents_, mode, closeCurrent, documents_.FileName(), [](const std::string& path) {
            documents::MakeNewDocument(path, document::filetype::Scene,
                                       documents::KeptDocumentsFolder());
        });
    Step();
    documents_.OpenScene();
    UndoStacks().SetLimit(documents::UndoLimit(program::GetAppSetting("UndoEntries", "100")));
    Step();
    for (auto* view : plexeView) {
        view->HostedViewport().SetScene(scene_->rmfScene());
        if (view->ProjectionType() == 1 || !view->UseAnimationCamera()) view->LookAtScene();
    }
    documents_.SetViewsHaveScene(true);
    if (viewMulti_) {
        viewMulti_->SetSceneSource([this] { return Scene(); });
        const editviews::SceneBackgroundProperties b =
            documents::SceneBackground(documents::modMain::SceneProperties());
        for (size_t i = 0; i < plexeView.size(); ++i)
            viewMulti_->ApplySceneBackground(static_cast<int>(i), b);
    }
    viewsReady_ = true;
    // A new document starts in modelling: no Chrome wrap, no wrap relative to the camera.
    if (auto* panel = MaterialPanel()) panel->ModeControls(false);
    if (!directXFile.empty()) {
        const bool found = win::FileExists(directXFile);
        if (!found || !documents::ImportDirectXFile(*this, directXFile))
            win::MsgBox(found ? "File Format Invalid. Opening a New Zintra Document."
                              : "File Not Found. Opening a New Zintra Document.",
                        win::vbExclamation);
    }
    Step();
    Step();
    Step();
    modProgress::EndProgress();
    ApplyDisplayMode(scene_.Get(), true);
    documents::LargeLayersTip(*scene_, lngMode);
    SceneGraph().CollectGarbage();
}

// ---- File menu ----

void frmMain::ConnectDocumentCommands() {
    Clipboard();
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); };
    };
    connect(mnuEditUndo, &QAction::triggered, this, event([this] { mnuEditUndo_Click(); }));
    connect(mnuEditRedo, &QAction::triggered, this, event([this] { mnuEditRedo_Click(); }));
    documents::ConnectFormatCommands(*this);
    documents::ConnectCompactionCommands(*this);
    if (QAction* b = Button("tbFileEdit", "New"))
        connect(b, &QAction::triggered, Action("File.New"), &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Open"))
        connect(b, &QAction::triggered, Action("File.Open"), &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Save"))
        connect(b, &QAction::triggered, Action("File.Save"), &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Undo"))
        connect(b, &QAction::triggered, mnuEditUndo, &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Redo"))
        connect(b, &QAction::triggered, mnuEditRedo, &QAction::trigger);

    fileMenu_ = std::make_unique<documents::FileMenu>(
        *this, [this](const std::string& mode) { SwitchDocument(mode); });
    SetUndoCommands(false, false);
}

void frmMain::SetUndoCommands(bool undo, bool redo) {
    mnuEditUndo->setEnabled(undo);
    mnuEditRedo->setEnabled(redo);
    if (QAction* b = Button("tbFileEdit", "Undo")) b->setEnabled(undo);
    if (QAction* b = Button("tbFileEdit", "Redo")) b->setEnabled(redo);
}

void frmMain::SwitchDocument(const std::string& mode) {
    if (!optEditTool.empty() && optEditTool[0]) optEditTool[0]->setChecked(true);
    program::SaveAppSetting("RecoveryFile", "");
    LoadSceneDocument(mode, true);
    ClearUndoStacks();
    modMain::RenderViews(true);
}

// The session shows the recent files from its start, before the menu has them.
void frmMain::ShowRecentFiles(const std::array<std::string, documents::kRecentSlots>& captions) {
    if (fileMenu_) fileMenu_->ShowRecentFiles(captions);
}
