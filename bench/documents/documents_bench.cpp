// Open and save of a scene document of 200 objects holding 100,000 faces:
// open is LoadSceneDocument until the edit views hold the scene, save is
// SaveScene of a changed scene (purges, compaction beside the file, the
// working copy reopened). Offscreen, with fresh settings.
//
// The first open of a started program is timed apart: each run is a new
// process opening a copy of the document it did not write, as a user's
// double-click does; the later opens run in the warm process.
//
//   documents_bench [RUNS [COPY]]  prints each run in ms and the medians; the
//                                  saved document is copied to COPY
#include "BenchProgram.h"
#include "bench/BenchTiming.h"

#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDataBase.h>
#include <document/modDocumentCreation.h>
#include <documents/FileMenu.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/MeshSnapshots.h>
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
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kObjects = 200, kLatitude = 21, kLongitude = 25;  // 500 faces each

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// Groups 7 .. 206 under the root, each with one sphere whose source layer
// holds its geometry.
void MakeDocument(const std::string& path) {
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->BeginTrans();
    for (int32_t i = 0; i < kObjects; ++i) {
        db->Execute(
            "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
            "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
            "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
            "RotationTheta, AnimationStyle) VALUES (?, 'Group', 1, ?, 0, 0, 0, 0, 1, 0, 1, 0, 0, "
            "1, 0, 0, 1)",
            {dao::Value(7 + i), dao::Value(i % 20)});
        db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (?, 'Sphere', ?)",
                    {dao::Value(1 + i), dao::Value(7 + i)});
    }
    db->CommitTrans();
    auto scene = benchdocs::LoadScene(db);
    auto sphere =
        modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), kLatitude, kLongitude);
    const auto snapshot = scene::SnapshotOf(*sphere);
    db->BeginTrans();
    auto rs = db->OpenRecordset(
        "SELECT * FROM StateTemporal WHERE StateID IN (SELECT ID FROM State WHERE Mode = 0 AND "
        "OrderID = 0)",
        dao::dbOpenDynaset);
    for (; !rs->Eof(); rs->MoveNext()) {
        rs->Edit();
        modDataBase::PutMeshGeometry(snapshot, *rs);
        rs->Update();
    }
    rs->Close();
    db->CommitTrans();
    scene = nullptr;
    db->Close();
}

// Prints the median, fastest and slowest run; true when the median is
// within the limit.
bool Report(const char* what, const std::vector<double>& v, double limit) {
    const benchtiming::Spread t = benchtiming::SpreadOf(v);
    std::printf("%s median %.1f ms (min %.1f, max %.1f; limit < %.0f) %s\n", what, t.median, t.min,
                t.max, limit, t.median < limit ? "ok" : "OVER");
    return benchstats::Within(t.median < limit);
}

constexpr const char* kColdOpen = "--cold-open";

// In a fresh process: the program started, then the one open of `file`
// timed; prints the milliseconds.
int ColdOpen(int argc, char** argv, const std::string& file) {
    com::testing::TempDir dir("zintra-documents-bench-cold");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    benchdocs::PrepareSettings(dir);
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    if (!modMain::Main("")) return 1;
    frmMain& w = *modMain::MainWindow();
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "RecoveryFile", "");
    const auto start = std::chrono::steady_clock::now();
    w.Documents().SetFileName(file);
    w.Loading().LoadSceneDocument("Open", true);
    const double ms = Ms(start);
    if (w.Scene()->colMeshBuilders().Count() != kObjects) return 1;
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    w.Documents().SetChanged(false);
    w.close();
    delete &w;
    return 0;
}

// Runs of ColdOpen in child processes, each on its own copy of `file`.
std::vector<double> ColdOpens(const char* self, const std::string& file,
                              const com::testing::TempDir& dir, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const std::string copy = dir.file("Cold" + std::to_string(run) + ".ZTR");
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        QProcess child;
        child.start(QString::fromLocal8Bit(self), {kColdOpen, QString::fromStdString(copy)});
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            std::printf("cold open run %d failed\n", run + 1);
            std::exit(1);
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        times.push_back(lines.back().toDouble());
        std::printf("cold run %d: first open %.1f ms\n", run + 1, times.back());
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kColdOpen) return ColdOpen(argc, argv, argv[2]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    com::testing::TempDir dir("zintra-documents-bench");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    benchdocs::PrepareSettings(dir);

    const std::string file = dir.file("Big.ZTR");
    MakeDocument(file);
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    if (!modMain::Main("")) return 1;
    frmMain& w = *modMain::MainWindow();

    std::vector<double> opens, saves;
    int32_t faces = 0, objects = 0;
    for (int run = 0; run < runs; ++run) {
        // As File > Open does: no recovery question for the document open now.
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "RecoveryFile", "");
        auto start = std::chrono::steady_clock::now();
        w.Documents().SetFileName(file);
        w.Loading().LoadSceneDocument("Open", true);
        opens.push_back(Ms(start));
        faces = 0;
        objects = w.Scene()->colMeshBuilders().Count();
        for (const auto& [key, item] : w.Scene()->colMeshBuilders())
            faces += item->rmmbMeshBuilder->GetFaceCount();

        w.Scene()->dbsScene()->Execute("UPDATE Mesh SET Name = 'Run' WHERE ID = 1");
        w.Documents().SetChanged(true);
        start = std::chrono::steady_clock::now();
        if (!w.FileMenu().Commands().SaveScene()) return 1;
        saves.push_back(Ms(start));
        std::printf("run %d: open %.1f ms, save %.1f ms\n", run + 1, opens.back(), saves.back());
    }
    std::printf("%d objects, %d faces, file %.1f MB\n", objects, faces,
                static_cast<double>(std::filesystem::file_size(file)) / 1e6);
    const std::vector<double> cold = ColdOpens(argv[0], file, dir, runs);
    bool ok = Report("first open in a started program (a file it did not write)", cold, 1000);
    ok &= Report("open in the warm program (LoadSceneDocument to the views holding the scene)",
                 opens, 1000);
    ok &= Report("save (SaveScene of a changed scene)", saves, 500);
    if (argc > 2)
        std::filesystem::copy_file(file, argv[2],
                                   std::filesystem::copy_options::overwrite_existing);
    w.Documents().SetChanged(false);
    w.close();
    delete &w;
    return ok ? 0 : 2;
}
