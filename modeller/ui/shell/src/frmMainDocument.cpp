// The main window's document commands: loading a document through a fresh
// working copy, saving it back, the scene properties row, the File menu and
// its recently used files.
#include <dao/Dao.h>
#include <program/SettingValues.h>
#include "documents/Compaction.h"
#include "documents/DirectXImport.h"
#include "documents/ModelFormats.h"
#include "documents/RecentFiles.h"
#include "documents/UndoStack.h"
#include "documents/modMainDocument.h"
#include "editviews/SceneBackground.h"
#include "editviews/frmViewMulti.h"
#include "shell/NewDocuments.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <material_editor/frmMaterial.h>
#include <scene/HierarchyOrder.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modProgress.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <QApplication>
#include <QMenu>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

constexpr const char* kSaveFilter = "Zintra Scene (*.ZTR)|*.ZTR";
constexpr int32_t kSaveFlags = 34822;
constexpr const char* kFileTypeNotCorrect = "File Type not Correct.";
constexpr const char* kSceneChanged = "Scene has Changed. Save Current Scene?";

// Only a working copy of ours: a name "~RecoverZTR*.tmp" directly in the
// program's temp folder, and when it exists a regular file. A setting naming
// anything else is never copied or deleted.
bool IsRecoveryFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    if (!p.is_absolute() || !win::MatchesWildcard(p.filename().string(), "~RecoverZTR*.tmp"))
        return false;
    const fs::path folder = fs::canonical(win::TempFolder(), ec);
    if (ec || fs::canonical(p.parent_path(), ec) != folder || ec) return false;
    const fs::file_status status = fs::symlink_status(p, ec);
    return !fs::exists(status) || fs::is_regular_file(status);
}

// No write permission for this user, or none at all (root writes anything).
bool IsReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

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

// The document's version stamp is no greater than the program's.
bool VersionAccepted(dao::Database& db) {
    auto rs = db.OpenRecordset("Properties", dao::dbOpenDynaset);
    const dao::Value v = rs->Eof() ? dao::Value() : rs->Collect("ZintraVersion");
    rs->Close();
    return v.IsNull() || v.AsLong() <= document::lngProgramVersion();
}

// The Save As dialog until a ".ZTR" name or Cancel (""); the chosen folder
// becomes the favourite.
std::string ChooseSaveFile() {
    win::FileDialogRequest r;
    r.filter = kSaveFilter;
    r.defaultExt = "ZTR";
    r.flags = kSaveFlags;
    r.initialFolder = modFile::GetFavouriteDocumentFolder();
    for (;;) {
        std::string chosen = win::ShowSave(r);
        if (chosen.empty()) return {};
        if (win::HasExtension(chosen, "ZTR")) {
            modFile::SaveFavouriteDocumentFolder(chosen);
            return chosen;
        }
        win::MsgBox(kFileTypeNotCorrect, win::vbExclamation);
    }
}

// Objects whose active layer lies above the 50th slow loading down: the tip
// names them (by their Mesh rows, the names the hierarchy shows).
void LargeLayersTip(scene::clsSceneDataBase& scene, int32_t mode) {
    std::string list;
    for (const auto& [key, item] : scene.colMeshBuilders()) {
        const int32_t meshID = item->rmmbMeshBuilder->GetAppData() / 100;
        if (scene::GetActiveLayer(scene, mode, meshID) <= 50) continue;
        auto rs = scene.dbsScene()->OpenRecordset("SELECT Name FROM Mesh WHERE ID = ?",
                                                  {dao::Value(meshID)});
        const dao::Value v = rs->Eof() ? dao::Value() : rs->Collect("Name");
        const std::string name = v.IsNull() ? std::string() : v.AsText();
        rs->Close();
        list += (list.empty() ? "     " : ", ") + name;
    }
    if (list.empty()) return;
    modWarn::ShowTip(
        "The following objects have large numbers of layers: \r\r" + list +
            "\r\rThis can slow scene loading times and general performance. These layers can be "
            "compacted by selecting \"Compact All\" from the file menu, or by selecting each "
            "object individually and clicking the \"Compact\" button.",
        "Compact");
}

bool IsDirectXFile(const std::string& file) {
    std::string folder, name, ext;
    modFile::SplitPath(file, folder, name, ext);
    return ext == "X";
}

}  // namespace

