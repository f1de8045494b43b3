// What a picture of a few bytes costs as a texture: a 43-byte GIF whose
// logical screen is 16,384 x 1, named as the texture of a one-face DirectX
// file (File > Import in the started program), the same GIF as the
// texture, overlay, bump map and translucency map of one composite texture,
// the material editor's road (the GIF chosen on each of its four layer tabs,
// three of them cleared, another strip chosen) and a start whose palette
// has the GIF as its texture (MaterialTexture=) beside a plain start. Each
// run is a process of its own.
//
//   strip_texture_bench [RUNS] [--before LIBDIR]  median [min .. max] of RUNS
//   (at least 5) runs taking turns: wall and CPU time, the process's peak
//   resident memory (VmHWM) and its growth over what it held before, and
//   the side of the square texture made. With --before each case also runs
//   on the libraries of LIBDIR (another build's bin folder), turn about
//   with this build's.
#include "CasesInTurn.h"
#include "StartedProgram.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/modTexture.h>
#include <ZintraSG/testing/ScreenGif.h>
#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <material_editor/frmMaterial.h>
#include <rm/Texture.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>
#include <shell/frmMain.h>

#include <QAction>
#include <QApplication>
#include <QTabBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kStripWidth = 16384;

// One square face whose material names the picture.
void WriteTexturedFace(const std::string& path, const std::string& picture) {
    std::ofstream out(path, std::ios::binary);
    out << "xof 0303txt 0032\nMesh face {\n 4;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;;\n"
        << " 1;\n 4;0,1,2,3;;\n MeshTextureCoords {\n  4;\n  0;1;,\n  1;1;,\n  1;0;,\n  0;0;;\n"
        << " }\n MeshMaterialList {\n  1;\n  1;\n  0;;\n  Material {\n   1.0;1.0;1.0;1.0;;\n"
        << "   0.0;\n   0.0;0.0;0.0;;\n   0.0;0.0;0.0;;\n   TextureFilename {\n    \"" << picture
        << "\";\n   }\n  }\n }\n}\n";
}

// Prints the run's wall and CPU seconds, the resident KiB before it, the
// peak KiB and the largest texture side made (0: none).
void PrintRun(const benchstats::Sample& s, long before, int side) {
    std::printf("%.6f %.6f %ld %ld %d\n", s.wall, s.cpu, before, benchprogram::StatusKiB("VmHWM:"),
                side);
    std::fflush(stdout);
}

// The child of the import case: the program started, File > Import of the
// DirectX file.
int ImportAsTheProgram(int argc, char** argv, const std::string& file) {
    com::testing::TempDir dir("strip-texture-child");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    frmMain* w = benchprogram::Start(dir, std::make_shared<benchprogram::AnswerWithFile>(file));
    if (!w) return 1;
    auto* action = w->findChild<QAction*>("mnuFileImportDirectX");
    if (!action) return 2;
    const long before = benchprogram::StatusKiB("VmRSS:");
    const benchstats::Sample s = benchstats::Measure([&] {
        action->trigger();
        QCoreApplication::processEvents();
    });
    int side = 0;
    for (const auto& [key, entry] : w->Scene()->colTextures())
        if (entry->rmtTexture)
            side = std::max(side, int(entry->rmtTexture->RMTexture()->GetWidth()));
    PrintRun(s, before, side);
    // The window's teardown is not measured: _Exit runs no destructor, so
    // the folder (the scene's working copy among it) goes first.
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    std::_Exit(0);
}

// The child of the composite case: the picture as all four layers.
int CompositeOfFour(const std::string& file) {
    auto sg = com::New<ZintraSG::ZintraSceneGraph>();
    const long before = benchprogram::StatusKiB("VmRSS:");
    int side = 0;
    const benchstats::Sample s = benchstats::Measure([&] {
        int32_t w = 0, h = 0;
        const auto made = ZintraSG::modTexture::CreateCompositeTexture(*sg, "", file, file, 0.5f,
                                                                       file, file, w, h);
        if (made) side = int(made->RMTexture()->GetWidth());
        return bool(made);
    });
    PrintRun(s, before, side);
    std::_Exit(s.ok ? 0 : 3);
}

// Each open dialog gives the file named last.
class AnswerWithChosen : public win::NonInteractivePromptService {
public:
    std::string OpenFile(const win::FileDialogRequest&) override { return chosen; }
    std::string chosen;
};

