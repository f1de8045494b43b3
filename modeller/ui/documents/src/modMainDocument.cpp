#include "documents/modMainDocument.h"

#include <program/ProgramState.h>
#include "documents/DocumentWindow.h"
#include "documents/TextureLookup.h"

#include <ZintraEditport/Editport.h>
#include <clipboard/modClipboard.h>
#include <com/Error.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <scene/HierarchyOrder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>
#include <win/Files.h>

namespace modMain {

bool blnViewsHaveScene = false;

namespace {

com::Ref<dao::Workspace> sceneWorkspace;
com::Ref<dao::Workspace> clipboardWorkspace;
com::Ref<scene::clsSceneDataBase> clipboardDocument;
std::string textureLibraryFile;
std::function<void(const std::string&, const std::string&)> compactor;

template <class F>
decltype(auto) Trapped(F&& step) {
    return util::Trapped(kSource, std::forward<F>(step));
}

com::Ref<dao::Workspace> NewWorkspace() {
    return dao::DBEngine::CreateWorkspace("", "admin", "", dao::dbUseJet);
}

documents::DocumentWindow& Main() {
    documents::DocumentWindow* w = documents::DocumentsWindow();
    if (!w) com::Raise(91, kSource, "Object variable not set");
    return *w;
}

}  // namespace

documents::SceneProperties& SceneProperties() {
    static documents::SceneProperties properties;
    return properties;
}

documents::TimeSlider& TimeSlider() {
    static documents::TimeSlider slider;
    return slider;
}

void OpenSceneDatabase() {
    try {
        sceneWorkspace = NewWorkspace();
        auto db = sceneWorkspace->OpenDatabase(strWorkingCopyFile, false, false,
                                               document::DocumentConnectString());
        // Every edit commits; only File > Save needs to reach the disk.
        db->UseCommitLog();
        // The engine opens lazily: reading the tables proves the format.
        db->TableDefs().Refresh();
        Main().SceneObject()->SetDbsScene(db);
    } catch (const com::Error& e) {
        com::Raise(e.Number(), kSource, "Invalid File Format");
    }
}

void OpenScene() {
    Trapped([] {
        documents::DocumentWindow& w = Main();
        auto scene = com::New<scene::clsSceneDataBase>();
        scene->SetHost(&w);
        w.SceneObject() = scene;
        OpenSceneDatabase();
        LoadScene();
    });
}

void LoadScene() {
    Trapped([] {
        auto& scene = *Main().SceneObject();
        // The tree holds the groups of one scene: a reload starts from an
        // empty one.
        Main().ClearHierarchy();
        scene::HierarchyTree* tree = Main().HierarchyTree();
        LoadApplicationSettings();
        LoadSceneProperties();
        scene.LoadDBTextures();
        modProgress::StepProgress(false);
        bool groupScripts = true, lightScripts = true, cameraScripts = true, objectScripts = true;
        scene.LoadDBFrames(tree, groupScripts);
        modProgress::StepProgress(false);
        scene.LoadDBLights(tree, lightScripts);
        scene.LoadDBCameras(tree, cameraScripts);
        modProgress::StepProgress(false);
        scene.LoadDBMeshes(tree, objectScripts, Main().lngMode, true);
        scene.LoadDBSkeletal(tree);
        if (tree) scene::RestoreHierarchyOrder(scene, *tree);
        modProgress::StepProgress(false);
        modProgress::StepProgress(false);
    });
}

void CloseSceneDatabase() {
    Trapped([] {
        if (documents::DocumentWindow* w = documents::DocumentsWindow(); w && w->SceneObject()) {
            auto& scene = *w->SceneObject();
            if (auto db = scene.dbsScene()) db->Close();
            scene.SetDbsScene(nullptr);
        }
        if (sceneWorkspace) sceneWorkspace->Close();
        sceneWorkspace = nullptr;
    });
}

void CloseScene() {
    Trapped([] {
        CloseSceneDatabase();
        documents::DocumentWindow& w = Main();
        if (blnViewsHaveScene)
            for (auto* view : w.plexeView) view->HostedViewport().SetScene(nullptr);
        blnViewsHaveScene = false;
        w.ClearHierarchy();
        if (w.SceneObject()) w.SceneObject()->SetHost(nullptr);
        w.SceneObject() = nullptr;
    });
}

void LoadSceneProperties() {
    Trapped([] {
        auto& scene = *Main().SceneObject();
        if (!scene.dbsScene()) com::Raise(91, kSource, "Object variable not set");
        documents::ReadSceneProperties(*scene.dbsScene(), SceneProperties());
        TimeSlider() = documents::SliderFor(SceneProperties());
    });
}

void CreateClipboardDocument(const std::function<void(const std::string&, int32_t)>& make) {
    Trapped([&] {
        std::string error;
        const std::string path = win::CreateUniqueFile("~ZTRc", ".tmp", {}, &error);
        if (path.empty())
            com::Raise(75, kSource, "The clipboard document cannot be made: " + error);
        strClipboardDocument = path;
        if (make)
            make(path, document::filetype::Clipboard);
        else
            modDocumentCreation::CreateDocumentDatabase(path, document::filetype::Clipboard);
        clipboardDocument = com::New<scene::clsSceneDataBase>();
        clipboardWorkspace = NewWorkspace();
        clipboardDocument->SetDbsScene(clipboardWorkspace->OpenDatabase(path));
        bool scripts = false;
        clipboardDocument->LoadDBFrames(nullptr, scripts);
    });
}

void CloseClipboardDocument() {
    // Closing without a clipboard document (a start that failed before it)
    // is no error.
    if (clipboardDocument && clipboardDocument->dbsScene())
        com::ResumeNext([] { clipboardDocument->dbsScene()->Close(); });
    if (clipboardWorkspace) com::ResumeNext([] { clipboardWorkspace->Close(); });
    if (clipboardDocument) clipboardDocument->SetDbsScene(nullptr);
    clipboardWorkspace = nullptr;
    clipboardDocument = nullptr;
    if (!strClipboardDocument.empty()) win::DeleteFile(strClipboardDocument);
    strClipboardDocument.clear();
    modClipboard::DeleteClipboardDataBase();
}

scene::clsSceneDataBase* ClipboardDocument() {
    return clipboardDocument.Get();
}

void SetTextureLibraryFile(const std::string& file) {
    textureLibraryFile = file;
}

std::string FindTextureFile(const std::string& name, bool searchPathOnly) {
    return Trapped([&] {
        documents::DocumentWindow* w = documents::DocumentsWindow();
        return documents::FindTextureFile(
            name, {textureLibraryFile, w ? w->strSceneFileName() : std::string(),
                   win::ProgramFolder(), searchPathOnly});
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

}  // namespace modMain
