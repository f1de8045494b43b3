// Whole-scene work on the open scene of the main window: RebuildAllMeshVisuals
// of 200 objects holding 200,000 faces (display built again and in full),
// plain and with one smoothing level on every object (the display then holds
// four times the faces).
// Offscreen, with fresh settings.
//
// Then Compact All of 100 cubes with 10 layers each (the source and nine
// stored shifts), through the operations panel's per-object compaction that
// the program installs; a build without it says so.
//
//   formats_bench [RUNS]  prints each run in ms and the medians
#include <com/testing/TempDir.h>
#include <documents/Compaction.h>
#include <documents/DocumentSession.h>
#include <documents/SceneMeshes.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/LayerStore.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <shell/DocumentLoading.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kObjects = 200, kLatitude = 26, kLongitude = 40;  // 1,000 faces each

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr int32_t kCompactObjects = 100, kCompactLayers = 10;

// A new scene of 100 cubes, each in its group with its source layer and
// nine stored shifts.
void FillLayeredScene(frmMain& w) {
    w.Loading().LoadSceneDocument("New", true);
    auto& scene = *w.Scene();
    scene.dbsScene()->BeginTrans();
    for (int32_t i = 0; i < kCompactObjects; ++i) {
        auto cube = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 2);
        scene::clsSceneDataBase::Placement placement;
        placement.position = {float(i % 10) * 3, 0, float(i / 10) * 3};
        scene::clsSceneDataBase::MeshSource source;
        source.kind = 9;
        source.r = 2;
        scene.AddImportedGroup(w.HierarchyTree(), scene.rmfScene(), 0, cube, placement, "Cube",
                               source, false);
        auto group = scene.colFrames().Item(std::to_string(scene.lngAddedFrameCode))->rmfFrame;
        auto run = scene::modDataBase::SceneRunContext(scene, w.HierarchyTree(), group);
        for (int32_t l = 1; l < kCompactLayers; ++l) {
            cube->Translate(0.1f, 0, 0);
            scene::modDataBase::NewLayer layer;
            layer.OperationName = "SysShift";
            layer.Version = 100;
            layer.Class = ZintraSG::ZGXOperationCompact;
            scene::modDataBase::AddLayer(scene, run, *cube, 0, 0, layer);
        }
    }
    scene.dbsScene()->CommitTrans();
}

int32_t LayerRows(frmMain& w) {
    auto rs = w.Scene()->dbsScene()->OpenRecordset("SELECT COUNT(*) FROM State WHERE Mode = 0");
    const int32_t n = rs->Fields(0)->GetValue().AsLong();
    rs->Close();
    return n;
}

void CompactAll(frmMain& w, int runs) {
    if (!documents::MeshBuilderCompaction().CompactMeshBuilder) {
        std::printf("Compact All: the operations panel's compaction is not in this build\n");
        return;
    }
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        FillLayeredScene(w);
        const int32_t before = LayerRows(w);
        const auto start = std::chrono::steady_clock::now();
        documents::FileCompactAll(w);  // the question answers Yes
        times.push_back(Ms(start));
        std::printf("run %d: Compact All %.1f ms, layers %d -> %d\n", run + 1, times.back(), before,
                    LayerRows(w));
    }
    const double c = Median(times);
    std::printf("Compact All of %d objects with %d layers median %.1f ms (limit < 3000) %s\n",
                kCompactObjects, kCompactLayers, c, c < 3000 ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    com::testing::TempDir dir("zintra-formats-bench");
    setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    QApplication app(argc, argv);
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "601ValidSystem", "1");
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TipOfTheDay", "0");
    win::SetPromptService(std::make_shared<win::NonInteractivePromptService>());
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    if (!modMain::Main("")) return 1;
    frmMain& w = *modMain::MainWindow();

    // The objects go straight into the scene's collection: the helpers walk
    // that and nothing else.
    int32_t faces = 0;
    for (int32_t i = 0; i < kObjects; ++i) {
        auto mesh =
            modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), kLatitude, kLongitude);
        mesh->SetAppData((100 + i) * 100 + 11);
        w.Scene()->rmfScene()->AddObject(mesh);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        w.Scene()->colMeshBuilders().Add(std::to_string((100 + i) * 100 + 11), record);
        faces += mesh->GetFaceCount();
    }
    std::printf("%d objects, %d faces\n", kObjects, faces);

    std::vector<double> partial, full;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        w.Documents().RebuildAllMeshVisuals(false);
        partial.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        w.Documents().RebuildAllMeshVisuals(true);
        full.push_back(Ms(start));
        std::printf("run %d: rebuild %.1f ms, full rebuild %.1f ms\n", run + 1, partial.back(),
                    full.back());
    }
    const double p = Median(partial), f = Median(full);
    std::printf("RebuildAllMeshVisuals(False) median %.1f ms (limit < 300) %s\n", p,
                p < 300 ? "ok" : "OVER");
    std::printf("RebuildAllMeshVisuals(True) median %.1f ms\n", f);

    for (const auto& [key, item] : w.Scene()->colMeshBuilders())
        item->rmmbMeshBuilder->SetSmoothingLevel(1);
    w.Documents().RebuildAllMeshVisuals(true);
    std::vector<double> smoothed, smoothedFull;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        w.Documents().RebuildAllMeshVisuals(false);
        smoothed.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        w.Documents().RebuildAllMeshVisuals(true);
        smoothedFull.push_back(Ms(start));
        std::printf("run %d: smoothed rebuild %.1f ms, full %.1f ms\n", run + 1, smoothed.back(),
                    smoothedFull.back());
    }
    std::printf("RebuildAllMeshVisuals(True), smoothing level 1, median %.1f ms\n",
                Median(smoothedFull));
    const double s = Median(smoothed);
    std::printf(
        "RebuildAllMeshVisuals(False), smoothing level 1, median %.1f ms (limit < 300) %s\n", s,
        s < 300 ? "ok" : "OVER");
    CompactAll(w, runs);
    w.Documents().SetChanged(false);
    w.close();
    delete &w;
    return 0;
}