// The child of the editor case: the program started, the picture chosen on
// the texture, overlay, translucency and bump tabs in turn, the last three
// cleared and a second strip chosen as the texture.
int EditorLayers(int argc, char** argv, const std::string& file) {
    com::testing::TempDir dir("strip-texture-child");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    auto prompts = std::make_shared<AnswerWithChosen>();
    frmMain* w = benchprogram::Start(dir, prompts);
    if (!w || !w->MaterialPanel()) return 1;
    material_editor::frmMaterial& panel = *w->MaterialPanel();
    const std::string other = dir.file("other.gif");
    std::error_code copied;
    std::filesystem::copy_file(file, other, copied);
    const long before = benchprogram::StatusKiB("VmRSS:");
    const benchstats::Sample s = benchstats::Measure([&] {
        prompts->chosen = file;
        for (int tab = 1; tab <= 4; ++tab) {
            panel.tabChannels->setCurrentIndex(tab);
            panel.cmdSelectTexture_Click();
        }
        for (int tab = 2; tab <= 4; ++tab) {
            panel.tabChannels->setCurrentIndex(tab);
            panel.cmdDeleteTexture_Click();
        }
        prompts->chosen = other;
        panel.tabChannels->setCurrentIndex(1);
        panel.cmdSelectTexture_Click();
        QCoreApplication::processEvents();
        return panel.textureMixes > 0;
    });
    PrintRun(s, before, ZintraSG::modTexture::TextureSide(kStripWidth, 1));
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    std::_Exit(s.ok ? 0 : 3);
}

// The child of the start cases: the program's start, with the picture as
// the palette's texture unless the name is "-".
int StartWith(int argc, char** argv, const std::string& file) {
    com::testing::TempDir dir("strip-texture-child");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    std::vector<std::pair<std::string, std::string>> settings;
    if (file != "-") settings.push_back({"MaterialTexture", file});
    const long before = benchprogram::StatusKiB("VmRSS:");
    const benchstats::Sample s = benchstats::Measure([&] {
        return benchprogram::Start(dir, std::make_shared<win::NonInteractivePromptService>(),
                                   settings) != nullptr;
    });
    PrintRun(s, before, file == "-" ? 0 : ZintraSG::modTexture::TextureSide(kStripWidth, 1));
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    std::_Exit(s.ok ? 0 : 3);
}

struct Case {
    std::string what, mode, file, libs;
};

struct Figures {
    benchstats::Runs time;
    std::vector<double> peak, growth;
    int side = 0;
};

benchstats::Sample RunCase(const Case& c, Figures& f) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string libs = c.libs.empty() ? "" : "LD_LIBRARY_PATH='" + c.libs + "' ";
    long before = 0, peak = 0;
    const benchstats::Sample s =
        benchprogram::RunChild(libs + "'" + self + "' " + c.mode + " '" + c.file + "' 2>/dev/null",
                               [&](FILE* child, benchstats::Sample& run) {
                                   return std::fscanf(child, "%lf %lf %ld %ld %d", &run.wall,
                                                      &run.cpu, &before, &peak, &f.side) == 5;
                               });
    if (s.ok) {
        f.peak.push_back(double(peak));
        f.growth.push_back(double(peak - before));
    }
    return s;
}

void Print(const Case& c, const Figures& f) {
    if (!f.time.Ok()) {
        std::printf("%s: failed\n", c.what.c_str());
        return;
    }
    using benchstats::SpreadOf;
    using benchstats::Text;
    std::printf("%s (a texture of %d x %d)\n", c.what.c_str(), f.side, f.side);
    std::printf("  time ms   %s\n", benchstats::WallCpu(f.time, 1, 1000).c_str());
    std::printf("  peak MiB  %s  growth %s MiB\n", Text(SpreadOf(f.peak), 1, 1.0 / 1024).c_str(),
                Text(SpreadOf(f.growth), 1, 1.0 / 1024).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--import")
        return ImportAsTheProgram(1, argv, argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == "--composite") return CompositeOfFour(argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == "--editor") return EditorLayers(1, argv, argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == "--start") return StartWith(1, argv, argv[2]);
    int runs = 5;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--before" && i + 1 < argc)
            before = argv[++i];
        else
            runs = std::atoi(argv[i]);
    }
    runs = std::max(5, runs);
    com::testing::TempDir dir("strip-texture-bench");
    // Smoke runs a strip that makes a small texture.
    const int width = benchstats::Smoke() ? 64 : kStripWidth;
    const std::string gif = dir.file("strip.gif"), x = dir.file("strip.x");
    std::ofstream(gif, std::ios::binary) << ZintraSG::testing::ScreenGif(uint16_t(width), 1);
    WriteTexturedFace(x, "strip.gif");
    const std::string strip = "a " + std::to_string(std::filesystem::file_size(gif)) +
                              "-byte GIF of " + std::to_string(width) + " x 1";
    std::vector<Case> cases;
    for (const std::string& libs :
         before.empty() ? std::vector<std::string>{""} : std::vector<std::string>{before, ""}) {
        const std::string build = before.empty() ? ""
                                  : libs.empty() ? " (this build)"
                                                 : " (before)";
        cases.push_back({"File > Import of a DirectX face textured with " + strip + build,
                         "--import", x, libs});
        cases.push_back(
            {"A composite of " + strip + " as all four layers" + build, "--composite", gif, libs});
        cases.push_back({"The material editor: " + strip +
                             " on its four layer tabs, three cleared, another chosen" + build,
                         "--editor", gif, libs});
        cases.push_back(
            {"A start with " + strip + " as the palette's texture" + build, "--start", gif, libs});
        cases.push_back({"A plain start" + build, "--start", "-", libs});
    }
    return benchprogram::MeasureInTurn<Figures>(runs, cases, "", RunCase, Print);
}