void frmMain::LoadSceneDocument(const std::string& mode, bool closeCurrent) {
    const BusyPointer pointer;
    modMain::csSceneGraph()->CollectGarbage();
    modProgress::StartProgress("Load", 14, true);

    if (closeCurrent)
        modMain::CloseScene();
    else
        modMain::CloseSceneDatabase();
    // With the commit log, should a connection still hold it.
    if (!modMain::strWorkingCopyFile.empty())
        for (const char* suffix : {"", "-wal", "-shm"})
            win::DeleteFile(modMain::strWorkingCopyFile + suffix);
    std::string why;
    const std::string working = win::CreateUniqueFile("~RecoverZTR", ".tmp", {}, &why);
    if (working.empty()) com::Raise(75, "frmMain", "The working copy cannot be made: " + why);
    modMain::strWorkingCopyFile = working;

    bool recovered = false;
    const std::string recovery = program::GetAppSetting("RecoveryFile");
    if (!recovery.empty() && IsRecoveryFile(recovery)) {
        const int32_t answer = win::MsgBox(
            "Zintra abnormally terminated the last time it was used. Would you like to attempt "
            "recovery of your unsaved document?",
            win::vbYesNo);
        if (answer == win::vbYes) {
            // Through the engine: the copy takes in the commits still in the
            // working copy's log.
            recovered = win::DeleteFile(working);
            if (recovered) try {
                    dao::DBEngine::CopyDatabase(recovery, working);
                } catch (const com::Error&) {
                    recovered = false;
                }
            if (!recovered)
                win::MsgBox("Zintra was unable to recover your unsaved document.", win::vbOKOnly);
        }
        // The old copy goes only once its content is safe or was refused,
        // with the log a crash leaves beside it.
        if (recovered || answer != win::vbYes)
            for (const char* suffix : {"", "-wal", "-shm"}) win::DeleteFile(recovery + suffix);
    }
    program::SaveAppSetting("RecoveryFile", working);
    SetblnSceneChanged(false);

    std::string directXFile;
    auto newDocument = [&] {
        win::DeleteFile(working);
        shell::MakeNewDocument(working, document::filetype::Scene, shell::KeptDocumentsFolder());
    };
    if (mode == "New" || recovered) {
        SetstrSceneFileName("");
        Step();
        if (recovered) {
            SetstrSceneName("Recovered Scene");
            SetblnSceneChanged(true);
        } else {
            SetstrSceneName("New Scene");
            newDocument();
        }
        Step();
        Step();
        Step();
    } else if (IsDirectXFile(sceneFileName_)) {
        // A DirectX model opens as a new scene holding its groups; the
        // model's file is never saved over.
        directXFile = sceneFileName_;
        SetstrSceneFileName("");
        SetstrSceneName("New Scene");
        newDocument();
        Step();
        Step();
        Step();
        Step();
    } else {
        const std::string file = sceneFileName_;
        std::string folder, name, ext;
        modFile::SplitPath(file, folder, name, ext);
        const bool copied = win::FileExists(file) && win::CopyFile(file, working);
        Step();
        const bool object = ext == "ZTO";
        if (object) {
            SetstrSceneFileName("");
            SetstrSceneName("New Scene");
            SetblnSceneChanged(true);
        }
        if (copied) {
            // A file that cannot be read is caught by the format test.
            com::ResumeNext([&] {
                modDocumentCreation::UpgradeDocumentDatabase(working,
                                                             modDocumentCreation::kUpgradeScene);
            });
            Step();
            if (!object && IsReadOnly(file)) {
                win::MsgBox("File is read only. Opening as a read-only file.", win::vbOKOnly);
                ::chmod(working.c_str(), 0600);
                SetstrSceneFileName("");
                SetstrSceneName(name + " (Read Only)");
            } else if (!object) {
                SetstrSceneFileName(file);  // a recently used file now
                SetstrSceneName(name);
            }
        } else {
            win::MsgBox("File Not Found. Opening a New Zintra Document.", win::vbExclamation);
            newDocument();
            Step();
            SetstrSceneFileName("");
            SetstrSceneName("New Scene");
        }

        // The copy must open as a document of a version this program knows.
        SceneObject() = com::New<scene::clsSceneDataBase>();
        bool valid = false, current = true;
        com::ResumeNext([&] {
            modMain::OpenSceneDatabase();
            valid = true;
            current = VersionAccepted(*SceneObject()->dbsScene());
        });
        if (!valid || !current) {
            win::MsgBox(!valid ? "File Format Invalid. Opening a New Zintra Document."
                               : "This file was created with a newer version of Zintra. "
                                 "Opening a New Zintra Document.",
                        win::vbExclamation);
            modMain::CloseSceneDatabase();
            newDocument();
            SetstrSceneFileName("");
            SetstrSceneName("New Scene");
        }
        modMain::CloseSceneDatabase();
        SceneObject() = nullptr;
        Step();
        Step();
    }

    Step();
    modMain::OpenScene();
    UndoStacks().SetLimit(documents::UndoLimit(program::GetAppSetting("UndoEntries", "100")));
    Step();
    for (auto* view : plexeView) {
        view->HostedViewport().SetScene(scene_->rmfScene());
        if (view->ProjectionType() == 1 || !view->UseAnimationCamera()) view->LookAtScene();
    }
    modMain::blnViewsHaveScene = true;
    if (viewMulti_) {
        viewMulti_->SetSceneSource([this] { return Scene(); });
        const editviews::SceneBackgroundProperties b = SceneBackground();
        for (size_t i = 0; i < plexeView.size(); ++i)
            viewMulti_->ApplySceneBackground(static_cast<int>(i), b);
    }
    modMain::blnViewsReady = true;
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
    LargeLayersTip(*scene_, lngMode);
    modMain::csSceneGraph()->CollectGarbage();
}

