// The main window's scene procedures on a scene of 50 objects, offscreen:
// the component commands' enabling with a palette of 40 plug-ins, the
// nearest object over about 200,000 points, and the scene at the current
// time in animation with 20 objects of 5,000 faces carrying two animating
// layers each. Prints the machine's load and one line per figure (median
// [min .. max] of five runs, CPU beside wall) with its limit; settings and
// documents live in a private temp folder.
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/testing/TempDir.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <modes/OperationPalette.h>
#include <scene/HeadlessLayers.h>
#include <scene/LayerHost.h>
#include <scene/LayerStore.h>
#include <scene/OperationPluginLoader.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <shell/testing/frmMainAccess.h>
#include <win/Clock.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/FakeClock.h>
#include <win/testing/ScriptedPrompt.h>
#include "bench/BenchTiming.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace modDataBase;
using namespace scene::modDataBase;

// The runs' median [min .. max] and CPU median: seconds times `scale`, or for a
// rate `scale` over the seconds; the median is checked against the limit.
void Line(const char* what, const benchstats::Runs& r, double scale, bool rate, const char* unit,
          double limit, bool below) {
    auto of = [&](double seconds) { return rate ? scale / seconds : seconds * scale; };
    const benchstats::Spread wall = r.Wall(), cpu = r.Cpu();
    const double value = of(wall.median);
    const bool ok = r.Ok() && benchstats::Within(below ? value < limit : value >= limit);
    std::printf("%-64s %9.2f [%.2f .. %.2f] %s  cpu %.2f (limit %s %.0f) %s\n", what, value,
                of(rate ? wall.max : wall.min), of(rate ? wall.min : wall.max), unit,
                of(cpu.median), below ? "<" : ">=", limit, ok ? "ok" : "OVER");
}

class Layers : public scene::HeadlessLayers {
public:
    explicit Layers(const scene::OperationPluginLoader& ops) : ops_(ops) {}
    const scene::OperationPluginLoader& Operations() override { return ops_; }

private:
    const scene::OperationPluginLoader& ops_;
};

class Palette : public modes::OperationPalette {
public:
    std::vector<std::string> tags;
    std::vector<bool> enabled;
    int32_t ButtonCount() override { return static_cast<int32_t>(tags.size()); }
    std::string ButtonTag(int32_t i) override { return tags[size_t(i)]; }
    void SetButtonEnabled(int32_t i, bool on) override { enabled[size_t(i)] = on; }
    void LoadObjectLayers(int32_t, bool) override {}
    void SizeLayerColumns() override {}
};

// An object of a sphere in a new group at (x, 0, 0) with its source layer.
com::Ref<scene::clsMeshBuilder> AddObject(scene::clsSceneDataBase& scene, int32_t id, float x,
                                          int32_t latitude, int32_t longitude) {
    auto group = modMain::MainWindow()->SceneGraph().CreateGroup(scene.rmfScene());
    scene.prmfAddDBFrame(nullptr, group, scene.rmfScene(), x, 0, 0, "Group", 0);
    const int32_t frameID = group->GetAppData() / 100;
    scene.dbsScene()->Execute(
        "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState, "
        "ActiveAnimatingState) VALUES (?, 'M', ?, 11, -1, 0)",
        {dao::Value(id), dao::Value(frameID)});
    auto mesh =
        modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), latitude, longitude);
    mesh->SetAppData(id * 100 + 11);
    group->AddObject(mesh);
    auto record = com::New<scene::clsMeshBuilder>();
    record->rmmbMeshBuilder = mesh;
    record->lngFrameID = frameID;
    scene.colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
    RunContext run = SceneRunContext(scene, nullptr, group);
    NewLayer source;
    source.OperationName = "11";
    AddLayer(scene, run, *mesh, 0, 0, source);
    return record;
}

}  // namespace

