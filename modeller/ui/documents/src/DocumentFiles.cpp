#include "documents/DocumentFiles.h"

#include <com/MessageText.h>
#include <program/SettingValues.h>
#include <program/WriteFailure.h>
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/WorkingCopyOwner.h"
#include "documents/WorkingCopyRecovery.h"
#include "documents/modMainDocument.h"

#include <com/Error.h>
#include <dao/Dao.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <scene/HierarchyOrder.h>
#include <scene/LayerStore.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>
#include <util/modProgress.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace documents {

namespace {

constexpr const char* kSaveFilter = "Zintra Scene (*.ZTR)|*.ZTR";
constexpr int32_t kSaveFlags = 34822;
constexpr const char* kFileTypeNotCorrect = "File Type not Correct.";

// No write permission for this user, or none at all (root writes anything).
bool IsReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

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

bool IsDirectXFile(const std::string& file) {
    std::string folder, name, ext;
    modFile::SplitPath(file, folder, name, ext);
    return ext == "X";
}

}  // namespace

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

// Such objects slow loading down: the tip names them by their Mesh rows, the
// names the hierarchy shows.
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

std::string PrepareWorkingCopy(DocumentSession& session, const std::string& mode, bool closeCurrent,
                               std::string file, const NewDocumentMaker& makeNew) {
    DocumentWindow& w = session.Host();
    if (closeCurrent)
        session.CloseScene();
    else
        session.CloseSceneDatabase();
    session.DeleteWorkingCopy();
    std::string why;
    const std::string working = win::CreateUniqueFile("~RecoverZTR", ".tmp", {}, &why);
    if (working.empty()) com::Raise(75, "frmMain", "The working copy cannot be made: " + why);
    session.SetWorkingCopyFile(working);

    // Only a copy whose owner has gone: another program that runs beside
    // this one (where the single-instance lock cannot be taken) still works
    // on its copy, and an owner that cannot be judged is not guessed gone.
    // The copy the setting names comes first; the program's start also
    // offers those that other runs left, which the commands that replace
    // the document do not.
    std::vector<std::string> offered;
    const std::string recovery = program::GetAppSetting("RecoveryFile");
    if (!recovery.empty() && IsWorkingCopyPath(recovery) && JudgeOwner(recovery) == Owner::Gone)
        offered.push_back(recovery);
    if (!closeCurrent) {
        std::error_code ec;
        for (std::string& copy : AbandonedWorkingCopies(working))
            if (!std::filesystem::equivalent(copy, recovery, ec))
                offered.push_back(std::move(copy));
    }
    const bool recovered = OfferRecovery(offered, working);
    program::SaveAppSetting("RecoveryFile", working);
    session.SetChanged(false);

    std::string directXFile;
    auto newDocument = [&] {
        win::DeleteFile(working);
        makeNew(working);
    };
    if (mode == "New" || recovered) {
        session.SetFileName("");
        Step();
        if (recovered) {
            session.SetSceneName("Recovered Scene");
            session.SetChanged(true);
        } else {
            session.SetSceneName("New Scene");
            newDocument();
        }
        Step();
        Step();
        Step();
    } else if (IsDirectXFile(file)) {
        // A DirectX model opens as a new scene holding its groups; the
        // model's file is never saved over.
        directXFile = file;
        session.SetFileName("");
        session.SetSceneName("New Scene");
        newDocument();
        Step();
        Step();
        Step();
        Step();
    } else {
        std::string folder, name, ext;
        modFile::SplitPath(file, folder, name, ext);
        const bool copied = win::FileExists(file) && win::CopyFile(file, working);
        Step();
        const bool object = ext == "ZTO";
        if (object) {
            session.SetFileName("");
            session.SetSceneName("New Scene");
            session.SetChanged(true);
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
                session.SetFileName("");
                session.SetSceneName(name + " (Read Only)");
            } else if (!object) {
                session.SetFileName(file);
                session.SetSceneName(name);
            }
        } else {
            win::MsgBox("File Not Found. Opening a New Zintra Document.", win::vbExclamation);
            newDocument();
            Step();
            session.SetFileName("");
            session.SetSceneName("New Scene");
        }

        // The copy must open as a document of a version this program knows.
        w.SceneObject() = com::New<scene::clsSceneDataBase>();
        bool valid = false, current = true;
        com::ResumeNext([&] {
            session.OpenSceneDatabase();
            valid = true;
            current = VersionAccepted(*w.SceneObject()->dbsScene());
        });
        if (!valid || !current) {
            win::MsgBox(!valid ? "File Format Invalid. Opening a New Zintra Document."
                               : "This file was created with a newer version of Zintra. "
                                 "Opening a New Zintra Document.",
                        win::vbExclamation);
            session.CloseSceneDatabase();
            newDocument();
            session.SetFileName("");
            session.SetSceneName("New Scene");
        } else if (copied && !object) {
            session.AddRecentFile(file);  // only a scene file that opened is listed
        }
        session.CloseSceneDatabase();
        w.SceneObject() = nullptr;
        Step();
        Step();
    }

    return directXFile;
}

