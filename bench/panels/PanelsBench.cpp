// The component panel and the options dialog at the sizes users reach: a
// library of 500 items (500-face objects, 20 of them textured) opened with
// every preview built, one item added with the view refreshed, a scroll step
// of the library view, and the options dialog opened over 35 operation
// plug-ins. Prints the machine's load and one line per figure (median
// [min .. max] of at least five runs, CPU beside wall) with the limit of its
// median; everything it writes
// lives in a private temp folder.
#include <bench/BenchTiming.h>
#include <components/ObjectLibraryFile.h>
#include <components/frmComponent.h>
#include <dao/Dao.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modSceneUtilities.h>
#include <options/OptionsHost.h>
#include <options/frmOptions.h>
#include <program/testing/EmptyPanelColumn.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 500, kTextured = 20, kPlugIns = 35;

// A DirectX model of a 25 x 20 grid of quads (500 faces), with a picture on
// it when `texture` names one.
void WriteGridModel(const fs::path& file, const std::string& texture) {
    constexpr int kW = 25, kH = 20;
    std::ofstream x(file);
    x << "xof 0302txt 0064\nMesh grid {\n" << (kW + 1) * (kH + 1) << ";\n";
    for (int y = 0; y <= kH; ++y)
        for (int i = 0; i <= kW; ++i)
            x << i * 0.1 << ";" << y * 0.1 << ";" << ((i + y) % 3) * 0.05 << ";"
              << (y == kH && i == kW ? ";\n" : ",\n");
    x << kW * kH << ";\n";
    for (int y = 0; y < kH; ++y)
        for (int i = 0; i < kW; ++i) {
            const int a = y * (kW + 1) + i;
            x << "4;" << a << "," << a + 1 << "," << a + kW + 2 << "," << a + kW + 1 << ";"
              << (y == kH - 1 && i == kW - 1 ? ";\n" : ",\n");
        }
    x << "MeshMaterialList {\n1;\n" << kW * kH << ";\n";
    for (int f = 0; f < kW * kH; ++f) x << 0 << (f + 1 == kW * kH ? ";;\n" : ",\n");
    x << "Material {\n0.8;0.8;0.8;1.0;;\n10.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n";
    if (!texture.empty()) x << "TextureFilename {\n\"" << texture << "\";\n}\n";
    x << "}\n}\n";
    if (!texture.empty()) {
        x << "MeshTextureCoords {\n" << (kW + 1) * (kH + 1) << ";\n";
        for (int y = 0; y <= kH; ++y)
            for (int i = 0; i <= kW; ++i)
                x << float(i) / kW << ";" << float(y) / kH << ";"
                  << (y == kH && i == kW ? ";\n" : ",\n");
        x << "}\n";
    }
    x << "}\n";
}

// The main window's joining of a group's objects, for the previews.
struct Host : program::testing::EmptyPanelColumn<components::ComponentsHost> {
    com::Ref<ZintraSG::ZintraObject2> CollectHierarchyMeshes(
        scene::clsSceneDataBase& scene, const com::Ref<ZintraSG::ZintraGroup2>& group,
        int32_t) override {
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        meshedit::modGenerallyUseful::AppendFrameMeshes(scene, group->GetAppData(), *mesh);
        return mesh;
    }
    int32_t AlternateSelectionMode() override { return 0; }
};

