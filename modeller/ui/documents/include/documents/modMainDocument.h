// The scene document's life in the program: its working copy opened into the
// scene database object, the runtime scene built from it, closing; the
// clipboard document; the scene's Properties row as last read; texture look-up.
//
// The user's file is never opened in place: the main window copies it to a
// working copy in the program's temp folder and these open that copy.
#pragma once

#include "documents/SceneProperties.h"

#include <dao/Dao.h>

#include <functional>
#include <string>

namespace scene {
class clsSceneDataBase;
}

namespace modMain {

// The edit views hold the open scene's root group.
extern bool blnViewsHaveScene;

documents::SceneProperties& SceneProperties();
documents::TimeSlider& TimeSlider();

// The working copy into the scene database object's dbsScene; any failure
// is raised again as "Invalid File Format" with the engine's number.
void OpenSceneDatabase();
// A new scene database object, the working copy opened into it, the scene
// built (LoadScene).
void OpenScene();
// Settings, Properties row, textures, groups, look-at groups, lights,
// cameras, objects, bones; five progress steps.
void LoadScene();
// Reads the settings record and brings the main window in line with it.
void LoadApplicationSettings();
// Closes the scene's database and workspace (safe when none is open); the
// runtime scene stays.
void CloseSceneDatabase();
// Closes the database, takes the scene from the views, releases the object.
void CloseScene();
// The Properties row into SceneProperties and the time slider.
void LoadSceneProperties();

// The clipboard document: an empty scene document in the temp folder.
// `make` (path, file type), when given, puts the new document at the path
// in place of building it afresh.
void CreateClipboardDocument(const std::function<void(const std::string&, int32_t)>& make = {});
void CloseClipboardDocument();
// The clipboard document's scene database object while it is open.
scene::clsSceneDataBase* ClipboardDocument();

// FindTextureFile against the open scene's and texture library's folders.
// `searchPathOnly`: only from those folders, not the stored path itself.
std::string FindTextureFile(const std::string& name, bool searchPathOnly = false);
// The open texture library file ("" when none) that the look-up searches.
void SetTextureLibraryFile(const std::string& file);

// What a save compacts the working copy with (source, target); tests put a
// failing one in place. Empty: the database layer's CompactDatabase.
void SetCompactor(std::function<void(const std::string&, const std::string&)> compactor);
void CompactDocument(const std::string& source, const std::string& target);

}  // namespace modMain
