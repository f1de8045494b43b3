// File > Export of a scene of 200 objects with 100,000 triangles in all
// (each a strip with normals and texture coordinates, in a group of its
// own) to Wavefront OBJ with its material library, to WorldToolKit NFF and
// to raw triangles; then the model library converting the OBJ file to OBJ
// (`assimp export`) as the peer. Then, with 500 distinct face looks, to a
// POV-Ray scene and to a DirectX file, with POV-Ray parsing the scene and
// the model library reading the .x file as the peers; and to a RenderMan
// RIB file (no RenderMan renderer to compare with).
//
//   export_bench [RUNS]  prints the median [min .. max] of RUNS (at least five) of each in ms,
//   CPU beside wall, and the machine's load
#include <bench/BenchScenes.h>
#include <bench/BenchTiming.h>
#include <bench/PrivateFolders.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <formats/ImportTarget.h>
#include <formats/modExportDirectX.h>
#include <formats/modExportNFF.h>
#include <formats/modExportOBJ.h>
#include <formats/modExportPOV.h>
#include <formats/modExportRIB.h>
#include <formats/modExportRaw.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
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
    benchstats::PrintLoad();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    com::testing::TempDir dir("export-bench");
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
    // The .x writer names groups from the hierarchy.
    for (const auto& [key, frame] : scene->colFrames())
        tree.Add("", scene::NodeKey(frame->rmfFrame->GetAppData()), "Scene", 0);
    formats::MakeImportGroup(target);
    for (int i = 0; i < kObjects; ++i) {
        scene::clsSceneDataBase::Placement placement;
        placement.position = {float(i % 10), 0, float(i / 10)};
        scene->AddImportedGroup(&tree, target.group, 0, Strip(i), placement,
                                "Strip" + std::to_string(i), {}, false);
    }
    const int faces = kObjects * kQuads * 2;

    const std::string obj = dir.file("scene.obj");
    const benchstats::Runs objMs = benchtiming::Timed(
        runs, [&] { formats::modExportOBJ::ExportScene(obj, *scene, nullptr, true, true); });
    std::printf("OBJ and MTL export of %d faces in %d objects: %s\n", faces, kObjects,
                benchtiming::Figure(objMs).c_str());
    const benchstats::Runs nffMs = benchtiming::Timed(runs, [&] {
        formats::modExportNFF::ExportScene(dir.file("scene.nff"), *scene, nullptr, false, false,
                                           true);
    });
    std::printf("NFF export: %s\n", benchtiming::Figure(nffMs).c_str());
    const benchstats::Runs rawMs = benchtiming::Timed(runs, [&] {
        formats::modExportRaw::ExportScene(dir.file("scene.raw"), *scene, nullptr, false);
    });
    std::printf("raw export: %s\n", benchtiming::Figure(rawMs).c_str());

    const std::string command =
        "assimp export '" + obj + "' '" + dir.file("peer.obj") + "' > /dev/null 2>&1";
    int status = 0;
    const benchstats::Runs peer =
        benchtiming::Timed(runs, [&] { status = std::system(command.c_str()); });
    if (status == 0)
        std::printf("assimp export of the OBJ file to OBJ: %s\n",
                    benchtiming::Figure(peer).c_str());
    else
        std::printf("assimp export: not run (status %d)\n", status);

    // 500 looks: each pair of triangles one of 500 colours.
    int32_t look = 0;
    for (const auto& [key, builder] : scene->colMeshBuilders()) {
        const auto& mesh = builder->rmmbMeshBuilder;
        if (mesh->GetAppData() % 100 != 11) continue;
        com::Ref<ZintraSG::ZintraFaceArray> list;
        mesh->GetFaces(list);
        for (int32_t f = 0; f < list->GetSize(); ++f)
            list->GetElement(f)->SetColor(
                int32_t(0xFF000000u + uint32_t((look + f / 2) % 500) * 97));
        look += 173;
    }
    const auto camera = scene->colCameras().Item(1);
    formats::modExportPOV::Camera view;
    view.frame = scene->colFrames()
                     .Item(scene::FrameKey(camera->rmmbMeshBuilder->GetAppData() / 100))
                     ->rmfFrame;
    view.fieldOfView = camera->sngFieldOfView;
    const std::string pov = dir.file("scene.pov");
    const benchstats::Runs povMs = benchtiming::Timed(runs, [&] {
        int32_t incompatible = 0;
        formats::modExportPOV::ExportScene(pov, scene.Get(), nullptr, {}, scene->rmfScene(), view,
                                           incompatible);
    });
    std::printf("POV-Ray export of %d faces with 500 looks: %s\n", faces,
                benchtiming::Figure(povMs).c_str());
    const std::string x = dir.file("scene.x");
    const benchstats::Runs xMs = benchtiming::Timed(runs, [&] {
        formats::modExportDirectX::ExportFrameHierarchy(x, *scene, &tree, nullptr,
                                                        {true, false, false, true});
    });
    std::printf("DirectX export: %s\n", benchtiming::Figure(xMs).c_str());
    formats::modExportRIB::Call rib;
    rib.fileName = dir.file("scene.rib");
    rib.root = scene->rmfScene();
    rib.camera = view.frame;
    rib.field = view.fieldOfView;
    const benchstats::Runs ribMs = benchtiming::Timed(runs, [&] {
        int32_t nonTif = 0;
        formats::modExportRIB::ExportScene(*scene, rib, {}, nonTif);
    });
    std::printf("RenderMan RIB export of %d faces with 500 looks: %s\n", faces,
                benchtiming::Figure(ribMs).c_str());
    const std::string parse =
        "cd '" + dir.path().string() + "' && povray '" + pov + "' +W8 +H6 -D -F > /dev/null 2>&1";
    const benchstats::Runs povPeer =
        benchtiming::Timed(1, [&] { status = std::system(parse.c_str()); });
    std::printf("povray parsing and rendering it at 8x6: %s (status %d)\n",
                benchtiming::Figure(povPeer).c_str(), status);
    const std::string read = "assimp info '" + x + "' > /dev/null 2>&1";
    const benchstats::Runs xPeer =
        benchtiming::Timed(runs, [&] { status = std::system(read.c_str()); });
    std::printf("assimp info of the .x file: %s (status %d)\n", benchtiming::Figure(xPeer).c_str(),
                status);
    scene = nullptr;
    db->Close();
    return 0;
}
