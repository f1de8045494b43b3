// Re-applying a mesh's layers: 10 layers of a point-moving plug-in from the
// source of a 10,000-face mesh in modelling mode, without and with stored
// snapshots, and animating playback of 2 layers on 20 objects of 5,000 faces.
// Prints one line per figure (the median of the runs, with the fastest and
// slowest) with its limit and exits 2 when one misses it; the document lives
// in a private temp folder.
#include "bench/BenchTiming.h"
#include "scene/LayerStore.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/HeadlessLayers.h>
#include <scene/HeadlessSceneHost.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace modDataBase;
using namespace scene::modDataBase;

using benchtiming::Spread;
using benchtiming::SpreadMs;

class Host : public scene::HeadlessLayers {
public:
    Host() : operations(BENCH_LAYERS_OPERATIONS) {}
    const scene::OperationPluginLoader& Operations() override { return operations; }
    scene::OperationPluginLoader operations;
};

class Shell : public scene::HeadlessSceneHost {
public:
    int32_t& mode = Clock().mode;
};

struct Scene {
    com::Ref<scene::clsSceneDataBase> scene;
    com::Ref<dao::Database> db;
    Shell shell;

    Scene(const fs::path& file) {
        modDocumentCreation::CreateDocumentDatabase(file.string(), 0);
        db = dao::DBEngine::OpenDatabase(file.string());
        scene = com::New<scene::clsSceneDataBase>(std::string(ZINTRA_BIN_DIR) + "/System");
        scene->SetDbsScene(db);
        scene->SetRmfScene(meshedit::SharedSceneGraph().CreateGroup(nullptr));
        scene->SetHost(&shell);
    }
    ~Scene() {
        scene = nullptr;
        db->Close();
    }

    // A mesh in group 1 with its source layer.
    com::Ref<ZintraSG::ZintraObject2> Mesh(int32_t id, int32_t latitude, int32_t longitude,
                                           RunContext& run) {
        if (!scene->colFrames().Contains("110")) {
            auto group = meshedit::SharedSceneGraph().CreateGroup(scene->rmfScene());
            group->SetAppData(110);
            scene->colFrames().Add(group, "110");
        }
        run.frame = scene->colFrames().Item("110")->rmfFrame;
        db->Execute(
            "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState, "
            "ActiveAnimatingState) VALUES (?, 'M', 1, 11, -1, 0)",
            {dao::Value(id)});
        auto mesh =
            modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), latitude, longitude);
        mesh->SetAppData(id * 100 + 11);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        record->lngFrameID = 1;
        scene->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
        NewLayer source;
        source.OperationName = "11";
        AddLayer(*scene, run, *mesh, 0, 0, source);
        return mesh;
    }
    void Layers(ZintraSG::ZintraObject2& mesh, const RunContext& run, const char* name, int count,
                int32_t mode) {
        NewLayer layer;
        layer.OperationName = name;
        layer.Class = ZintraSG::ZGXOperationDeform;
        layer.DataSingles = {0.01f};
        for (int i = 0; i < count; ++i) AddLayer(*scene, run, mesh, mode, 0, layer);
    }
};

int failed = 0;

// The median is held to the limit.
void Line(const char* what, const Spread& s, const char* unit, double limit, bool below) {
    const bool ok = benchstats::Within(below ? s.median < limit : s.median >= limit);
    failed += !ok;
    std::printf("%-60s %8.1f %s median, %.1f min, %.1f max (limit %s %.0f) %s\n", what, s.median,
                unit, s.min, s.max, below ? "<" : ">=", limit, ok ? "ok" : "OVER");
}

}  // namespace

int main() {
    fs::path dir = fs::temp_directory_path() / ("zlayers-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    Host host;
    scene::SetLayerHost(&host);
    // Never the random snapshot of new layers.
    win::SetClock(std::make_shared<win::testing::FakeClock>(0));
    {
        Scene s(dir / "modelling.ztr");
        RunContext run;
        auto mesh = s.Mesh(1, 101, 100, run);
        std::printf("mesh: %d faces\n", mesh->GetFaceCount());
        s.Layers(*mesh, run, "PointMove", 10, 0);
        const Spread plain =
            SpreadMs(5, [&] { ReapplyLayers(*s.scene, run, 0, 0, *mesh, 10, false, false, true); });
        Line("modelling, 10 layers from the source, 10,000 faces", plain, "ms", 250, true);

        auto kept = s.Mesh(2, 101, 100, run);
        s.Layers(*kept, run, "PointMoveKeep", 10, 0);
        const Spread stored = SpreadMs(5, [&] {
            ClearLayerSnapshotsFrom(*s.scene, 0, *kept, 1);
            ReapplyLayers(*s.scene, run, 0, 0, *kept, 10, false, false, true);
        });
        Line("modelling, 10 layers each storing its snapshot, 10,000 faces", stored, "ms", 1000,
             true);
    }
    {
        Scene s(dir / "animating.ztr");
        RunContext run;
        std::vector<com::Ref<ZintraSG::ZintraObject2>> meshes;
        for (int32_t id = 1; id <= 20; ++id) {
            auto mesh = s.Mesh(id, 51, 100, run);
            auto copy = meshedit::SharedSceneGraph().CreateObject();
            copy->AddObject(mesh);
            s.scene->colMeshBuilders().Item(std::to_string(id * 100 + 11))->rmmbAnimationSource =
                copy;
            s.Layers(*mesh, run, "PointMove", 2, 1);
            meshes.push_back(mesh);
        }
        std::printf("objects: 20 x %d faces\n", meshes[0]->GetFaceCount());
        s.shell.mode = 1;
        const int frames = 30;
        float time = 0;
        const Spread ms = SpreadMs(3, [&] {
            for (int f = 0; f < frames; ++f, time += 0.1f)
                for (auto& mesh : meshes)
                    ReapplyLayers(*s.scene, run, 1, time, *mesh, 2, false, false, true);
        });
        // Frames per second: the slowest run gives the fewest.
        const Spread rate{1000.0 * frames / ms.median, 1000.0 * frames / ms.max,
                          1000.0 * frames / ms.min};
        Line("animating, 2 layers on 20 objects of 5,000 faces", rate, "frames/s", 30, false);
    }
    scene::SetLayerHost(nullptr);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return failed ? 2 : 0;
}
