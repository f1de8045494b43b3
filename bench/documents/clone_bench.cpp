// Object Clone of one object of about 5,000 faces into 50 copies, as the
// button runs it in the main window (offscreen, fresh settings); each run
// is taken back with Undo before the next.
//
//   clone_bench [RUNS]  prints each run in ms and the median
#include "BenchProgram.h"

#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDataBase.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <program/ApplicationSettings.h>
#include <scene/MeshSnapshots.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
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

constexpr int32_t kCopies = 50, kLatitude = 51, kLongitude = 100;

// Group 7 under the root holding one sphere whose source layer keeps its
// geometry.
void MakeDocument(const std::string& path) {
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute(
        "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
        "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
        "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
        "RotationTheta, AnimationStyle) VALUES (7, 'Ball', 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, "
        "0, 0, 1)");
    db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Sphere', 7)");
    auto scene = benchdocs::LoadScene(db);
    auto sphere =
        modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), kLatitude, kLongitude);
    auto rs = db->OpenRecordset(
        "SELECT * FROM StateTemporal WHERE StateID IN (SELECT ID FROM State WHERE Mode = 0 AND "
        "OrderID = 0)",
        dao::dbOpenDynaset);
    rs->Edit();
    modDataBase::PutMeshGeometry(scene::SnapshotOf(*sphere), *rs);
    rs->Update();
    rs->Close();
    scene = nullptr;
    db->Close();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    com::testing::TempDir dir("zintra-clone-bench");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    benchdocs::PrepareSettings(dir);

    const std::string file = dir.file("Ball.ZTR");
    MakeDocument(file);
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    if (!modMain::Main(file)) return 1;
    frmMain& w = *modMain::MainWindow();
    auto& scene = *w.Scene();
    auto item = scene.colMeshBuilders().Item(1);
    const int32_t faces = item->rmmbMeshBuilder->GetFaceCount();
    auto& settings = program::ApplicationSettings();
    settings.DuplicateNumber = kCopies;

    std::vector<double> times;
    int32_t objects = 0;
    for (int run = 0; run < runs; ++run) {
        w.SelectObject(scene.colFrames().Item(scene::KeyOf(710))->rmfFrame,
                       scene.colMeshBuilders().Item(1)->rmmbMeshBuilder);
        const int32_t renders = w.RenderCount();
        const auto start = std::chrono::steady_clock::now();
        w.Commands().Run("Component.Duplicate");
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        objects = scene.colMeshBuilders().Count();
        std::printf("run %d: %.1f ms, %d objects, %d renders\n", run + 1, times.back(), objects,
                    w.RenderCount() - renders);
        w.Commands().Run("Edit.Undo");
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf(
        "clone of a %d-face object into %d copies (%d objects after) median %.1f ms "
        "(limit < 2000) %s\n",
        faces, kCopies, objects, median, median < 2000 ? "ok" : "OVER");
    w.Documents().SetChanged(false);
    w.close();
    delete &w;
    return 0;
}
