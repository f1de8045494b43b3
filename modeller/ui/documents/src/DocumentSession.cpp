#include "documents/DocumentSession.h"

#include <cstdio>

#include <ZintraSG/ZintraSceneGraph.h>
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/RecentFiles.h"

#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

#include <QDateTime>

namespace documents {

void DocumentSession::SetFileName(const std::string& file) {
    fileName_ = file;
    if (!file.empty()) {
        std::string name, ext;
        modFile::SplitPath(file, folder_, name, ext);
    } else {
        folder_.clear();
    }
    ShowRecentFiles();
    modGenerallyUseful::AddTextureSearchPath(host_.SceneGraph(), file);
}

void DocumentSession::NameFileToRead(const std::string& file) {
    fileName_ = file;
    std::string name, ext;
    modFile::SplitPath(file, folder_, name, ext);
}

void DocumentSession::SetSceneName(const std::string& name) {
    sceneName_ = name;
    host_.ShowSceneName(name);
}

std::string DocumentSession::Folder() const {
    return folder_.empty() ? win::ProgramFolder() : folder_;
}

void DocumentSession::SetChanged(bool changed) {
    changed_ = changed;
    host_.ShowSceneChanged(changed);
}

void DocumentSession::SetWorkingCopyFile(const std::string& path) {
    owner_.reset();
    workingCopy_ = path;
    if (path.empty()) return;
    std::string why;
    owner_ = WorkingCopyOwner::Claim(path, &why);
    // The copy still serves; only a crash of this run cannot offer it back.
    if (!owner_)
        std::fprintf(stderr, "zintra: the owner of the working copy %s cannot be noted (%s)\n",
                     path.c_str(), why.c_str());
}

void DocumentSession::DeleteWorkingCopy() {
    // With the commit log, should a connection still hold it.
    if (!workingCopy_.empty())
        for (const char* suffix : {"", "-wal", "-shm"}) win::DeleteFile(workingCopy_ + suffix);
    owner_.reset();
    workingCopy_.clear();
}

scene::clsSceneDataBase* DocumentSession::Scene() const {
    return host_.Scene();
}

scene::HierarchyTree* DocumentSession::HierarchyTree() const {
    return host_.HierarchyTree();
}

void DocumentSession::SaveSceneProperties() {
    documents::SaveSceneProperties(*this);
}

void DocumentSession::ClearUndoStacks() {
    host_.ClearUndoStacks();
}

void DocumentSession::PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                    const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                                    int32_t copyMode, bool noLayer) {
    host_.PushUndoEntry(action, mesh, frame, undoID, copyMode, noLayer);
}

void DocumentSession::AddRecentFile(const std::string& file) {
    documents::AddRecentFile(file, QDateTime::currentDateTime());
    ShowRecentFiles();
}

void DocumentSession::ShowRecentFiles() {
    host_.ShowRecentFiles(SortRecentFiles());
}

}  // namespace documents
