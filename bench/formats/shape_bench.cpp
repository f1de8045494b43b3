// The train-simulator shape export of a textured scene of 200 objects with
// 100,000 triangles in all (each a strip with normals and texture
// coordinates, in a group of its own), with one level and with six (five
// of them reduced); and the reduction alone of a 100,000-triangle grid to
// 10 % of its points. No outside program writes these shapes: no peer.
//
//   shape_bench [RUNS]  prints the median [min .. max] of RUNS (at least five) of each in ms,
//   CPU beside wall, and the machine's load
#include <bench/BenchScenes.h>
#include <bench/BenchTiming.h>
#include <bench/PrivateFolders.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <formats/ImportTarget.h>
#include <formats/modExportMSTS.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modReduce.h>
#include <scene/HierarchyTree.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Times the shape export and the mesh reduction on geometry generated in memory. main first builds
// a scene on a fresh document database, with a tree and an import target that share it, and places
// 200 strips in it, all with one texture. That scene is then only handed to the exporter, once per
// level count, so both figures come from the same input. The reduction works apart from the scene,
// on grids of its own.
constexpr int kObjects = 200, kQuads = 250;  // two triangles each
// 225 points a side leave 224 quads, so 2 x 224 x 224 = 100,352 triangles on 50,625 points.
constexpr int kGrid = 225;                   // 2 x 224 x 224 triangles

// Points are stored in pairs, one pair per column: 502 points for 250 quads. Even indices lie on
// the y = 0 edge and odd ones on y = 1, which the face and texture indices below rely on.
com::Ref<ZintraSG::ZintraObject2> Strip(int object,
                                        const com::Ref<ZintraSG::ZintraTexture2>& texture) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    std::vector<ZintraSG::ZGXVector> points;
    for (int i = 0; i <= kQuads; ++i)
        for (int row = 0; row < 2; ++row)
            points.push_back({i * 0.01f, float(row), std::sin(float(i) * 0.3f) * 0.1f});
    std::vector<int32_t> data;
    for (int i = 0; i < kQuads; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Each triangle is its corner count, then point and normal index pairs; the one normal is
        // always index 0. Quad 0 gives the triangles 0, 2, 3 and 0, 3, 1, both counterclockwise
        // seen from +z.
        data.insert(data.end(), {3, a, 0, c, 0, d, 0, 3, a, 0, d, 0, b, 0});
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    // The integer division i / 2 recovers the column: point 251 is column 125, row 1, so it gets
    // (0.5, 1).
    for (int i = 0; i < int(points.size()); ++i)
        mesh->SetTextureCoordinates(i, float(i / 2) / kQuads, float(i % 2));
    // Adding the object's number gives each strip a colour of its own.
    mesh->SetColor(int32_t(0xFF808080u) + object);
    mesh->SetTexture(texture);
    return mesh;
}

com::Ref<ZintraSG::ZintraObject2> Grid() {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    std::vector<ZintraSG::ZGXVector> points;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i)
            points.push_back(
                {float(i), float(j), std::sin(float(i) * 0.2f) * std::cos(float(j) * 0.15f)});
    std::vector<int32_t> data;
    for (int j = 0; j + 1 < kGrid; ++j)
        for (int i = 0; i + 1 < kGrid; ++i) {
            // With j = 1 and i = 0 the corners are 225, 226, 451 and 450.
            const int a = j * kGrid + i, b = a + 1, c = a + kGrid + 1, d = a + kGrid;
            data.insert(data.end(), {3, a, 0, b, 0, c, 0, 3, a, 0, c, 0, d, 0});
        }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    return mesh;
}

}  // namespace

int main(int argc, char** argv) {
    benchstats::PrintLoad();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    com::testing::TempDir dir("shape-bench");
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchfolders::UsePrivateFolders(dir, ZINTRA_BIN_DIR);

    const std::string doc = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(doc, 0);
    auto db = dao::DBEngine::OpenDatabase(doc);
    auto scene = benchscenes::LoadScene(db);
    formats::ImportTarget target;
    scene::HierarchyTree tree;
    target.scene = scene.Get();
    target.tree = &tree;
    target.sourceFile = dir.file("scene.obj");
    for (const auto& [key, frame] : scene->colFrames())
        tree.Add("", scene::NodeKey(frame->rmfFrame->GetAppData()), "Scene", 0);
    formats::MakeImportGroup(target);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    image.save(QString::fromStdString(dir.file("brick.bmp")));
    const auto texture = formats::FindTexture(target, "brick.bmp");
    for (int i = 0; i < kObjects; ++i) {
        scene::clsSceneDataBase::Placement placement;
        // Ten strips to a row: object 37 stands at (7, 0, 3).
        placement.position = {float(i % 10), 0, float(i / 10)};
        scene->AddImportedGroup(&tree, target.group, 0, Strip(i, texture), placement,
                                "Strip" + std::to_string(i), {}, false);
    }
    const int faces = kObjects * kQuads * 2;

    formats::modExportMSTS::ShapeSource source;
    source.scene = scene.Get();
    source.tree = &tree;
    const std::string shape = dir.file("scene.s");
    // Both passes write the same path, so the size printed after the loop belongs to the six-level
    // shape.
    for (int levels : {1, 6}) {
        const benchstats::Runs ms = benchtiming::Timed(runs, [&] {
            formats::modExportMSTS::ExportShape(shape, target.group, levels, "", source);
        });
        std::printf("Train-simulator shape of %d triangles in %d objects, %d level(s): %s\n", faces,
                    kObjects, levels, benchtiming::Figure(ms).c_str());
    }
    std::printf("  (shape file %lld bytes)\n",
                static_cast<long long>(std::filesystem::file_size(shape)));

    int32_t before = 0, after = 0;
    // The reduction changes its mesh, so each run needs a new grid. Note that before counts
    // triangles and after counts points.
    const benchstats::Runs reduceMs = benchtiming::Timed(runs, [&] {
        auto mesh = Grid();
        before = mesh->GetFaceCount();
        modReduce::ReduceMesh(*mesh, 10);
        after = mesh->GetPointCount();
    });
    std::printf(
        "ReduceMesh of %d triangles (%d points) to 10 %%: %d points, %s "
        "(the grid's making included)\n",
        before, kGrid * kGrid, after, benchtiming::Figure(reduceMs).c_str());
    // Subtract this figure from the one above to estimate the reduction alone.
    const benchstats::Runs makeMs = benchtiming::Timed(runs, [&] { Grid(); });
    std::printf("  making the grid alone: %s\n", benchtiming::Figure(makeMs).c_str());
    // Gives up this reference to the scene before the database it was loaded from is closed.
    scene = nullptr;
    db->Close();
    return 0;
}
