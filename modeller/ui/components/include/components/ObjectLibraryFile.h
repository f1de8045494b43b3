// The open object library: a scene document of file type 1 without a
// password whose root's child groups are the library's items, loaded into a
// scene of its own. A load converts the Object rows of the older format into
// items; the item commands change the file at once.
#pragma once

#include <com/Ref.h>
#include <dao/Dao.h>
#include <scene/clsSceneDataBase.h>

#include <cstdint>
#include <string>
#include <vector>

namespace components {

inline constexpr const char* kObjectLibraryCaption = "Component Panel";
inline constexpr const char* kFileTypeNotCorrect = "File Type not Correct.";

// The library's bones bound to no skin show in this colour.
inline constexpr float kLibraryBoneRed = 0.65f, kLibraryBoneGreen = 0.53f, kLibraryBoneBlue = 0.45f;

// "Object Library '…' not found. …" for a missing library file.
std::string LibraryNotFoundMessage(const std::string& path);
// "Unable to find object '…'" for an Object row whose file does not load.
std::string ObjectNotFoundMessage(const std::string& path);

class ObjectLibraryFile {
public:
    // What the panel's view does around a load: forget its previews before
    // the library scene is replaced, show the library's items after.
    class View {
    public:
        virtual ~View() = default;
        virtual void Reset() {}
        virtual void LoadObjects() {}
    };

    explicit ObjectLibraryFile(View& view);
    ~ObjectLibraryFile();
    ObjectLibraryFile(const ObjectLibraryFile&) = delete;
    ObjectLibraryFile& operator=(const ObjectLibraryFile&) = delete;

    scene::clsSceneDataBase& objScene() { return *objScene_; }
    // The file of the open library, or of the last one found.
    const std::string& strObjectLibraryFile() const { return file_; }
    bool IsOpen() const { return objScene_->dbsScene() != nullptr; }

    // Closes the open library and loads the one at `path`, or the user's
    // copy of it when `path` is a shipped library the user changed
    // (modFile::FileToRead). A shipped library is read in place; the first
    // change copies it into the user's data folder and goes there. A missing file
    // leaves no library open, with the not-found message; a file that is no
    // object library, or is damaged, is reported and the open library stays
    // as it was. True when the library at `path` is open.
    bool Load(const std::string& path);
    void Close();
    // Replaces any file at `path` with a new, empty library.
    static void Create(const std::string& path);
    // The names without extension of the "*.zlo" files (any case) in the
    // open library's folder and its twin (the shipped ones beside the
    // user's), sorted.
    std::vector<std::string> Libraries() const;

    // Copies the object of the object document at `path` (its seventh group
    // with everything below it) into the library as a new item. A file that
    // is no object document is reported and changes nothing.
    bool AddObjectDocument(const std::string& path);
    // Deletes the item of that group key with its groups, objects and bones,
    // rows and runtime objects. A failure is said; false then.
    bool DeleteItem(int32_t key);

    // Before every change of the library: a shipped library is only read, so
    // it is replaced by the user's copy, made from it when missing, and that
    // copy is loaded (its item keys are the shipped ones) and stands in for
    // it from then on. False when no library is open or the copy fails (said).
    bool UseOwnCopy();
    // A library command that failed, said to the user; the program goes on.
    static void Say(const std::string& message);
    // "The object library '…' could not be changed: …" for the open library.
    std::string ChangeFailedMessage(const std::string& reason) const;

private:
    void DeleteItemGroups(int32_t key);
    void DeleteGroupMeshes(int32_t key);
    void DeleteGroupBones(int32_t key);
    void ConvertObjectRows(scene::clsSceneDataBase& scene);
    void ColourLooseBones();

    View& view_;
    com::Ref<scene::clsSceneDataBase> objScene_;
    com::Ref<dao::Workspace> wspObjectLibrary_;
    std::string file_;
};

}  // namespace components
