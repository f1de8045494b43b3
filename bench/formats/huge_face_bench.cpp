// One face of 200,000 and of 1,000,000 corners (a Wavefront `f` line round
// a circle): File > Import of the file into a new scene, then the export of
// that scene to Wavefront OBJ, to DirectX and to 3D Studio (the OBJ written
// and converted, as File > Export does; the triangles the file holds, as the
// model library reads them, are printed). The exports should cost about
// what the import does, whatever the face's size.
//
//   huge_face_bench [RUNS]  median [min .. max] of RUNS (at least 5) in ms,
//   CPU beside wall, the three taking turns; the machine's load before and
//   after. In smoke mode the smaller face, once.
#include <bench/PrivateFolders.h>
#include "BenchImportHost.h"

#include <bench/BenchScenes.h>
#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <documents/ModelConverter.h>
#include <documents/ModelFormats.h>
#include <formats/modExportDirectX.h>
#include <formats/modExportOBJ.h>
#include <formats/modImport.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

void WriteOneFace(const std::string& path, int corners) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < corners; ++i) {
        const double a = 6.283185307179586 * i / corners;
        out << "v " << std::cos(a) << ' ' << std::sin(a) << " 0\n";
    }
    out << "f";
    for (int i = 1; i <= corners; ++i) out << ' ' << i;
    out << '\n';
}

using benchimport::BenchHost;

// A new scene with the file imported into it, kept for the exports.
struct Imported {
    com::Ref<dao::Database> db;
    com::Ref<scene::clsSceneDataBase> scene;
    std::unique_ptr<scene::HierarchyTree> tree;

    ~Imported() {
        scene = nullptr;
        if (db) db->Close();
    }
};

long FacesOf(scene::clsSceneDataBase& scene) {
    long faces = 0;
    for (const auto& [key, item] : scene.colMeshBuilders())
        faces += item->rmmbMeshBuilder->GetFaceCount();
    return faces;
}

// The scene as 3D Studio, by the road of File > Export: the OBJ writer,
// then the converter.
void ExportStudio(scene::clsSceneDataBase& scene, const std::string& obj,
                  const std::string& target) {
    formats::modExportOBJ::ExportScene(obj, scene, nullptr, true, true);
    auto converter = documents::ModelFormats::MakeConverter();
    converter->Start();
    converter->WriteFlag(77, 0);
    converter->WriteFlag(87, 0);
    converter->Read(documents::kConverterObj, obj, 1.0);
    converter->Write(documents::kConverter3ds, target, 1.0);
    converter->Clear();
    converter->Stop();
}

// The triangles a file holds, those of them without area, and the area
// they cover.
struct Triangles {
    long count = 0, flat = 0;
    double area = 0;
};
Triangles TrianglesIn(const std::string& file) {
    Assimp::Importer importer;
    const aiScene* read = importer.ReadFile(file, 0);
    Triangles t;
    for (unsigned m = 0; read && m < read->mNumMeshes; ++m) {
        const aiMesh& mesh = *read->mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3) continue;
            const aiVector3D a = mesh.mVertices[face.mIndices[0]],
                             b = mesh.mVertices[face.mIndices[1]],
                             c = mesh.mVertices[face.mIndices[2]];
            const double area = ((b - a) ^ (c - a)).Length() / 2;
            ++t.count;
            t.flat += area == 0;
            t.area += area;
        }
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 5);
    com::testing::TempDir dir("huge-face-bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchfolders::UsePrivateFolders(dir, ZINTRA_BIN_DIR);
    std::printf("median [min .. max] of %d runs taking turns\n", benchstats::RunCount(runs));
    benchstats::PrintLoad();
    bool ok = true;
    for (int corners : benchstats::Sizes<int>({200000, 1000000})) {
        const std::string n = std::to_string(corners);
        const std::string file = dir.file("face" + n + ".obj");
        WriteOneFace(file, corners);
        Imported kept;
        int run = 0;
        long faces = 0;
        const auto import = [&] {
            const std::string doc = dir.file("scene" + n + "-" + std::to_string(++run) + ".ztr");
            modDocumentCreation::CreateDocumentDatabase(doc, 0);
            auto db = dao::DBEngine::OpenDatabase(doc);
            auto scene = benchscenes::LoadScene(db);
            auto tree = std::make_unique<scene::HierarchyTree>();
            // The import names its group in the hierarchy, under the scene's node.
            for (const auto& [key, frame] : scene->colFrames())
                tree->Add("", scene::NodeKey(frame->rmfFrame->GetAppData()), "Scene", 0);
            BenchHost host(scene.Get(), tree.get());
            const benchstats::Sample s =
                benchstats::Measure([&] { formats::modImport::ImportFile(file, host); });
            faces = FacesOf(*scene);
            // The first import's scene stays for the exports.
            if (!kept.scene) {
                kept.db = db;
                kept.scene = scene;
                kept.tree = std::move(tree);
            } else {
                scene = nullptr;
                db->Close();
            }
            return s;
        };
        import();
        const std::vector<benchstats::Runs> times = benchstats::Alternate(
            runs, {import,
                   [&] {
                       return benchstats::Measure([&] {
                           formats::modExportOBJ::ExportScene(dir.file("out.obj"), *kept.scene,
                                                              nullptr, true, true);
                       });
                   },
                   [&] {
                       return benchstats::Measure([&] {
                           formats::modExportDirectX::ExportFrameHierarchy(
                               dir.file("out.x"), *kept.scene, kept.tree.get(), nullptr,
                               {true, false, false, true});
                       });
                   },
                   [&] {
                       return benchstats::Measure([&] {
                           ExportStudio(*kept.scene, dir.file("studio.obj"), dir.file("out.3ds"));
                       });
                   }});
        // The corners are written to six digits: some meet, and the
        // triangles between them, without area, are left out.
        const Triangles t = TrianglesIn(dir.file("out.3ds"));
        std::printf(
            "one face of %s corners (%ld faces in the scene; %ld of its %d triangles in the "
            "3D Studio file, %ld without area, covering %.6f of pi)\n",
            n.c_str(), faces, t.count, corners - 2, t.flat, t.area / 3.141592653589793);
        ok = ok && t.count <= corners - 2 && t.flat == 0 &&
             std::fabs(t.area / 3.141592653589793 - 1) < 1e-4;
        const char* what[] = {"File > Import (OBJ)", "OBJ export", "DirectX export",
                              "3D Studio export"};
        for (size_t i = 0; i < times.size(); ++i) {
            std::printf("  %-22s %s ms\n", what[i], benchstats::WallCpu(times[i], 1, 1000).c_str());
            ok = ok && times[i].Ok();
        }
    }
    benchstats::PrintLoad();
    return ok ? 0 : 1;
}