int main(int argc, char** argv) {
    benchstats::PrintLoad();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    com::testing::TempDir dir("modes-bench");
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    auto previousPrompts =
        win::SetPromptService(std::make_shared<win::testing::ScriptedPromptService>());
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    QApplication app(argc, argv);
    if (!modMain::Main("")) return 1;
    frmMain& w = *modMain::MainWindow();
    scene::clsSceneDataBase& scene = *w.Scene();
    scene::OperationPluginLoader operations(BENCH_MODES_OPERATIONS);
    Layers layers(operations);
    scene::LayerHost* previousLayers = scene::SetLayerHost(&layers);
    win::SetClock(std::make_shared<win::testing::FakeClock>(0));
    {
        // 20 objects of 5,000 faces with two animating layers; 30 plain ones.
        std::vector<com::Ref<scene::clsMeshBuilder>> objects;
        for (int32_t id = 1; id <= 50; ++id) {
            const bool animated = id <= 20;
            auto record = animated ? AddObject(scene, id, float(id), 51, 100)
                                   : AddObject(scene, id, float(id), 31, 120);
            if (animated) {
                record->rmmbAnimationSource = meshedit::SharedSceneGraph().CreateObject();
                record->rmmbAnimationSource->AddObject(record->rmmbMeshBuilder);
                RunContext run =
                    SceneRunContext(scene, nullptr,
                                    scene.colFrames()
                                        .Item(std::to_string(record->lngFrameID * 100 + 10))
                                        ->rmfFrame);
                NewLayer layer;
                layer.OperationName = "Bench1";
                layer.Class = ZintraSG::ZGXOperationDeform;
                layer.DataSingles = {0.01f};
                for (int i = 0; i < 2; ++i)
                    AddLayer(scene, run, *record->rmmbMeshBuilder, 1, 0, layer);
                scene.dbsScene()->Execute("UPDATE Mesh SET ActiveAnimatingState = 2 WHERE ID = ?",
                                          {dao::Value(id)});
            }
            objects.push_back(record);
        }
        int64_t points = 0;
        for (auto& o : objects) points += o->rmmbMeshBuilder->GetPointCount();

        // The enabling of a selection change: the Select tool, an object.
        Palette palette;
        for (int i = 1; i <= 40; ++i) palette.tags.push_back("4Bench" + std::to_string(i));
        palette.enabled.assign(40, false);
        Internals(w).Components().SetOperationPalette(&palette, &operations);
        w.SetstrCurrentEditTool("Select");
        w.lngMode = 0;
        w.Selection().SetActiveFrame(
            scene.colFrames().Item(std::to_string(objects[0]->lngFrameID * 100 + 10))->rmfFrame);
        w.Selection().SetActiveMeshBuilder(objects[0]->rmmbMeshBuilder);
        const int calls = 200;
        const benchstats::Runs enabling = benchtiming::Timed(5, [&] {
            for (int i = 0; i < calls; ++i) w.EnableComponentCommands(true);
        });
        int on = 0;
        for (bool b : palette.enabled) on += b;
        std::printf("palette: %d of %zu buttons enabled\n", on, palette.tags.size());
        Line("component commands of a selection change, 40 plug-ins", enabling, 1000.0 / calls,
             false, "ms", 5, true);
        Internals(w).Components().SetOperationPalette(nullptr, nullptr);

        int32_t found = 0;
        const benchstats::Runs nearest = benchtiming::Timed(5, [&] {
            found = Internals(w).Components().FindNearestObject(scene, {25.3f, 0.2f, -0.4f});
        });
        std::printf("nearest object %d among %lld points\n", found, static_cast<long long>(points));
        Line("nearest object over every point of the scene", nearest, 1000, false, "ms", 50, true);

        w.lngMode = 1;
        for (auto& o : objects) o->LoadLayerList(scene, 1);
        int layered = 0;
        for (auto& o : objects) layered += o->lngActiveState() != 0;
        std::printf("animating: %d objects with an active layer, %d faces each\n", layered,
                    objects[0]->rmmbMeshBuilder->GetFaceCount());
        const int frames = 30;
        const benchstats::Runs played = benchtiming::Timed(5, [&] {
            for (int f = 0; f < frames; ++f) w.ApplyAnimationAtTime(false, false);
        });
        Line("scene at the time, 50 objects, 20 of two animating layers", played, frames, true,
             "frames/s", 25, false);
        w.lngMode = 0;
    }
    scene::SetLayerHost(previousLayers);
    w.close();
    delete &w;
    win::SetPromptService(previousPrompts);
    win::SetSettingsRoot({});
    return 0;
}