struct OptionsProgram : options::OptionsHost {
    std::string folder;
    std::string ProgramFolder() override { return folder; }
    QPoint DefaultPosition() override { return {}; }
    std::vector<options::Direct3DDevice> Direct3DDevices() override {
        return options::InstalledDirect3DDevices();
    }
    QImage Picture(const std::string& key) override { return options::BuiltInPicture(key); }
    void SetDirect3DDevice(const std::string&) override {}
    void UpdateScene() override {}
    void RenderPreviews() override {}
    void ReloadOperations() override {}
    void ReloadAvailablePlugins() override {}
    void RefreshScriptMenus() override {}
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const fs::path temp = fs::temp_directory_path() / ("zintra-panels-" + std::to_string(getpid()));
    fs::create_directories(temp);
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(p, ignored);
        }
    } cleanup{temp};
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    win::SetSettingsRoot((temp / "config").string());
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SetTempFolder((temp / "tmp").string());
    fs::create_directories(temp / "tmp");
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::SetPromptService(prompts);
    int errors = 0;
    util::SetApplicationErrorHandler(
        [&](const com::Error& e, const std::string& where, bool, bool) {
            std::fprintf(stderr, "%s: %s\n", where.c_str(), e.Description().c_str());
            ++errors;
            return int32_t(util::ZGXExitSub);
        });

    // The models, and a library of the older format naming them: its load
    // turns every name into an item, once.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(QString::fromStdString((temp / "tex.png").string()));
    WriteGridModel(temp / "plain.x", "");
    WriteGridModel(temp / "textured.x", "tex.png");
    const std::string file = (temp / "Bench.zlo").string();
    {
        auto ws = dao::DBEngine::CreateWorkspace("", "admin", "");
        auto db = ws->CreateDatabase(file);
        db->Execute("CREATE TABLE Object (FileName TEXT)");
        for (int i = 0; i < kItems; ++i)
            db->Execute("INSERT INTO Object (FileName) VALUES (?)",
                        {dao::Value((temp / (i < kTextured ? "textured.x" : "plain.x")).string())});
        db->Close();
        ws->Close();
    }
    for (int i = 0; i < 4; ++i) prompts->AnswerMsgBox(win::vbOK);  // the conversion's notices
    {
        components::ObjectLibraryFile::View none;
        components::ObjectLibraryFile converted(none);
        if (!converted.Load(file)) return 1;
    }
    Host host;
    components::frmComponent panel(host);
    panel.show();
    panel.lngObjectLibraryRows = 4;
    for (int32_t s = 0; s < components::kSectionCount; ++s) panel.SetSection(s, 1);
    bool ok = true;
    benchstats::PrintLoad();

    const benchstats::Runs open = benchtiming::Timed(5, [&] { panel.LoadObjectLibrary(file); });
    if (panel.lngObjectLibraryCount != kItems) {
        std::fprintf(stderr, "%d previews, not %d\n", panel.lngObjectLibraryCount, kItems);
        ok = false;
    }
    ok &= benchtiming::Report("500-item library opened, every preview built", open, 4000);

    // As the views' "Add to Object Library" adds a group with its hierarchy:
    // copied into the library, then the view brought up to date.
    scene::clsSceneDataBase& library = *panel.objScene();
    const benchstats::Runs add = benchtiming::Timed(5, [&] {
        auto& items = library.colFrames();
        auto item = items.Item(items.Count())->rmfFrame;
        bool scripts = false;
        library.CopyHierarchyTo(library, library.rmfScene(), item, false, 0, nullptr, scripts, 2);
        panel.ObjectLibraryLoadObjects();
    });
    if (panel.lngObjectLibraryCount != kItems + int(add.wall.size())) {
        std::fprintf(stderr, "%d previews after %zu adds\n", panel.lngObjectLibraryCount,
                     add.wall.size());
        ok = false;
    }
    ok &= benchtiming::Report("one item added, the library view refreshed", add, 100);
    {
        // Its two halves, for reference: the copy into the library document
        // and its scene, and the view's refresh.
        auto& items = library.colFrames();
        auto item = items.Item(items.Count())->rmfFrame;
        bool scripts = false;
        const benchstats::Runs copy = benchtiming::Timed(5, [&] {
            library.CopyHierarchyTo(library, library.rmfScene(), item, false, 0, nullptr, scripts,
                                    2);
        });
        const benchstats::Runs refresh =
            benchtiming::Timed(5, [&] { panel.ObjectLibraryLoadObjects(); });
        std::printf("%-62s %s  (reference)\n", "  of which the copy into the library",
                    benchtiming::Figure(copy).c_str());
        std::printf("%-62s %s  (reference)\n", "  of which the view's refresh",
                    benchtiming::Figure(refresh).c_str());
    }

    QScrollBar* bar = panel.vsbObjectLibrary;
    int step = 0;
    const benchstats::Runs scroll = benchtiming::Timed(21, [&] {
        bar->setValue(++step % (bar->maximum() + 1));
        QApplication::processEvents();
    });
    ok &= benchtiming::Report("a scroll step of the library view", scroll, 30);

    // 35 plug-ins in an Operations folder of the benchmark's program folder.
    OptionsProgram program;
    program.folder = (temp / "program").string();
    fs::create_directories(temp / "program" / "Operations");
    for (int i = 1; i <= kPlugIns; ++i) {
        const std::string name = "Op" + std::to_string(i) + ".so";
        fs::create_symlink(fs::path(BENCH_OPERATIONS_DIR) / name,
                           temp / "program" / "Operations" / name);
    }
    int rows = 0;
    const benchstats::Runs options = benchtiming::Timed(5, [&] {
        frmOptions dialog(program);
        rows = int(dialog.msgOperations.Items.size());
    });
    if (rows != kPlugIns) {
        std::fprintf(stderr, "%d operation rows, not %d\n", rows, kPlugIns);
        ok = false;
    }
    ok &= benchtiming::Report("Options opened over 35 operation plug-ins", options, 300);
    if (errors) ok = false;
    return ok ? 0 : 1;
}
