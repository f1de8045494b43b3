/*
 * Opens an object library, a document database with a scene of its own, and adds objects to it or
 * deletes them. Load reads the new library beside the open one and swaps them only when everything
 * was read, then has the view reset itself and build its previews. Both changes go through
 * UseOwnCopy first, which replaces a library in the program folder by the user's copy. Keys
 * combine a row id with a kind, and the deletions rely on splitting them again.
 */
#include "components/ObjectLibraryFile.h"

#include <ZintraSG/ResultArrays.h>
#include <com/MessageText.h>
#include <dao/FileAccess.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <scene/SceneObjects.h>
#include <util/ErrorTrap.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <util/modProgress.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace components {

namespace {

using Group = ZintraSG::ZintraGroup2;

constexpr int32_t kLibraryFileType = 1;
constexpr int32_t kObjectSource = 14;
// An object document's object is its seventh group: the six standard groups
// of every document come first.
constexpr int32_t kObjectDocumentGroup = 7;
constexpr int32_t kGroupKind = 10, kMeshKind = 11, kBoneKind = 16;

// Row 12 of kind 11 gives "1211"; dividing the number by 100 gives the row id back.
std::string Key(int32_t id, int32_t kind) {
    return std::to_string(id * 100 + kind);
}

// A read-only file of the user's gets its owner write bit back; one that
// belongs to someone else cannot be made writable and is refused.
void MakeWritable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0) return;
    // Also reached when stat fails, so a file whose owner cannot be told is refused as well.
    if (::stat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid())
        com::Raise(dao::err::ReadOnly, kObjectLibraryCaption,
                   "The object library '" + com::DisplayPath(path) +
                       "' is read-only and belongs to another user, so it cannot be opened.");
    std::error_code ec;
    // The bit is added to the permissions and the others stay as they are.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec)
        com::Raise(
            dao::err::ReadOnly, kObjectLibraryCaption,
            "The object library '" + com::DisplayPath(path) + "' is read-only: " + ec.message());
}

// The error of a file that could not be read as a document, naming it.
com::Error Unreadable(const std::string& what, const std::string& path, const com::Error& e) {
    // The error number is kept and only the text is replaced.
    return com::Error(e.Number(), dao::UnreadableMessage(what, path, e.Description()),
                      kObjectLibraryCaption);
}

// A document opened in a workspace of its own, closed when it goes out of
// scope unless kept.
struct OpenDocument {
    explicit OpenDocument(const std::string& path) {
        workspace = dao::DBEngine::CreateWorkspace("", "admin", "");
        database = workspace->OpenDatabase(path);
    }
    // The database is closed before the workspace it was opened in. Whoever wants to keep both
    // open clears the two references first, as Load does.
    ~OpenDocument() {
        try {
            if (database) database->Close();
            if (workspace) workspace->Close();
        } catch (const com::Error&) {
            // Closing what failed to load must not hide why it failed.
        }
    }
    com::Ref<dao::Workspace> workspace;
    com::Ref<dao::Database> database;
};

}  // namespace

std::string LibraryNotFoundMessage(const std::string& path) {
    return "Object Library '" + com::DisplayPath(path) +
           "' not found. It was likely moved, or deleted due to a Zintra Upgrade. Please "
           "reselect your preferred object library.";
}

std::string ObjectNotFoundMessage(const std::string& path) {
    return "Unable to find object '" + com::DisplayPath(path) + "'";
}

ObjectLibraryFile::ObjectLibraryFile(View& view)
    : view_(view), objScene_(com::New<scene::clsSceneDataBase>()) {}

ObjectLibraryFile::~ObjectLibraryFile() {
    // An exception leaving a destructor would end the program.
    try {
        Close();
    } catch (const com::Error&) {
    }
}

void ObjectLibraryFile::Create(const std::string& path) {
    modDocumentCreation::CreateDocumentDatabase(path, kLibraryFileType);
}

