// The connections of the File and Edit menus' document commands, and what
// the window shows of the recently used files.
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
#include "documents/UndoCommands.h"
#include "documents/modMainDocument.h"
#include "editviews/SceneBackground.h"
#include "editviews/frmViewMulti.h"
#include "shell/DocumentLoading.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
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

// ---- File menu ----

void frmMain::ConnectDocumentCommands() {
    Clipboard();
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); };
    };
    connect(Action("Edit.Undo"), &QAction::triggered, this, event([this] { Undo().UndoStep(); }));
    connect(Action("Edit.Redo"), &QAction::triggered, this, event([this] { Undo().RedoStep(); }));
    documents::ConnectFormatCommands(*this);
    documents::ConnectCompactionCommands(*this);
    if (QAction* b = Button("tbFileEdit", "New"))
        connect(b, &QAction::triggered, Action("File.New"), &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Open"))
        connect(b, &QAction::triggered, Action("File.Open"), &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Save"))
        connect(b, &QAction::triggered, Action("File.Save"), &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Undo"))
        connect(b, &QAction::triggered, Action("Edit.Undo"), &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Redo"))
        connect(b, &QAction::triggered, Action("Edit.Redo"), &QAction::trigger);

    fileMenu_ = std::make_unique<documents::FileMenu>(
        *this, *Menu("File"), [this](const std::string& mode) { loading_->SwitchDocument(mode); });
    SetUndoCommands(false, false);
}

void frmMain::SetUndoCommands(bool undo, bool redo) {
    Action("Edit.Undo")->setEnabled(undo);
    Action("Edit.Redo")->setEnabled(redo);
    if (QAction* b = Button("tbFileEdit", "Undo")) b->setEnabled(undo);
    if (QAction* b = Button("tbFileEdit", "Redo")) b->setEnabled(redo);
}

// The session shows the recent files from its start, before the menu has them.
void frmMain::ShowRecentFiles(const std::array<std::string, documents::kRecentSlots>& captions) {
    if (fileMenu_) fileMenu_->ShowRecentFiles(captions);
}
