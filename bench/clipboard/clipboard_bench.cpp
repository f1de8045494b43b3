// Copying a hierarchy of 100 objects (10 groups of 10), each with 10 layers
// and their stored snapshots, into a second scene document, and pasting the
// same hierarchy from the clipboard database. Prints one line per figure with
// its limit; the documents live in a private temp folder.
#include "clipboard/modClipboard.h"
#include "clipboard/testing/PlainClipboardHost.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/HeadlessLayers.h>
#include <scene/LayerStore.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <win/Clock.h>
#include <win/Files.h>
#include <win/testing/FakeClock.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace modDataBase;
using namespace scene::modDataBase;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class LayerHost : public scene::HeadlessLayers {
public:
    LayerHost() : operations(BENCH_LAYERS_OPERATIONS) {}
    const scene::OperationPluginLoader& Operations() override { return operations; }
    scene::OperationPluginLoader operations;
};

struct Document {
    com::Ref<scene::clsSceneDataBase> scene;
    com::Ref<dao::Database> db;

    explicit Document(const fs::path& file) {
        modDocumentCreation::CreateDocumentDatabase(file.string(), 0);
        db = dao::DBEngine::OpenDatabase(file.string());
        scene = com::New<scene::clsSceneDataBase>();
        scene->SetDbsScene(db);
        bool scripts = false;
        scene->LoadDBFrames(nullptr, scripts);
        scene->LoadDBLights(nullptr, scripts);
        scene->LoadDBCameras(nullptr, scripts);
    }
    ~Document() {
        scene = nullptr;
        db->Close();
    }
    com::Ref<ZintraSG::ZintraGroup2> Root() { return scene->colFrames().Item(1)->rmfFrame; }
    com::Ref<ZintraSG::ZintraGroup2> NewGroup(const com::Ref<ZintraSG::ZintraGroup2>& parent) {
        auto group = meshedit::SharedSceneGraph().CreateGroup(parent);
        scene->prmfAddDBFrame(nullptr, group, parent, 1, 0, 0, "Group", 0);
        return group;
    }
    // An object of 10 layers, each storing its snapshot.
    void Object(int32_t id, const com::Ref<ZintraSG::ZintraGroup2>& group) {
        const int32_t frameID = group->GetAppData() / 100;
        db->Execute(
            "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState, "
            "ActiveAnimatingState) VALUES (?, 'M', ?, 11, -1, 0)",
            {dao::Value(id), dao::Value(frameID)});
        auto mesh = modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), 12, 12);
        mesh->SetAppData(id * 100 + 11);
        group->AddObject(mesh);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        record->lngFrameID = frameID;
        scene->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
        RunContext run = SceneRunContext(*scene, nullptr, group);
        NewLayer source;
        source.OperationName = "11";
        AddLayer(*scene, run, *mesh, 0, 0, source);
        NewLayer layer;
        layer.OperationName = "PointMoveKeep";
        layer.Class = ZintraSG::ZGXOperationDeform;
        layer.DataSingles = {0.01f};
        for (int i = 0; i < 9; ++i) AddLayer(*scene, run, *mesh, 0, 0, layer);
    }
};

// Copies and pastes whole hierarchies.
class Host : public modClipboard::testing::PlainClipboardHost {
public:
    int32_t AlternateSelectionMode() override { return 2; }
};

void Line(const char* what, double value, double limit) {
    std::printf("%-64s %9.1f ms (limit < %.0f) %s\n", what, value, limit,
                value < limit ? "ok" : "OVER");
}

int32_t Count(dao::Database& db, const std::string& table) {
    auto rs = db.OpenRecordset("SELECT COUNT(*) AS N FROM " + table);
    const int32_t n = rs->Collect("N").AsLong();
    rs->Close();
    return n;
}

}  // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("zclipboard-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SetTempFolder(dir.string());
    LayerHost layers;
    scene::SetLayerHost(&layers);
    win::SetClock(std::make_shared<win::testing::FakeClock>(0));
    {
        Document source(dir / "source.ztr");
        auto top = source.NewGroup(source.Root());
        int32_t id = 1;
        for (int g = 0; g < 10; ++g) {
            auto group = source.NewGroup(top);
            for (int k = 0; k < 10; ++k) source.Object(id++, group);
        }
        std::printf("source: %d objects, %d layers, %d snapshots\n", Count(*source.db, "Mesh"),
                    Count(*source.db, "State"), Count(*source.db, "StateTemporal"));

        Document target(dir / "target.ztr");
        bool scripts = false;
        auto start = std::chrono::steady_clock::now();
        source.scene->CopyHierarchyTo(*target.scene, target.Root(), top, false, 0, nullptr, scripts,
                                      2);
        Line("copy of 100 objects of 10 layers into another document",
             Ms(std::chrono::steady_clock::now() - start), 1000);
        std::printf("target: %d objects (%d loaded), %d snapshots\n", Count(*target.db, "Mesh"),
                    target.scene->colMeshBuilders().Count(), Count(*target.db, "StateTemporal"));

        Host host;
        host.scene = source.scene.Get();
        const std::string file = (dir / "~ZTRcb-bench.tmp").string();
        modClipboard::WriteClipboardDataBase(host, file, nullptr, top, 2);
        Document pasted(dir / "pasted.ztr");
        host.scene = pasted.scene.Get();
        start = std::chrono::steady_clock::now();
        modClipboard::PasteClipboardDataBase(host, file, pasted.Root(), 1);
        Line("paste of that clipboard database", Ms(std::chrono::steady_clock::now() - start),
             1000);
        std::printf("pasted: %d objects (%d loaded)\n", Count(*pasted.db, "Mesh"),
                    pasted.scene->colMeshBuilders().Count());
    }
    scene::SetLayerHost(nullptr);
    fs::remove_all(dir);
}