// Can be called with nothing open, as each step tests what it closes. file_ is left alone, so the
// path is still known after closing.
void ObjectLibraryFile::Close() {
    if (objScene_ && objScene_->dbsScene()) objScene_->dbsScene()->Close();
    if (wspObjectLibrary_) wspObjectLibrary_->Close();
    if (objScene_) objScene_->SetDbsScene(nullptr);
    wspObjectLibrary_ = nullptr;
}

// Returns true only when the library is open and shown. A file that exists but fails to load
// leaves the library that was open untouched; a missing file does not, as below.
bool ObjectLibraryFile::Load(const std::string& requested) {
    // The user's copy of a shipped library stands in for it.
    const std::string path = modFile::FileToRead(requested);
    modProgress::Scope progress("", 2, false);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A missing file ends with no library: the open one is closed, the view is emptied and a
        // fresh scene takes the old one's place.
        Close();
        view_.Reset();
        objScene_ = com::New<scene::clsSceneDataBase>();
        progress.Step();
        win::MsgBox(LibraryNotFoundMessage(path), win::vbInformation);
        return false;
    }
    try {
        modGenerallyUseful::AddTextureSearchPath(meshedit::SharedSceneGraph(), path);
    } catch (const com::Error&) {
        // The library loads without its folder's textures.
    }

    // The new library is loaded beside the open one, which goes only once
    // the new one has loaded.
    auto scene = com::New<scene::clsSceneDataBase>();
    // Declared outside the try so that it outlasts the loading; on a failure it closes the
    // database when the function returns.
    std::unique_ptr<OpenDocument> document;
    try {
        // A file nobody may read is no read-only file to make writable.
        if (!dao::UnreadableReason(path).empty())
            throw Unreadable("object library", path, com::Error(dao::err::CannotRead, {}, {}));
        // A shipped library is read where it is and changed in the user's
        // copy (UseOwnCopy).
        if (!modFile::InProgramFolder(path)) MakeWritable(path);
        // Errors from here on get the file's name added. The two checks above raise messages that
        // name it already, so they stay outside this inner try.
        try {
            // Checking and upgrading work on the path and come before the database is opened for
            // the scene.
            dao::DBEngine::CheckDatabase(path);
            modDocumentCreation::UpgradeDocumentDatabase(path, kLibraryFileType);
            document = std::make_unique<OpenDocument>(path);
            scene->SetDbsScene(document->database);
            bool scripts = false;
            scene->LoadDBFrames(nullptr, scripts);
            scene->LoadDBCameras(nullptr, scripts);
            if (!scene->rmfScene())
                com::Raise(dao::err::InputTableNotFound, kObjectLibraryCaption,
                           "the document has no root group");
            // Needs the root group, under which it adds its components, so it follows the frames
            // and the test for the root. It comes before the textures, meshes and bones are read.
            ConvertObjectRows(*scene);
            scene->LoadDBTextures();
            scene->LoadDBMeshes(nullptr, scripts, 0, false);
            scene->LoadDBSkeletal(nullptr);
        } catch (const com::Error& e) {
            throw Unreadable("object library", path, e);
        }
    } catch (const com::Error& e) {
        // The scene lets go of the database here, before document closes it on return.
        scene->SetDbsScene(nullptr);
        Say(e.Description());
        return false;
    }

    // From here the old library is given up; everything that could be refused has been read by
    // now.
    Close();
    view_.Reset();
    objScene_ = scene;
    wspObjectLibrary_ = document->workspace;
    // Cleared so that the destructor does not close what the scene and wspObjectLibrary_ now use.
    document->workspace = nullptr;
    document->database = nullptr;
    // This is the path that was really opened, which may be the user's copy and not the one
    // requested.
    file_ = path;
    progress.Step();
    // Comes before the previews are built, so that they are made from bones with their colour.
    ColourLooseBones();
    view_.LoadObjects();
    return true;
}

