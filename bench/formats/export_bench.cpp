// File > Export of a scene of 200 objects with 100,000 triangles in all
// (each a strip with normals and texture coordinates, in a group of its
// own) to Wavefront OBJ with its material library, to WorldToolKit NFF and
// to raw triangles; then the model library converting the OBJ file to OBJ
// (`assimp export`) as the peer.
//
//   export_bench [RUNS]  prints the best of each in ms
#include <bench/BenchScenes.h>
#include <bench/BenchTiming.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <formats/ImportTarget.h>
#include <formats/modExportNFF.h>
#include <formats/modExportOBJ.h>
#include <formats/modExportRaw.h>
#include <meshedit/GeometryTrap.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kObjects = 200, kQuads = 250;  // two triangles each

// A strip of quads along x, two triangles each, one normal, a texture
// coordinate per point.
com::Ref<ZintraSG::ZintraObject2> Strip(int object) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    std::vector<ZintraSG::ZGXVector> points;
    for (int i = 0; i <= kQuads; ++i)
        for (int row = 0; row < 2; ++row)
            points.push_back({i * 0.01f, float(row), float(object) * 0.5f});
    std::vector<int32_t> data;
    for (int i = 0; i < kQuads; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        data.insert(data.end(), {3, a, 0, c, 0, d, 0, 3, a, 0, d, 0, b, 0});
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    for (int i = 0; i < int(points.size()); ++i)
        mesh->SetTextureCoordinates(i, float(i / 2) / kQuads, float(i % 2));
    mesh->SetColor(int32_t(0xFF808080u) + object);
    return mesh;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    com::testing::TempDir dir("export-bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SetTempFolder(dir.path().string());
    win::SetPromptService(std::make_shared<win::NonInteractivePromptService>());

    const std::string doc = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(doc, 0);
    auto db = dao::DBEngine::OpenDatabase(doc);
    auto scene = benchscenes::LoadScene(db);
    formats::ImportTarget target;
    target.scene = scene.Get();
    formats::MakeImportGroup(target);
    for (int i = 0; i < kObjects; ++i) {
        scene::clsSceneDataBase::Placement placement;
        placement.position = {float(i % 10), 0, float(i / 10)};
        scene->AddImportedGroup(nullptr, target.group, 0, Strip(i), placement,
                                "Strip" + std::to_string(i), {}, false);
    }
    const int faces = kObjects * kQuads * 2;

    const std::string obj = dir.file("scene.obj");
    const double objMs = benchtiming::Best(
        runs, [&] { formats::modExportOBJ::ExportScene(obj, *scene, nullptr, true, true); });
    std::printf("OBJ and MTL export of %d faces in %d objects: best %.1f ms\n", faces, kObjects,
                objMs);
    const double nffMs = benchtiming::Best(runs, [&] {
        formats::modExportNFF::ExportScene(dir.file("scene.nff"), *scene, nullptr, false, false,
                                           true);
    });
    std::printf("NFF export: best %.1f ms\n", nffMs);
    const double rawMs = benchtiming::Best(runs, [&] {
        formats::modExportRaw::ExportScene(dir.file("scene.raw"), *scene, nullptr, false);
    });
    std::printf("raw export: best %.1f ms\n", rawMs);

    const std::string command =
        "assimp export '" + obj + "' '" + dir.file("peer.obj") + "' > /dev/null 2>&1";
    int status = 0;
    const double peer = benchtiming::Best(runs, [&] { status = std::system(command.c_str()); });
    if (status == 0)
        std::printf("assimp export of the OBJ file to OBJ: best %.1f ms\n", peer);
    else
        std::printf("assimp export: not run (status %d)\n", status);
    scene = nullptr;
    db->Close();
    return 0;
}
