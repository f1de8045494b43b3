#include "zdocuments/modMainDocument.h"

#include "zdocuments/TextureLookup.h"
#include "zshell/frmMain.h"
#include "zshell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <win/Files.h>
#include <zdocument/DocumentServices.h>
#include <zdocument/modDocumentCreation.h>
#include <zscene/clsSceneDataBase.h>
#include <zui/modClipboard.h>
#include <zutil/ErrorTrap.h>
#include <zutil/modProgress.h>

namespace modMain {

bool blnViewsHaveScene = false;

namespace {

com::Ref<dao::Workspace> sceneWorkspace;
com::Ref<dao::Workspace> clipboardWorkspace;
com::Ref<zscene::clsSceneDataBase> clipboardDocument;
std::string textureLibraryFile;
std::function<void(const std::string&, const std::string&)> compactor;

template <class F>
decltype(auto) Trapped(F&& step) {
    return zutil::Trapped(kSource, std::forward<F>(step));
}

com::Ref<dao::Workspace> NewWorkspace() {
    return dao::DBEngine::CreateWorkspace("", "admin", "", dao::dbUseJet);
}

frmMain& Main() {
    frmMain* w = MainWindow();
    if (!w) com::Raise(91, kSource, "Object variable not set");
    return *w;
}

}  // namespace

zdocuments::SceneProperties& SceneProperties() {
    static zdocuments::SceneProperties properties;
    return properties;
}

zdocuments::TimeSlider& TimeSlider() {
    static zdocuments::TimeSlider slider;
    return slider;
}

void OpenSceneDatabase() {
    try {
        sceneWorkspace = NewWorkspace();
        auto db = sceneWorkspace->OpenDatabase(strWorkingCopyFile, false, false,
                                               zdocument::DocumentConnectString());
        // The engine opens lazily: reading the tables proves the format.
        db->TableDefs().Refresh();
        Main().SceneObject()->SetDbsScene(db);
    } catch (const com::Error& e) {
        com::Raise(e.Number(), kSource, "Invalid File Format");
    }
}

void OpenScene() {
    Trapped([] {
        frmMain& w = Main();
        auto scene = com::New<zscene::clsSceneDataBase>();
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
        zscene::HierarchyTree* tree = Main().HierarchyTree();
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
        Main().RefreshHierarchy();
        modProgress::StepProgress(false);
        modProgress::StepProgress(false);
    });
}

void CloseSceneDatabase() {
    Trapped([] {
        if (frmMain* w = MainWindow(); w && w->SceneObject()) {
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
        frmMain& w = Main();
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
        zdocuments::ReadSceneProperties(*scene.dbsScene(), SceneProperties());
        TimeSlider() = zdocuments::SliderFor(SceneProperties());
    });
}

void CreateClipboardDocument() {
    Trapped([] {
        std::string error;
        const std::string path = win::CreateUniqueFile("~ZTRc", ".tmp", {}, &error);
        if (path.empty())
            com::Raise(75, kSource, "The clipboard document cannot be made: " + error);
        strClipboardDocument = path;
        modDocumentCreation::CreateDocumentDatabase(path, zdocument::filetype::Clipboard);
        clipboardDocument = com::New<zscene::clsSceneDataBase>();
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

zscene::clsSceneDataBase* ClipboardDocument() {
    return clipboardDocument.Get();
}

void SetTextureLibraryFile(const std::string& file) {
    textureLibraryFile = file;
}

std::string FindTextureFile(const std::string& name) {
    return Trapped([&] {
        frmMain* w = MainWindow();
        return zdocuments::FindTextureFile(
            name,
            {textureLibraryFile, w ? w->strSceneFileName() : std::string(), win::ProgramFolder()});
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
