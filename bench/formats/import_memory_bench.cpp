// What File > Import costs per object: the time and the peak memory of
// importing 10,000 and 50,000 objects of one triangle each (Wavefront
// groups, NFF objects, DirectX frames) and a small DXF drawing whose blocks
// insert each other seven levels deep (2,097,152 faces). Each import runs in a process
// of its own: the program's main window started offscreen with fresh
// settings, then File > Import of the type with the open dialog answered
// with the file and the optimise question with Yes.
//
//   import_memory_bench [RUNS]  median [min .. max] of RUNS (at least 5)
//   runs taking turns: the import's wall and CPU time, the process's peak
//   resident memory, its growth over what the started program held, and
//   that growth per object (per face for the drawing). In smoke mode each
//   case runs once at its smallest size (the drawing four levels deep).
#include "CasesInTurn.h"
#include "OneFaceFiles.h"
#include "StartedProgram.h"

#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <formats/RegisterImporters.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QAction>
#include <QApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A drawing of `levels` blocks: the first holds two triangles, each later
// one inserts the one before eight times side by side, and the drawing
// inserts the last four times: 2 x 8^(levels - 1) x 4 faces.
void WriteNestedInserts(const std::string& path, int levels) {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n10\n0\n20\n0\n30\n0\n";
    for (const char* corners : {"10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n",
                                "10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n12\n0\n22\n1\n32\n0\n"})
        out << "0\n3DFACE\n8\n0\n" << corners;
    out << "0\nENDBLK\n";
    // Each level's copies stand side by side across the last level's extent,
    // in x and y by turns.
    const auto inserts = [&](int of, int count) {
        const double step = 2.0 * double(1 << (3 * (of / 2)));
        for (int i = 0; i < count; ++i)
            out << "0\nINSERT\n8\n0\n2\nB" << of << "\n10\n"
                << (of % 2 ? 0.0 : i * step) << "\n20\n"
                << (of % 2 ? i * step : 0.0) << "\n30\n0\n";
    };
    for (int level = 1; level < levels; ++level) {
        out << "0\nBLOCK\n2\nB" << level << "\n10\n0\n20\n0\n30\n0\n";
        inserts(level - 1, 8);
        out << "0\nENDBLK\n";
    }
    out << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    inserts(levels - 1, 4);
    out << "0\nENDSEC\n0\nEOF\n";
}

long FacesOfDrawing(int levels) {
    return 2L * (1L << (3 * (levels - 1))) * 4;
}

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The child: the program started, File > Import of the file through the menu
// command `command`; prints the import's wall and CPU seconds, the resident
// KiB before it, the peak KiB, and the objects and faces the scene holds.
int ImportAsTheProgram(int argc, char** argv, const std::string& command, const std::string& file) {
    com::testing::TempDir dir("import-memory-child");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    frmMain* w = benchprogram::Start(dir, std::make_shared<benchprogram::AnswerWithFile>(file));
    if (!w) return 1;
    auto* action = w->findChild<QAction*>(QString::fromStdString(command));
    if (!action) return 2;
    const long before = ResidentKiB();
    const benchstats::Sample s = benchstats::Measure([&] {
        action->trigger();
        QCoreApplication::processEvents();
    });
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    long faces = 0;
    for (const auto& [key, item] : w->Scene()->colMeshBuilders())
        faces += item->rmmbMeshBuilder->GetFaceCount();
    std::printf("%.6f %.6f %ld %ld %d %ld\n", s.wall, s.cpu, before, usage.ru_maxrss,
                w->Scene()->colMeshBuilders().Count(), faces);
    std::fflush(stdout);
    // The window's teardown is not measured: the process ends here, and
    // _Exit runs no destructor, so the folder (the scene's working copy
    // among it) goes first.
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    std::_Exit(0);
}

struct Case {
    std::string what, command, file;
    long units;  // objects, or faces for the drawing
    const char* unit;
};

struct Figures {
    benchstats::Runs time;
    std::vector<double> peak, growth;
    long objects = 0, faces = 0;
};

benchstats::Sample RunCase(const Case& c, Figures& f) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    long before = 0, peak = 0;
    const benchstats::Sample s = benchprogram::RunChild(
        "'" + self + "' --once " + c.command + " '" + c.file + "' 2>/dev/null",
        [&](FILE* child, benchstats::Sample& run) {
            return std::fscanf(child, "%lf %lf %ld %ld %ld %ld", &run.wall, &run.cpu, &before,
                               &peak, &f.objects, &f.faces) == 6;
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
    const auto peak = benchstats::SpreadOf(f.peak), growth = benchstats::SpreadOf(f.growth);
    std::printf("%s (%ld objects, %ld faces)\n", c.what.c_str(), f.objects, f.faces);
    std::printf("  time ms   %s\n", benchstats::WallCpu(f.time, 1, 1000).c_str());
    std::printf("  peak MiB  %s  growth %s MiB  %.2f KiB per %s\n",
                benchstats::Text(peak, 1, 1.0 / 1024).c_str(),
                benchstats::Text(growth, 1, 1.0 / 1024).c_str(), growth.median / double(c.units),
                c.unit);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--once")
        return ImportAsTheProgram(1, argv, argv[2], argv[3]);
    const int runs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 5);
    com::testing::TempDir dir("import-memory-bench");
    std::vector<Case> cases;
    for (int objects : benchstats::Sizes<int>({10000, 50000})) {
        const std::string n = std::to_string(objects);
        cases.push_back({"OBJ, " + n + " one-triangle groups", "mnuFileImportWavefront",
                         dir.file("groups" + n + ".obj"), objects, "object"});
        benchfiles::WriteOneFaceGroups(cases.back().file, objects);
        cases.push_back({"NFF, " + n + " one-triangle objects", "mnuFileImportWorldToolKit",
                         dir.file("objects" + n + ".nff"), objects, "object"});
        benchfiles::WriteOneFaceObjects(cases.back().file, objects);
        cases.push_back({"DirectX, " + n + " one-triangle frames", "mnuFileImportDirectX",
                         dir.file("frames" + n + ".x"), objects, "object"});
        benchfiles::WriteOneFaceFrames(cases.back().file, objects);
    }
    {
        const int levels = benchstats::Smoke() ? 4 : 7;
        const std::string file = dir.file("nested" + std::to_string(levels) + ".dxf");
        WriteNestedInserts(file, levels);
        cases.push_back({"DXF, blocks inserted " + std::to_string(levels) + " levels deep (" +
                             std::to_string(std::filesystem::file_size(file)) + " bytes)",
                         "mnuFileImportAutoCAD", file, FacesOfDrawing(levels), "face"});
    }
    return benchprogram::MeasureInTurn<Figures>(runs, cases, "", RunCase, Print);
}
