// The open scene document and its routines, together with the window they
// work for: the document's file, name, folder and changed flag, its working
// copy and the recently used files; opening the working copy into the scene
// database object, building the runtime scene from it, closing it, the
// settings and Properties row read again, texture look-up against the
// scene's folder, the whole-scene mesh helpers and face deletion. The shell
// makes one for its main window and hands it to what needs it, to the rooms
// below this one as their open document; the window keeps no copy of what
// the session holds and shows what it is told.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>
#include <dao/Dao.h>
#include <program/OpenDocument.h>
#include "documents/WorkingCopyOwner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace documents {

class DocumentWindow;

class DocumentSession final : public program::OpenDocument {
public:
    explicit DocumentSession(DocumentWindow& host) : host_(host) {}
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    DocumentWindow& Host() const { return host_; }

    // ---- the open document ----
    // The user's file that a Save writes; "" for a document without one
    // (new, recovered, read-only or read from an object file).
    const std::string& FileName() const override { return fileName_; }
    // Names the document's file: the folder follows, the recently used
    // files are shown again and the file's folder joins the texture search.
    void SetFileName(const std::string& file);
    // Names a file to read without listing it (an object file, the command
    // line's before the first load): the folder follows, nothing else.
    void NameFileToRead(const std::string& file);
    // The name the window's title shows.
    const std::string& SceneName() const override { return sceneName_; }
    void SetSceneName(const std::string& name);
    // The document's folder with its trailing separator; the program folder
    // while there is none.
    std::string Folder() const;
    // The saved document's folder; "" for a document without a file.
    std::string SavedFolder() const { return fileName_.empty() ? std::string() : folder_; }
    // Unsaved changes; the window's Save commands follow it.
    bool Changed() const override { return changed_; }
    void SetChanged(bool changed) override;

    // The open document's copy in the temp folder, which the scene database
    // works on and a Save compacts into the user's file; "" before the
    // first load.
    const std::string& WorkingCopyFile() const { return workingCopy_; }
    // Names the working copy, which this process claims as its owner for as
    // long as it works on it (WorkingCopyOwner.h).
    void SetWorkingCopyFile(const std::string& path);
    // Deletes the working copy with the commit log beside it (errors
    // ignored), gives up the claim and forgets its name.
    void DeleteWorkingCopy();

    // ---- what features ask of the open document ----
    // The open scene and the tree its routines keep; none while no
    // document is open.
    scene::clsSceneDataBase* Scene() const override;
    scene::HierarchyTree* HierarchyTree() const override;
    // The scene's key-frame count and shadow plane into its Properties row
    // (SaveSceneProperties of DocumentFiles.h).
    void SaveSceneProperties() override;
    void ClearUndoStacks() override;
    // One undo entry of `action` for the item (an object in its group, or
    // the group alone), joining the step undoID; noLayer keeps the object's
    // layers out of the entry.
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                       int32_t copyMode, bool noLayer) override;

    // A scene file just opened or saved: the newest recently used file, and
    // the window's list shown again.
    void AddRecentFile(const std::string& file);
    // Sorts the recently used files newest first and has the window show them.
    void ShowRecentFiles();

    // The working copy into the scene database object's dbsScene; any
    // failure is raised again as "Invalid File Format" with the engine's
    // number.
    void OpenSceneDatabase();
    // A new scene database object, the working copy opened into it, the
    // scene built (LoadScene).
    void OpenScene();
    // Settings, Properties row, textures, groups, look-at groups, lights,
    // cameras, objects, bones; five progress steps.
    void LoadScene();
    // Reads the settings record and brings the window in line with it.
    void LoadApplicationSettings();
    // Closes the scene's database and workspace (safe when none is open);
    // the runtime scene stays.
    void CloseSceneDatabase();
    // Closes the database, takes the scene from the views, releases the
    // object.
    void CloseScene();
    // The Properties row into documents::modMain::SceneProperties and the time slider.
    void LoadSceneProperties();
    // The edit views hold the open scene's root group.
    bool ViewsHaveScene() const { return viewsHaveScene_; }
    void SetViewsHaveScene(bool held) { viewsHaveScene_ = held; }

    // FindTextureFile against the open scene's and texture library's
    // folders. `searchPathOnly`: only from those folders, not the stored
    // path itself.
    std::string FindTextureFile(const std::string& name, bool searchPathOnly = false) const;

    // The whole-scene mesh helpers of SceneMeshes.h on the open scene;
    // without one they do nothing.
    void GetSceneTextures(std::vector<com::Ref<ZintraSG::ZintraTexture2>>& textures) const;
    void RebuildAllMeshVisuals(bool fullRebuild);
    void SetAllMeshesVisualMode(int32_t mode);

    // Removes the selection's faces from the object in place (with no face
    // selected, cuts its affected points out of the faces) and records the
    // change as a "Delete" layer; with every face selected the object
    // leaves the scene instead, and its group too when that holds nothing
    // else. The object is the active item again afterwards (unless it
    // left).
    //
    // The caller has pushed a changed entry (action 4) for the object: what
    // this records joins that entry's undo step. The face list is sorted
    // largest first in place. Errors are raised again with the source
    // "modMain".
    void DeleteSelectedFaces(ZintraSG::ZGXSelection& selection,
                             const com::Ref<ZintraSG::ZintraObject2>& object,
                             const com::Ref<ZintraSG::ZintraGroup2>& group);

private:
    DocumentWindow& host_;
    std::string fileName_, folder_, sceneName_, workingCopy_;
    std::unique_ptr<WorkingCopyOwner> owner_;
    bool changed_ = false;
    com::Ref<dao::Workspace> workspace_;
    bool viewsHaveScene_ = false;
};

// The session whose open scene the scene-less forms of FindTextureFile and
// SetAllMeshesVisualMode (the export formats' and builders' way in) work
// on; the shell names its main window's while that exists.
void SetProgramSession(DocumentSession* session);

}  // namespace documents
