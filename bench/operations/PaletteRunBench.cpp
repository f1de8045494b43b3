// A palette operation end to end, offscreen: a point-moving plug-in run on a
// 10,000-face object through the operations panel's button, its layer
// written to the scene document, every object's displayed form built again
// and the five edit views rendered (1280 x 800; the run's renders are drawn
// together, once), as the program's run does.
//
//   palette_run_bench [RUNS]      prints the median of the runs in ms
#include "bench/BenchMeshes.h"
#include "bench/BenchScenes.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <editviews/frmViewMulti.h>
#include <meshedit/GeometryTrap.h>
#include <operations/frmOperations.h>
#include <scene/LayerHost.h>
#include <scene/LayerStore.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class ViewHost : public ZintraEditport::EmptyEditportHost {
public:
    ZintraEditport::EditSelectionState* SelectionState() override { return &state; }
    std::optional<bool> Fill() override { return true; }
    ZintraEditport::EditSelectionState state;
};

class LayerHost : public scene::EmptyLayerHost {
public:
    LayerHost() : operations(BENCH_OPERATIONS_FOLDER) {}
    const scene::OperationPluginLoader& Operations() override { return operations; }
    scene::OperationPluginLoader operations;
};

// The main window's part: the active object and the views.
class PanelHost : public operations::EmptyOperationsPanelHost {
public:
    scene::clsSceneDataBase* Scene() override { return scene; }
    const scene::OperationPluginLoader& Operations() override { return layers->operations; }
    operations::ObjectRef ActiveMeshBuilder() override { return mesh; }
    operations::GroupRef ActiveFrame() override { return frame; }
    void SelectObject(const operations::GroupRef& g, const operations::ObjectRef& m) override {
        frame = g;
        mesh = m;
    }
    // As the main window does: a render asked for inside a batch waits for
    // its end.
    void RenderViews(bool) override { Render(); }
    void ApplyDisplayMode(bool render) override {
        if (render) Render();
    }
    // As the program does: every object's displayed form built again.
    void RebuildAllMeshVisuals(bool full) override {
        auto& meshes = scene->colMeshBuilders();
        for (int32_t i = 1; i <= meshes.Count(); ++i)
            if (const auto& m = meshes.Item(i)->rmmbMeshBuilder) m->BuildVisual({}, 0, full);
    }
    void BeginRenderBatch() override { ++batch; }
    void EndRenderBatch() override {
        if (--batch == 0 && pending) {
            pending = false;
            Render();
        }
    }
    void Render() {
        if (batch > 0) {
            pending = true;
            return;
        }
        for (int v = 0; v < frmViewMulti::kViewCount; ++v) window->plexeView(v).RenderScene();
        ++renders;
    }
    int batch = 0;
    bool pending = false;
    scene::clsSceneDataBase* scene = nullptr;
    LayerHost* layers = nullptr;
    frmViewMulti* window = nullptr;
    operations::ObjectRef mesh;
    operations::GroupRef frame;
    int renders = 0;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    com::testing::TempDir dir("zintra-operations-bench");
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    LayerHost layers;
    scene::SetLayerHost(&layers);

    const std::string path = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute(
        "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState) VALUES (1, "
        "'Grid', 1, 14, -1)");
    auto scene = benchscenes::LoadScene(db);
    auto& sg = meshedit::SharedSceneGraph();

    PanelHost host;
    host.scene = scene.Get();
    host.layers = &layers;
    host.mesh = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    host.frame = scene->colFrames().Item("110")->rmfFrame;
    host.mesh->AddObject(benchmesh::Grid(sg, 100));
    host.mesh->BuildVisual({}, 0, true);
    modDataBase::NewLayer source;
    source.OperationName = "14";
    source.Version = 1;
    modDataBase::AddLayer(*scene, modDataBase::SceneRunContext(*scene, nullptr, host.frame),
                          *host.mesh, 0, 0, source);

    ViewHost viewHost;
    frmViewMulti window(viewHost);
    window.SetSceneSource([&] { return scene.Get(); });
    window.resize(1280, 800);
    window.show();
    for (int v = 0; v < frmViewMulti::kViewCount; ++v)
        window.plexeView(v).HostedViewport().SetScene(scene->rmfScene());
    window.InitializeFormat(5);
    host.window = &window;

    frmOperations panel(host);
    panel.Form_Load();
    const auto tags = panel.PaletteTags();
    if (tags.size() != 1 || tags[0] != "4PointMove") {
        std::fprintf(stderr, "the bench plug-in is not on the palette\n");
        return 1;
    }

    ZintraSG::ZGXVector before{}, after{};
    host.mesh->GetPoint(0, before);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        panel.RunOperation(0);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    host.mesh->GetPoint(0, after);
    const int32_t layerRows = [&] {
        auto rs = db->OpenRecordset(
            "SELECT COUNT(*) FROM State WHERE MeshID = 1 AND Source = 'PointMove'");
        const int32_t n = rs->Fields().Item(0)->GetValue().AsLong();
        rs->Close();
        return n;
    }();
    if (after.x != before.x + runs || layerRows != runs) {
        std::fprintf(stderr,
                     "the runs did not all move the points and write their layers: "
                     "%g -> %g, %d layers\n",
                     before.x, after.x, layerRows);
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    const int rendersPerRun = host.renders / runs;
    // The views alone, nothing changed since their last render.
    std::vector<double> still;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        host.Render();
        still.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(still.begin(), still.end());
    std::printf("object: %d faces, %d points; %d runs, %d render(s) of the five views each run\n",
                host.mesh->GetFaceCount(), host.mesh->GetPointCount(), runs, rendersPerRun);
    std::printf(
        "palette operation, plug-in run, layer written, views rendered: %.2f ms "
        "(median), %.2f ms (slowest)\n",
        ms[ms.size() / 2], ms.back());
    std::printf("the five views rendered again, nothing changed: %.2f ms (median)\n",
                still[still.size() / 2]);
    window.close();
    scene::SetLayerHost(nullptr);
    scene = nullptr;
    db->Close();
    return 0;
}
