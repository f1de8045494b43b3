// File > Import of a Wavefront file of 100,000 triangles in ten groups, with
// texture coordinates and normals and line-feed line ends, into a new
// scene (offscreen, fresh settings); then `assimp info` on the same file;
// then keys 1 to 1,000 of the packaged motion file (31 joints) into a new
// scene, the rate question answered Yes.
//
//   import_bench [RUNS]  prints each run in ms and the best of each
#include <bench/BenchScenes.h>
#include <bench/BenchTiming.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <formats/frmImportBVH.h>
#include <formats/modImport.h>
#include <formats/modImportOBJ.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Modal.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int kGroups = 10, kQuads = 5000;  // two triangles each

void WriteModel(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (int g = 0; g < kGroups; ++g) {
        out << "g part" << g << "\nvn 0 0 1\n";
        for (int i = 0; i <= kQuads; ++i)
            for (int row = 0; row < 2; ++row)
                out << "v " << i * 0.01 << ' ' << row << ' ' << g << "\nvt " << i / double(kQuads)
                    << ' ' << row << '\n';
        const int base = g * 2 * (kQuads + 1) + 1;
        for (int i = 0; i < kQuads; ++i) {
            const int a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
            const int n = g + 1;
            out << "f " << a << '/' << a << '/' << n << ' ' << c << '/' << c << '/' << n << ' ' << d
                << '/' << d << '/' << n << "\nf " << a << '/' << a << '/' << n << ' ' << d << '/'
                << d << '/' << n << ' ' << b << '/' << b << '/' << n << '\n';
        }
    }
}

class BenchHost : public formats::modImport::ImportHost {
public:
    explicit BenchHost(scene::clsSceneDataBase* scene) : scene_(scene) {}
    scene::clsSceneDataBase* Scene() override { return scene_; }
    // The import's progress window keeps no events waiting here.
    void HandleMessages() override {}
    scene::HierarchyTree* Tree() override { return nullptr; }
    void SetSceneChanged() override {}
    void SelectEditTool() override {}
    void EnterModellingMode() override {}
    void FinishImport() override {}
    void ClearUndoAndRender() override {}
    void RenderViews() override {}
    void SaveSceneProperties() override {}
    void MoveToSliderTime() override {}
    int32_t ProgramMode() override { return 0; }
    void SetProgramMode(int32_t) override {}
    void SetBusyPointer(bool) override {}
    QWidget* Window() override { return nullptr; }

private:
    scene::clsSceneDataBase* scene_;
};

using Scene = scene::clsSceneDataBase;

// Each run imports the file into a new scene and says what it added; the
// best time.
double ImportRuns(com::testing::TempDir& dir, const std::string& file, const std::string& what,
                  int runs, const std::function<std::string(dao::Database&, Scene&)>& added) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const std::string doc = dir.file(what + std::to_string(r) + ".ztr");
        modDocumentCreation::CreateDocumentDatabase(doc, 0);
        auto db = dao::DBEngine::OpenDatabase(doc);
        auto scene = benchscenes::LoadScene(db);
        BenchHost host(scene.Get());
        const double ms = benchtiming::Best(1, [&] { formats::modImport::ImportFile(file, host); });
        std::printf("%s run %d: %.1f ms (%s)\n", what.c_str(), r + 1, ms,
                    added(*db, *scene).c_str());
        best = std::min(best, ms);
        scene = nullptr;
        db->Close();
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    com::testing::TempDir dir("import-bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SetTempFolder(dir.path().string());
    win::SetPromptService(std::make_shared<win::NonInteractivePromptService>());
    const std::string model = dir.file("model.obj");
    WriteModel(model);

    const double read =
        benchtiming::Best(runs, [&] { formats::modImportOBJ::ReadFile(model, true); });
    std::printf("reading and checking the file alone: best %.1f ms\n", read);

    const double best = ImportRuns(dir, model, "import", runs, [](dao::Database&, Scene& scene) {
        return std::to_string(scene.colMeshBuilders().Count()) + " meshes";
    });
    std::printf("import of %d faces: best %.1f ms\n", kGroups * kQuads * 2, best);

    const std::string command = "assimp info '" + model + "' > /dev/null 2>&1";
    int status = 0;
    const double library = benchtiming::Best(runs, [&] { status = std::system(command.c_str()); });
    if (status == 0)
        std::printf("assimp info on the same file: best %.1f ms\n", library);
    else
        std::printf("assimp info: not run (status %d)\n", status);

    // The options dialog answered with keys 1 to 1,000.
    const std::string motion = "/usr/share/assimp/models/BVH/01_01.bvh";
    if (!win::FileExists(motion)) {
        std::printf("motion import: not run (no %s)\n", motion.c_str());
        return 0;
    }
    win::SetModalRunner([](QDialog& d) {
        auto& dialog = dynamic_cast<formats::frmImportBVH&>(d);
        dialog.txtKeyFrameEnd->setText("1000");
        dialog.cmdOK->click();
        return dialog.result();
    });
    const double keys =
        ImportRuns(dir, motion, "motion import", runs, [](dao::Database& db, Scene&) {
            auto rs = db.OpenRecordset("SELECT COUNT(*) AS N FROM FrameAnimationKey");
            const int32_t n = rs->Collect("N").AsLong();
            rs->Close();
            return std::to_string(n) + " key rows";
        });
    std::printf("motion import of keys 1 to 1000: best %.1f ms\n", keys);
    return 0;
}
