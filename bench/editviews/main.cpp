// The edit views window, offscreen:
//   - LayoutSplitters of format 5 at 1920 x 1080 over a new scene holding a
//     10,000-face object (every view draws twice);
//   - walking rmmbGetMeshBuilderFromFrame from item 0 until it answers
//     nothing over a group of 500 objects.
//
//   editviews_bench [RUNS]      prints the median of each in ms
#include "ViewsBench.h"
#include "bench/BenchScenes.h"

#include <ZintraEditport/Editport.h>
#include <ZintraViewport/Viewport.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <editviews/frmViewMulti.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using viewsbench::MedianMs;
// A 100 x 100 grid of quads, 10 units wide, in the plane y = 0.
void AddGrid(ZintraSG::ZintraObject2& mesh) {
    const int n = 101;
    std::vector<ZintraSG::ZGXVector> points;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            points.push_back(
                {-5 + 10.0f * float(c) / float(n - 1), 0, -5 + 10.0f * float(r) / float(n - 1)});
    std::vector<int32_t> data;
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            const int32_t i = r * n + c;
            data.insert(data.end(), {4, i, i + n, i + n + 1, i + 1});
        }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh.AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
}

using BenchHost = viewsbench::ViewHost;

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    com::testing::TempDir dir("zintra-editviews-bench");
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);

    const std::string path = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute(
        "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
        "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
        "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
        "RotationTheta, AnimationStyle) VALUES (7, 'Crowd', 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, "
        "0, 0, 1)");
    db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (1, 'Floor', 1)");
    db->BeginTrans();
    for (int id = 2; id < 502; ++id)
        db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (?, 'Item', 7)", {dao::Value(id)});
    db->CommitTrans();

    auto scene = benchscenes::LoadScene(db);
    AddGrid(*scene->colMeshBuilders().Item("111")->rmmbMeshBuilder);

    BenchHost host;
    frmViewMulti window(host);
    window.SetSceneSource([&] { return scene.Get(); });
    window.resize(1920, 1080);
    window.show();
    for (int v = 0; v < frmViewMulti::kViewCount; ++v)
        window.plexeView(v).HostedViewport().SetScene(scene->rmfScene());
    window.InitializeFormat(5);

    const double layout = MedianMs(runs, [&] { window.LayoutSplitters(); });
    int walked = 0;
    const double walk = MedianMs(runs, [&] {
        walked = 0;
        while (window.rmmbGetMeshBuilderFromFrame(7, walked)) ++walked;
    });
    std::printf("LayoutSplitters, format 5, 1920x1080, 10000 faces: %.2f ms (median of %d)\n",
                layout, runs);
    std::printf("rmmbGetMeshBuilderFromFrame walk over %d objects: %.2f ms (median of %d)\n",
                walked, walk, runs);
    window.close();
    scene = nullptr;
    db->Close();
    return 0;
}