bool frmMain::SaveScene() {
    if (sceneFileName_.empty()) {
        const std::string chosen = ChooseSaveFile();
        if (chosen.empty()) return false;
        SetstrSceneFileName(chosen);
        SetstrSceneName(win::BaseNameOf(chosen));
    }
    if (!scene_ || modMain::strWorkingCopyFile.empty()) return false;
    const BusyPointer pointer;
    try {
        scene_->SaveDBCamera(false);
        scene_->PurgeUnusedTextures();
        scene_->DeleteOrphanMeshes();
        scene_->DeleteEmptyGroups(HierarchyTree());
        if (HierarchyTree()) scene::StoreHierarchyOrder(*scene_, *HierarchyTree());
    } catch (const com::Error& e) {
        win::MsgBox(e.Description(), win::vbExclamation);
        return false;
    }
    modMain::CloseSceneDatabase();
    // The compaction writes beside the file and renames over it: a failure
    // leaves the user's file as it was. SQLite documents carry no password,
    // so one attempt is the whole save. The new file keeps the old one's
    // permissions.
    struct stat before {};
    const bool existed = ::stat(sceneFileName_.c_str(), &before) == 0;
    std::optional<com::Error> failed = com::ResumeNext(
        [&] { modMain::CompactDocument(modMain::strWorkingCopyFile, sceneFileName_); });
    if (!failed && existed) ::chmod(sceneFileName_.c_str(), before.st_mode & 07777);
    modMain::OpenSceneDatabase();
    if (failed) {
        win::MsgBox(
            "The scene could not be saved to " + sceneFileName_ + ": " + failed->Description(),
            win::vbExclamation);
        return false;
    }
    SetblnSceneChanged(false);
    return true;
}

