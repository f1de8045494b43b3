// Export Selection of one textured object of 100,352 triangles (a 225 x 225
// grid of points) as a static Neutral Object Format and MD2 model, and
// File > Import of a 100,352-triangle MD2 file; the model library reading
// the MD2 file (`assimp info`) as the peer.
//
//   game_model_bench [RUNS]  prints the median [min .. max] of RUNS (at least five) of each in ms,
//   CPU beside wall, and the machine's load
#include <bench/PrivateFolders.h>
#include <formats/GameModelExport.h>
#include <formats/ImportTarget.h>
#include <formats/MD2File.h>
#include <formats/modExportMD2.h>
#include <formats/modExportNOF.h>
#include <formats/modImportMD2.h>

#include <bench/BenchScenes.h>
#include <bench/BenchTiming.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <program/SettingValues.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kSide = 225;

class BenchHost : public formats::GameExportHost {
public:
    explicit BenchHost(scene::clsSceneDataBase& scene) : scene_(scene) {}
    scene::clsSceneDataBase& Scene() override { return scene_; }
    int32_t Mode() override { return 0; }
    void SetMode(int32_t) override {}
    bool AnimationRunning() override { return running_; }
    void SetAnimationRunning(bool running) override { running_ = running; }
    void ReleaseSelection() override {}
    void Status(const std::string&) override {}
    void ShowTime(const std::string&) override {}
    void ApplyAnimationAtTime(float) override {}
    void RenderViews() override {}
    void SetSliderValue(int32_t) override {}
    void SelectWholeRange() override {}
    bool ShowOptions(formats::frmGameExportOptions::Kind) override { return true; }
    std::string SceneName() override { return {}; }

private:
    scene::clsSceneDataBase& scene_;
    bool running_ = false;
};

com::Ref<ZintraSG::ZintraObject2> Grid() {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    std::vector<ZintraSG::ZGXVector> points;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            points.push_back({c * 0.01f, r * 0.01f, (r * c % 7) * 0.001f});
    std::vector<int32_t> data;
    for (int r = 0; r + 1 < kSide; ++r)
        for (int c = 0; c + 1 < kSide; ++c) {
            const int a = r * kSide + c, b = a + 1, d = a + kSide, e = d + 1;
            data.insert(data.end(), {3, a, 0, b, 0, e, 0, 3, a, 0, e, 0, d, 0});
        }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    for (int i = 0; i < int(points.size()); ++i)
        mesh->SetTextureCoordinates(i, float(i % kSide) / kSide, float(i / kSide) / kSide);
    return mesh;
}

}  // namespace

int main(int argc, char** argv) {
    benchstats::PrintLoad();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    com::testing::TempDir dir("game-model-bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchfolders::UsePrivateFolders(dir, ZINTRA_BIN_DIR);
    program::SaveAppSetting("NOFExportAnimation", "0");
    program::SaveAppSetting("MD2ExportAnimation", "0");

    const std::string doc = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(doc, 0);
    auto db = dao::DBEngine::OpenDatabase(doc);
    auto scene = benchscenes::LoadScene(db);
    formats::ImportTarget target;
    target.scene = scene.Get();
    target.tree = nullptr;
    target.sourceFile = dir.file("grid.md2");
    formats::MakeImportGroup(target);
    QImage skin(64, 64, QImage::Format_RGB32);
    skin.fill(Qt::gray);
    skin.save(QString::fromStdString(dir.file("skin.bmp")));
    auto mesh = Grid();
    scene->AddImportedGroup(nullptr, target.group, 0, mesh, {}, "Grid", {}, false);
    const auto texture = formats::FindTexture(target, "skin.bmp");
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->GetFaces(faces);
    for (int32_t f = 0; f < faces->GetSize(); ++f) faces->GetElement(f)->SetTexture(texture);
    const int32_t triangles = mesh->GetFaceCount();
    BenchHost host(*scene);

    const benchstats::Runs nofMs = benchtiming::Timed(runs, [&] {
        formats::modExportNOF::ExportObject(dir.file("grid.nof"), *scene, *mesh, host);
    });
    std::printf("NOF export of %d triangles, %d points: %s\n", triangles, mesh->GetPointCount(),
                benchtiming::Figure(nofMs).c_str());
    const std::string md2 = dir.file("grid.md2");
    const benchstats::Runs md2Ms = benchtiming::Timed(
        runs, [&] { formats::modExportMD2::ExportObject(md2, *scene, *mesh, host); });
    std::printf("MD2 export: %s\n", benchtiming::Figure(md2Ms).c_str());

    const benchstats::Runs importMs = benchtiming::Timed(runs, [&] {
        formats::ImportTarget into = target;
        into.group = nullptr;
        formats::modImportMD2::ImportFile(md2, into);
    });
    std::printf("MD2 import of %d triangles: %s\n", triangles,
                benchtiming::Figure(importMs).c_str());
    int status = 0;
    const std::string read = "assimp info '" + md2 + "' > /dev/null 2>&1";
    const benchstats::Runs peer =
        benchtiming::Timed(runs, [&] { status = std::system(read.c_str()); });
    std::printf("assimp info of the MD2 file: %s (status %d)\n", benchtiming::Figure(peer).c_str(),
                status);
    scene = nullptr;
    db->Close();
    return 0;
}