// Turns each row of an Object table, which only names a file, into a component under the root
// group. Rows are taken in order of file name, and a file that is missing or cannot be added is
// reported without stopping the rest.
void ObjectLibraryFile::ConvertObjectRows(scene::clsSceneDataBase& scene) {
    com::Ref<dao::Recordset> rows;
    try {
        rows = scene.dbsScene()->OpenRecordset("SELECT * FROM Object ORDER BY FileName ASC",
                                               dao::dbOpenDynaset);
    } catch (const com::Error&) {
        return;  // no Object table: a library of the current format
    }
    for (; !rows->Eof(); rows->MoveNext()) {
        const dao::Value name = rows->Collect("FileName");
        const std::string file =
            modFile::ResolveApplicationPath(name.IsNull() ? std::string() : name.AsText());
        bool added = false;
        try {
            scene::clsSceneDataBase::MeshSource source;
            source.kind = kObjectSource;
            added = !file.empty() && fs::is_regular_file(file) &&
                    scene.AddComponent(nullptr, scene.rmfScene(), nullptr, 0, 0, 1, file, {},
                                       "Object", source, true, true);
        } catch (const com::Error&) {
            added = false;
        }
        if (!added) win::MsgBox(ObjectNotFoundMessage(file), win::vbCritical);
        // The row goes whether its file was added or not, so the next load neither adds the object
        // twice nor reports the same file again.
        rows->Delete();
    }
    rows->Close();
}

// A bone with mesh id 0 belongs to no mesh and gets the library's bone colour; the others keep
// theirs.
void ObjectLibraryFile::ColourLooseBones() {
    auto& bones = objScene_->colSkeletal();
    // The collection counts from 1.
    for (int32_t i = 1; i <= bones.Count(); ++i) {
        auto bone = bones.Item(i);
        if (bone && bone->lngMeshID == 0 && bone->rmmbMeshBuilder)
            bone->rmmbMeshBuilder->SetColorRGB(kLibraryBoneRed, kLibraryBoneGreen,
                                               kLibraryBoneBlue);
    }
}

std::vector<std::string> ObjectLibraryFile::Libraries() const {
    return modFile::SiblingFileNames(file_, "zlo");
}

void ObjectLibraryFile::Say(const std::string& message) {
    win::MsgBox(message, win::vbExclamation);
}

std::string ObjectLibraryFile::ChangeFailedMessage(const std::string& reason) const {
    return "The object library '" + com::DisplayPath(file_) + "' could not be changed: " + reason;
}

// Called before every change here. When it has to load the user's copy, objScene_ is a new scene
// and the view has been rebuilt, so groups and scenes fetched earlier no longer belong to the open
// library. That is why DeleteItem is given a key and not a group.
bool ObjectLibraryFile::UseOwnCopy() {
    // False with nothing open; true for a library outside the program folder, which is changed
    // where it is.
    if (!IsOpen() || !modFile::InProgramFolder(file_)) return IsOpen();
    std::string own;
    try {
        own = modFile::FileToWrite(file_);
    } catch (const com::Error& e) {
        Say(e.Description());
        return false;
    }
    return Load(own);
}

// Copies the object of one document under the library's root group. The document is opened in a
// workspace of its own and closed again when the inner block ends; the library's scene and view
// are brought up to date only after a successful copy.
bool ObjectLibraryFile::AddObjectDocument(const std::string& path) {
    if (!UseOwnCopy()) return false;
    modProgress::Scope progress("", 3, false);
    auto source = com::New<scene::clsSceneDataBase>();
    // Tells the two kinds of failure apart: before the copying starts the document is to blame,
    // afterwards the library.
    bool copying = false;
    try {
        try {
            if (!fs::exists(path))
                com::Raise(dao::err::FileNotFound, kObjectLibraryCaption,
                           "the file does not exist");
            dao::DBEngine::CheckDatabase(path);
            modDocumentCreation::UpgradeDocumentDatabase(path, modDocumentCreation::kUpgradeObject);
            OpenDocument document(path);
            source->SetDbsScene(document.database);
            bool scripts = false;
            source->LoadDBFrames(nullptr, scripts);
            progress.Step();
            source->LoadDBTextures();
            progress.Step();
            // Six groups or fewer are just the standard ones, so there is no object to copy.
            if (source->colFrames().Count() < kObjectDocumentGroup)
                com::Raise(dao::err::NoCurrentRecord, kObjectLibraryCaption,
                           "the document holds no object");
            bool load = false;
            copying = true;
            source->CopyHierarchyTo(*objScene_, objScene_->rmfScene(),
                                    source->colFrames().Item(kObjectDocumentGroup)->rmfFrame, false,
                                    0, nullptr, load, 2);
            // Let go before document closes the database at the end of this block.
            source->SetDbsScene(nullptr);
        } catch (const com::Error& e) {
            // The document was read; what failed then is the library's write.
            if (copying) throw com::Error(e.Number(), ChangeFailedMessage(e.Description()), {});
            throw Unreadable("object", path, e);
        }
    } catch (const com::Error& e) {
        source->SetDbsScene(nullptr);
        Say(e.Description());
        return false;
    }
    // New loose bones are coloured before their previews are made, in the same order as in Load.
    ColourLooseBones();
    view_.LoadObjects();
    progress.Step();
    return true;
}

