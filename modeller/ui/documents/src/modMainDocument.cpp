#include "documents/modMainDocument.h"

#include <program/ProgramState.h>
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/SceneMeshes.h"
#include "documents/TextureLookup.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
#include <com/Error.h>
#include <document/DocumentServices.h>
#include <scene/HierarchyOrder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>
#include <win/Files.h>

namespace documents::modMain {

namespace {

std::string textureLibraryFile;
std::function<void(const std::string&, const std::string&)> compactor;

template <class F>
decltype(auto) Trapped(F&& step) {
    return util::Trapped(program::modMain::kSource, std::forward<F>(step));
}

documents::DocumentSession* programSession = nullptr;

}  // namespace

documents::SceneProperties& SceneProperties() {
    static documents::SceneProperties properties;
    return properties;
}

documents::TimeSlider& TimeSlider() {
    static documents::TimeSlider slider;
    return slider;
}

void SetAllMeshesVisualMode(int32_t mode) {
    if (programSession) programSession->SetAllMeshesVisualMode(mode);
}

void SetTextureLibraryFile(const std::string& file) {
    textureLibraryFile = file;
}

std::string FindTextureFile(const std::string& name, bool searchPathOnly) {
    if (programSession) return programSession->FindTextureFile(name, searchPathOnly);
    return Trapped([&] {
        return documents::FindTextureFile(
            name, {textureLibraryFile, std::string(), win::ProgramFolder(), searchPathOnly});
    });
}

void SetCompactor(std::function<void(const std::string&, const std::string&)> c) {
    compactor = std::move(c);
}

void CompactDocument(const std::string& source, const std::string& target) {
    if (compactor)
        compactor(source, target);
    else
        dao::DBEngine::CompactDatabase(source, target);
}

}  // namespace documents::modMain

namespace documents {

namespace {

using program::modMain::kSource;

template <class F>
decltype(auto) Trapped(F&& step) {
    return util::Trapped(kSource, std::forward<F>(step));
}

com::Ref<dao::Workspace> NewWorkspace() {
    return dao::DBEngine::CreateWorkspace("", "admin", "", dao::dbUseJet);
}

}  // namespace

void SetProgramSession(DocumentSession* session) {
    modMain::programSession = session;
}

void DocumentSession::OpenSceneDatabase() {
    try {
        workspace_ = NewWorkspace();
        auto db =
            workspace_->OpenDatabase(workingCopy_, false, false, document::DocumentConnectString());
        // Every edit commits; only File > Save needs to reach the disk.
        db->UseCommitLog();
        // The engine opens lazily: reading the tables proves the format.
        db->TableDefs().Refresh();
        host_.SceneObject()->SetDbsScene(db);
    } catch (const com::Error& e) {
        com::Raise(e.Number(), kSource, "Invalid File Format");
    }
}

void DocumentSession::OpenScene() {
    Trapped([this] {
        auto scene = com::New<scene::clsSceneDataBase>();
        scene->SetHost(&host_.SceneHost());
        scene->OnChanged([this] { SetChanged(true); });
        host_.SceneObject() = scene;
        OpenSceneDatabase();
        LoadScene();
    });
}

void DocumentSession::LoadScene() {
    Trapped([this] {
        auto& scene = *host_.SceneObject();
        // The tree holds the groups of one scene: a reload starts from an
        // empty one.
        host_.ClearHierarchy();
        scene::HierarchyTree* tree = host_.HierarchyTree();
        LoadApplicationSettings();
        LoadSceneProperties();
        scene.LoadDBTextures();
        modProgress::StepProgress(false);
        bool groupScripts = true, lightScripts = true, cameraScripts = true, objectScripts = true;
        scene.LoadDBFrames(tree, groupScripts);
        // The document was saved with them: an empty one is the user's.
        for (const auto& [key, frame] : scene.colFrames()) frame->blnKeptEmpty = true;
        modProgress::StepProgress(false);
        scene.LoadDBLights(tree, lightScripts);
        scene.LoadDBCameras(tree, cameraScripts);
        modProgress::StepProgress(false);
        scene.LoadDBMeshes(tree, objectScripts, host_.lngMode, true);
        scene.LoadDBSkeletal(tree);
        if (tree) scene::RestoreHierarchyOrder(scene, *tree);
        modProgress::StepProgress(false);
        modProgress::StepProgress(false);
    });
}

void DocumentSession::CloseSceneDatabase() {
    Trapped([this] {
        if (host_.SceneObject()) {
            auto& scene = *host_.SceneObject();
            if (auto db = scene.dbsScene()) db->Close();
            scene.SetDbsScene(nullptr);
        }
        if (workspace_) workspace_->Close();
        workspace_ = nullptr;
    });
}

void DocumentSession::CloseScene() {
    Trapped([this] {
        CloseSceneDatabase();
        if (viewsHaveScene_)
            for (auto* view : host_.plexeView) view->HostedViewport().SetScene(nullptr);
        viewsHaveScene_ = false;
        host_.ClearHierarchy();
        if (auto& scene = host_.SceneObject()) {
            scene->SetHost(nullptr);
            scene->OnChanged(nullptr);
        }
        host_.SceneObject() = nullptr;
    });
}

void DocumentSession::LoadSceneProperties() {
    Trapped([this] {
        auto& scene = *host_.SceneObject();
        if (!scene.dbsScene()) com::Raise(91, kSource, "Object variable not set");
        documents::ReadSceneProperties(*scene.dbsScene(), documents::modMain::SceneProperties());
        documents::modMain::TimeSlider() =
            documents::SliderFor(documents::modMain::SceneProperties());
        host_.sceneClock.slot = documents::modMain::TimeSlider().Value;
    });
}

std::string DocumentSession::FindTextureFile(const std::string& name, bool searchPathOnly) const {
    return Trapped([&] {
        return documents::FindTextureFile(
            name, {modMain::textureLibraryFile, fileName_, win::ProgramFolder(), searchPathOnly});
    });
}

}  // namespace documents