editviews::SceneBackgroundProperties frmMain::SceneBackground() const {
    const auto& p = modMain::SceneProperties();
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

void frmMain::SaveSceneProperties() {
    StopAnimation();
    auto& p = modMain::SceneProperties();
    auto rs = scene_->dbsScene()->OpenRecordset("Properties", dao::dbOpenDynaset);
    rs->Edit();
    rs->SetCollect("AnimationKeyFrames", p.AnimationKeyFrames);
    rs->SetCollect("AnimationKeyFramesPerSecond", p.AnimationKeyFramesPerSecond);
    rs->SetCollect("ShadowTargetPointX", p.ShadowTargetPointX);
    rs->SetCollect("ShadowTargetPointY", p.ShadowTargetPointY);
    rs->SetCollect("ShadowTargetPointZ", p.ShadowTargetPointZ);
    rs->SetCollect("ShadowTargetNormalX", p.ShadowTargetNormalX);
    rs->SetCollect("ShadowTargetNormalY", p.ShadowTargetNormalY);
    rs->SetCollect("ShadowTargetNormalZ", p.ShadowTargetNormalZ);
    rs->Update();
    rs->Close();
    // Lights keep no key lists of their own in this build.
    for (const auto& [key, camera] : scene_->colCameras())
        camera->ResizeKeyFrames(p.AnimationKeyFrames);
    SetblnSceneChanged(true);
}

// ---- File menu ----

namespace {

// Yes saves (a failed or cancelled save stops the command), No goes on,
// Cancel stops. True when the command may go on.
bool AskToSave(frmMain& w) {
    if (!w.blnSceneChanged()) return true;
    const int32_t answer = win::MsgBox(kSceneChanged, win::vbYesNoCancel);
    if (answer == win::vbCancel) return false;
    return answer != win::vbYes || w.SaveScene();
}

}  // namespace

void frmMain::ConnectDocumentCommands() {
    Clipboard();
    for (QAction* a : mnuFile->actions()) {
        if (a->text() == "&New") mnuFileNew = a;
        if (a->text() == "&Open") mnuFileOpen = a;
        if (a->text() == "&Properties") mnuFileProperties = a;
    }
    for (QAction* a : mnuEdit->actions()) {
        if (a->text() == "&Undo") mnuEditUndo = a;
        if (a->text() == "&Redo") mnuEditRedo = a;
    }
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); };
    };
    connect(mnuFileNew, &QAction::triggered, this, event([this] { mnuFileNew_Click(); }));
    connect(mnuFileOpen, &QAction::triggered, this, event([this] { OpenSceneDocument(); }));
    connect(mnuFileSaveAs, &QAction::triggered, this, event([this] { mnuFileSaveAs_Click(); }));
    connect(mnuEditUndo, &QAction::triggered, this, event([this] { mnuEditUndo_Click(); }));
    connect(mnuEditRedo, &QAction::triggered, this, event([this] { mnuEditRedo_Click(); }));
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

void frmMain::mnuFileNew_Click() {
    if (!AskToSave(*this)) return;
    SwitchDocument("New");
}

void frmMain::OpenSceneDocument() {
    if (!AskToSave(*this)) return;
    win::FileDialogRequest r;
    r.filter = "Zintra Scene (*.ztr)|*.ztr|Zintra Object (*.zto)|*.zto";
    r.initialFolder = modFile::GetFavouriteDocumentFolder();
    r.flags = 4100;
    r.defaultExt = "ZTR";
    std::string chosen, folder, name, ext;
    for (;;) {
        chosen = win::ShowOpen(r);
        if (chosen.empty()) return;
        modFile::SplitPath(chosen, folder, name, ext);
        if (ext == "ZTR" || ext == "ZTO") break;
        win::MsgBox(kFileTypeNotCorrect, win::vbExclamation);
    }
    modFile::SaveFavouriteDocumentFolder(chosen);
    if (ext == "ZTR") {
        SetstrSceneFileName(chosen);
    } else {
        // An object file is not a recently used scene.
        sceneFileName_ = chosen;
        scenePath_ = folder;
    }
    SetstrSceneName(name);
    SwitchDocument("Open");
}

void frmMain::mnuFileMRU_Click(int index) {
    const std::string file = documents::RecentFile(index);
    if (!AskToSave(*this)) return;
    std::string folder, name, ext;
    modFile::SplitPath(file, folder, name, ext);
    SetstrSceneFileName(file);
    SetstrSceneName(name);
    SwitchDocument("Open");
}

void frmMain::mnuFileSave_Click() {
    if (sceneChanged_)
        SaveScene();
    else
        win::MsgBox("No Changes Made", win::vbOKOnly);
}

void frmMain::mnuFileSaveAs_Click() {
    const std::string chosen = ChooseSaveFile();
    if (chosen.empty()) return;
    SetstrSceneFileName(chosen);
    SetstrSceneName(win::BaseNameOf(chosen));
    SaveScene();
}

void frmMain::AddRecentFile(const std::string& file) {
    documents::AddRecentFile(file, QDateTime::currentDateTime());
}

void frmMain::LoadRecentFileMenu() {
    if (!mnuFileMRUBar) return;
    const auto captions = documents::SortRecentFiles();
    for (int i = 0; i < documents::kRecentSlots; ++i) {
        if (captions[i].empty()) continue;
        mnuFileMRUBar->setVisible(true);
        mnuFileMRU[i]->setText(QString::fromStdString(captions[i]));
        mnuFileMRU[i]->setVisible(true);
    }
}