namespace {

// What leads each refusal of a save: the file once, then why.
std::string NotSaved(const std::string& file) {
    return "The scene could not be saved to " + com::DisplayPath(file) + ": ";
}

}  // namespace

bool SaveWorkingCopy(DocumentSession& session, const std::string& file) {
    DocumentWindow& w = session.Host();
    if (!w.Scene() || session.WorkingCopyFile().empty()) return false;
    scene::clsSceneDataBase& scene = *w.Scene();
    try {
        scene.SaveDBCamera(false);
        scene.PurgeUnusedTextures();
        scene.DeleteOrphanMeshes();
        // Groups left empty by what was taken out of them; not those the
        // user's document or a script holds empty on purpose.
        scene.DeleteEmptyGroups(w.HierarchyTree(), true);
        if (w.HierarchyTree()) scene::StoreHierarchyOrder(scene, *w.HierarchyTree());
    } catch (const com::Error& e) {
        // These go into the working copy, in the home's cache folder: a full
        // home is said as that, not as the file chosen.
        win::MsgBox(program::IsDatabaseWriteError(e.Number())
                        ? NotSaved(file) + "its working copy " +
                              com::DisplayPath(session.WorkingCopyFile()) +
                              " could not be written: " + program::DatabaseWriteCause(e) + "."
                        : e.Description(),
                    win::vbExclamation);
        return false;
    }
    session.CloseSceneDatabase();
    // The compaction writes beside the file and renames over it: a failure
    // leaves the user's file as it was. SQLite documents carry no password,
    // so one attempt is the whole save. The new file keeps the old one's
    // permissions.
    struct stat before {};
    const bool existed = ::stat(file.c_str(), &before) == 0;
    std::optional<com::Error> failed = com::ResumeNext(
        [&] { documents::modMain::CompactDocument(session.WorkingCopyFile(), file); });
    if (!failed && existed) ::chmod(file.c_str(), before.st_mode & 07777);
    session.OpenSceneDatabase();
    if (failed) {
        win::MsgBox(NotSaved(file) + (program::IsDatabaseWriteError(failed->Number())
                                          ? program::DatabaseWriteCause(*failed) + "."
                                          : failed->Description()),
                    win::vbExclamation);
        return false;
    }
    session.SetChanged(false);
    return true;
}

void SaveSceneProperties(DocumentSession& session) {
    DocumentWindow& w = session.Host();
    w.StopAnimation();
    auto& p = documents::modMain::SceneProperties();
    auto rs = w.Scene()->dbsScene()->OpenRecordset("Properties", dao::dbOpenDynaset);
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
    for (const auto& [key, camera] : w.Scene()->colCameras())
        camera->ResizeKeyFrames(p.AnimationKeyFrames);
    session.SetChanged(true);
}

}  // namespace documents
