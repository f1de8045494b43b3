// Whole-scene work on the open scene of the main window: RebuildAllMeshVisuals
// of 200 objects holding 200,000 faces (display built again and in full),
// plain and with one smoothing level on every object (the display then holds
// four times the faces).
// Offscreen, with fresh settings.
//
//   formats_bench [RUNS]  prints each run in ms and the medians
#include <GeometryTrap.h>
#include <com/testing/TempDir.h>
#include <modPrimitiveCreation.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <zdocuments/SceneMeshes.h>
#include <zscene/clsMeshBuilder.h>
#include <zscene/clsSceneDataBase.h>
#include <zshell/frmMain.h>
#include <zshell/modMain.h>
#include <zutil/AppSettings.h>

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
    win::SaveSetting(zutil::kSettingsApp, zutil::kSectionApplication, "601ValidSystem", "1");
    win::SaveSetting(zutil::kSettingsApp, zutil::kSectionApplication, "TipOfTheDay", "0");
    win::SetPromptService(std::make_shared<win::NonInteractivePromptService>());
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    if (!modMain::Main("")) return 1;
    frmMain& w = *modMain::MainWindow();

    // The objects go straight into the scene's collection: the helpers walk
    // that and nothing else.
    int32_t faces = 0;
    for (int32_t i = 0; i < kObjects; ++i) {
        auto mesh =
            modPrimitiveCreation::CreateSphere(geometry::SharedSceneGraph(), kLatitude, kLongitude);
        mesh->SetAppData((100 + i) * 100 + 11);
        w.Scene()->rmfScene()->AddObject(mesh);
        auto record = com::New<zscene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        w.Scene()->colMeshBuilders().Add(std::to_string((100 + i) * 100 + 11), record);
        faces += mesh->GetFaceCount();
    }
    std::printf("%d objects, %d faces\n", kObjects, faces);

    std::vector<double> partial, full;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        modMain::RebuildAllMeshVisuals(false);
        partial.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        modMain::RebuildAllMeshVisuals(true);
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
    modMain::RebuildAllMeshVisuals(true);
    std::vector<double> smoothed, smoothedFull;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        modMain::RebuildAllMeshVisuals(false);
        smoothed.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        modMain::RebuildAllMeshVisuals(true);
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
    w.SetblnSceneChanged(false);
    w.close();
    delete &w;
    return 0;
}