// Returns true when the deletion ran through; otherwise the reason has been shown.
bool ObjectLibraryFile::DeleteItem(int32_t key) {
    if (!UseOwnCopy()) return false;
    try {
        DeleteItemGroups(key);
    } catch (const com::Error& e) {
        Say(ChangeFailedMessage(e.Description()));
        return false;
    }
    return true;
}

// Works in two passes over the item and everything below it. The first collects the keys from the
// top down and deletes meshes and bones; the second walks the list backwards to remove what is
// left empty. An item 1210 with children 1310 and 1410 gives the list 1210, 1310, 1410 and is
// cleared as 1410, 1310, 1210.
void ObjectLibraryFile::DeleteItemGroups(int32_t key) {
    auto& frames = objScene_->colFrames();
    std::vector<int32_t> keys{key};
    // Goes by index because the list grows while it is walked, which would invalidate iterators.
    for (size_t at = 0; at < keys.size(); ++at) {
        // The children are noted before this group's meshes and bones go, since the group may go
        // with them.
        if (auto frame = frames.Find(std::to_string(keys[at]))) {
            auto children = frame->rmfFrame->GetChildren();
            for (int32_t i = 0; children && i < children->GetSize(); ++i)
                keys.push_back(children->GetElement(i)->GetAppData());
        }
        DeleteGroupMeshes(keys[at]);
        DeleteGroupBones(keys[at]);
    }
    // Groups that held only empty groups are still there: deepest first, so
    // each finds its children gone.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        // A group that went in the first pass is no longer found and is passed over.
        if (auto frame = frames.Find(std::to_string(*it))) {
            com::Ref<Group> group = frame->rmfFrame;
            objScene_->DeleteGroupIfEmpty(nullptr, group);
        }
    }
}

// Takes the row ids from the Mesh table by the group's row id: key 1210 asks for the meshes of
// group 12.
void ObjectLibraryFile::DeleteGroupMeshes(int32_t key) {
    for (int32_t id : objScene_->RowIdsOfGroup("Mesh", key / 100)) {
        try {
            auto mesh = objScene_->colMeshBuilders().Item(Key(id, kMeshKind));
            // Looked up again for each row, as the deletion before it may have changed what the
            // scene holds.
            auto frame = objScene_->colFrames().Item(std::to_string(key));
            com::Ref<Group> group = frame->rmfFrame;
            objScene_->DeleteGroup(nullptr, mesh->rmmbMeshBuilder, group);
        } catch (const com::Error&) {
            // One object that cannot go does not keep the others.
        }
    }
}

// Unlike a failing mesh, a failing bone ends the whole deletion: the error goes up to DeleteItem,
// which reports it.
void ObjectLibraryFile::DeleteGroupBones(int32_t key) {
    for (int32_t id : objScene_->RowIdsOfGroup("Skeletal", key / 100)) {
        auto bone = objScene_->colSkeletal().Item(Key(id, kBoneKind));
        // A row whose bone is not in the loaded scene is passed over.
        if (!bone) continue;
        auto frame = objScene_->colFrames().Item(std::to_string(key));
        com::Ref<Group> group = frame->rmfFrame;
        objScene_->DeleteBone(nullptr, bone->rmmbMeshBuilder, group);
    }
}

}  // namespace components
