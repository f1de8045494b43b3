// The main window's document commands: the File menu and its recently used
// files, whose flow is the documents feature's, and the window's side of
// loading a document (the views, panels and progress around the documents'
// working copy) and of saving it.
#include <program/SettingValues.h>
#include "ShellServices.h"
#include "documents/Compaction.h"
#include "documents/DirectXImport.h"
#include "documents/DocumentFiles.h"
#include "documents/FileCommands.h"
#include "documents/ModelFormats.h"
#include "documents/NewDocuments.h"
#include "documents/RecentFiles.h"
#include "documents/UndoCommands.h"
#include "documents/modMainDocument.h"
#include "editviews/SceneBackground.h"
#include "editviews/frmViewMulti.h"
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

namespace {

// The hourglass while a document is read or written; the default pointer
// again on every way out.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

void Step() {
    modProgress::StepProgress(false);
}

}  // namespace

void frmMain::LoadSceneDocument(const std::string& mode, bool closeCurrent) {
    const BusyPointer pointer;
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
    Undo().Stacks().SetLimit(documents::UndoLimit(program::GetAppSetting("UndoEntries", "100")));
    Step();
    for (auto* view : plexeView) {
        view->HostedViewport().SetScene(scene_->rmfScene());
        if (view->ProjectionType() == 1 || !view->UseAnimationCamera()) view->LookAtScene();
    }
    documents_.SetViewsHaveScene(true);
    if (viewMulti_) {
        viewMulti_->SetSceneSource([this] { return Scene(); });
        const editviews::SceneBackgroundProperties b = SceneBackground();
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

bool frmMain::SaveScene() {
    return Files()->SaveScene();
}

// The window's side of the File commands: naming, writing and loading.
class frmMain::FileWindow final : public documents::FileCommandWindow {
public:
    explicit FileWindow(frmMain& w) : commands(w.documents_, *this), w_(w) {}

    void NameDocument(const std::string& file, const std::string& name, bool scene) override {
        if (scene)
            w_.documents_.SetFileName(file);
        else
            w_.documents_.NameFileToRead(file);
        w_.documents_.SetSceneName(name);
    }
    bool WriteDocument(const std::string& file) override {
        const BusyPointer pointer;
        return documents::SaveWorkingCopy(w_.documents_, file);
    }
    void AddRecentFile(const std::string& file) override { w_.documents_.AddRecentFile(file); }
    void SwitchDocument(const std::string& mode) override { w_.SwitchDocument(mode); }

    documents::FileCommands commands;

private:
    frmMain& w_;
};

const std::shared_ptr<documents::FileCommands>& frmMain::Files() {
    if (!files_) {
        auto window = std::make_shared<FileWindow>(*this);
        files_ = std::shared_ptr<documents::FileCommands>(window, &window->commands);
    }
    return files_;
}

editviews::SceneBackgroundProperties frmMain::SceneBackground() const {
    const auto& p = documents::modMain::SceneProperties();
    editviews::SceneBackgroundProperties b;
    b.TextureQuality = p.TextureQuality;
    b.FogMode = p.FogMode;
    b.FogLinearStart = p.FogLinearStart;
    b.FogLinearmaximum = p.FogLinearMaximum;
    b.FogExponentialDensity = p.FogExponentialDensity;
    b.FogColor = p.FogColor;
    b.BackgroundColor = p.BackgroundColor;
    b.BackgroundImage = p.BackgroundImage;
    return b;
}

// ---- File menu ----

void frmMain::ConnectDocumentCommands() {
    Clipboard();
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); };
    };
    connect(mnuFileNew, &QAction::triggered, this, event([this] { mnuFileNew_Click(); }));
    connect(mnuFileOpen, &QAction::triggered, this, event([this] { OpenSceneDocument(); }));
    connect(mnuFileSaveAs, &QAction::triggered, this, event([this] { mnuFileSaveAs_Click(); }));
    connect(mnuEditUndo, &QAction::triggered, this, event([this] { Undo().UndoStep(); }));
    connect(mnuEditRedo, &QAction::triggered, this, event([this] { Undo().RedoStep(); }));
    documents::ConnectFormatCommands(*this);
    documents::ConnectCompactionCommands(*this);
    if (QAction* b = Button("tbFileEdit", "New"))
        connect(b, &QAction::triggered, mnuFileNew, &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Open"))
        connect(b, &QAction::triggered, mnuFileOpen, &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Save"))
        connect(b, &QAction::triggered, mnuFileSave, &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Undo"))
        connect(b, &QAction::triggered, mnuEditUndo, &QAction::trigger);
    if (QAction* b = Button("tbFileEdit", "Redo"))
        connect(b, &QAction::triggered, mnuEditRedo, &QAction::trigger);

    // The recently used files stand above Exit, under their own separator.
    QAction* exit = mnuFile->actions().back();
    mnuFileMRUBar = new QAction(mnuFile);
    mnuFileMRUBar->setSeparator(true);
    mnuFileMRUBar->setVisible(false);
    mnuFile->insertAction(exit, mnuFileMRUBar);
    for (int i = 0; i < documents::kRecentSlots; ++i) {
        mnuFileMRU[i] = new QAction(mnuFile);
        mnuFileMRU[i]->setVisible(false);
        mnuFile->insertAction(exit, mnuFileMRU[i]);
        connect(mnuFileMRU[i], &QAction::triggered, this,
                event([this, i] { mnuFileMRU_Click(i); }));
    }
    // The separator before Exit stays last above it.
    QAction* bar = mnuFile->actions().at(mnuFile->actions().indexOf(mnuFileMRUBar) - 1);
    if (bar->isSeparator()) {
        mnuFile->removeAction(bar);
        mnuFile->insertAction(exit, bar);
    }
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

// The File menu's handlers: the documents feature's commands do their work.
void frmMain::mnuFileNew_Click() {
    Files()->New();
}

void frmMain::OpenSceneDocument() {
    Files()->Open();
}

void frmMain::mnuFileMRU_Click(int index) {
    Files()->OpenRecent(index);
}

void frmMain::mnuFileSave_Click() {
    Files()->Save();
}

void frmMain::mnuFileSaveAs_Click() {
    Files()->SaveAs();
}

void frmMain::ShowRecentFiles(const std::array<std::string, documents::kRecentSlots>& captions) {
    if (!mnuFileMRUBar) return;
    for (int i = 0; i < documents::kRecentSlots; ++i) {
        if (captions[i].empty()) continue;
        mnuFileMRUBar->setVisible(true);
        mnuFileMRU[i]->setText(QString::fromStdString(captions[i]));
        mnuFileMRU[i]->setVisible(true);
    }
}
