// The started program at a million faces: File > Import of a DXF drawing
// that inserts one 3DFACE as an array of 1,000 x 1,000 copies, and of a
// Wavefront grid of 1,000 x 1,000 quads, in the program's four views. Each
// import runs in a process of its own: the main window started offscreen
// with fresh settings and four views, File > Import with the open dialog
// answered with the file, the views drawn; then a click where a view shows
// the object (the pointer comes to rest there first), the first after the
// import and a second one, a drag of the object there, and File > New with
// the save question answered No.
//
//   million_faces_bench [RUNS] [--before LIBDIR]  median [min .. max] of RUNS
//   (at least 5) runs taking turns: the import's wall and CPU time (views
//   drawn), the process's peak resident memory (VmHWM) and its growth per
//   face, the first and the second click's wall time, the drag's median
//   step (the move handled and the views drawn), and what stays
//   resident after File > New beside the started program's. With --before
//   each case also runs on the libraries of LIBDIR (another build's bin
//   folder), turn about with this build's. In smoke mode each case runs once
//   at 100 x 100.
#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraViewport/Viewport.h>
#include "CasesInTurn.h"
#include "StartedProgram.h"

#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <formats/RegisterImporters.h>
#include <rm/MeshBuilder.h>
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
#include <QMouseEvent>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cmath>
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

constexpr int kDragSteps = 15;

void WriteArray(const std::string& path, int n) {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n30\n0\n"
        << "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
        << "12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n"
        << "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n"
        << "10\n0\n20\n0\n30\n0\n70\n"
        << n << "\n71\n"
        << n << "\n44\n2\n45\n2\n0\nENDSEC\n0\nEOF\n";
}

void WriteGrid(const std::string& path, int n) {
    std::ofstream out(path, std::ios::binary);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) out << "v " << i << ' ' << j << " 0\n";
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1;
            out << "f " << a << ' ' << a + 1 << ' ' << a + n + 2 << ' ' << a + n + 1 << '\n';
        }
}

// The open dialog gives the file; the save question is answered No, every
// other question takes its default (Yes to optimising); nothing is shown.
class Answers : public win::NonInteractivePromptService {
public:
    explicit Answers(std::string file) : file_(std::move(file)) {}
    std::string OpenFile(const win::FileDialogRequest&) override { return file_; }
    int32_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) override {
        if ((style & 7) == win::vbYesNoCancel) return win::vbNo;
        return NonInteractivePromptService::MsgBox(prompt, style, title);
    }

private:
    std::string file_;
};

// The visible views in the order the window holds them.
std::vector<ZintraEditport::EditportWidget*> Views(frmMain& w) {
    std::vector<ZintraEditport::EditportWidget*> views;
    for (auto* v : w.findChildren<ZintraEditport::EditportWidget*>())
        if (v->isVisible()) views.push_back(v);
    return views;
}

// The first pixel (in steps of four) of the first view where a pick finds
// the imported object: "view x y", found in a process of its own so that
// the measured one clicks first there.
void PrintObjectPixel(frmMain& w) {
    const std::vector<ZintraEditport::EditportWidget*> views = Views(w);
    for (size_t i = 0; i < views.size(); ++i) {
        QWidget& surface = views[i]->ViewportView();
        for (int y = 2; y < surface.height(); y += 4)
            for (int x = 2; x < surface.width(); x += 4) {
                ZintraEditport::GroupRef frame;
                ZintraEditport::ObjectRef mesh;
                int32_t face = 0;
                float px = 0, py = 0, pz = 0;
                views[i]->Core().HostedViewport().Pick(ZintraViewport::ztrScene, x * 15.0f,
                                                       y * 15.0f, true, false, frame, mesh, face,
                                                       px, py, pz);
                if (!mesh) continue;
                std::printf("%zu %d %d\n", i, x, y);
                return;
            }
    }
    std::printf("0 -1 -1\n");
}

// The child: prints the import's wall and CPU seconds, the resident KiB of
// the started program, the peak KiB, the faces, the two clicks' seconds,
// whether the first selected something, and the resident KiB after New.
int RunAsTheProgram(int argc, char** argv, const std::string& command, const std::string& file,
                    int viewIndex, QPoint at) {
    com::testing::TempDir dir("million-faces-child");
    benchfolders::UsePrivateEnvironment(dir);
    QApplication app(argc, argv);
    frmMain* w = benchprogram::Start(dir, std::make_shared<Answers>(file), {{"ViewFormat", "3"}});
    if (!w) return 1;
    auto* action = w->findChild<QAction*>(QString::fromStdString(command));
    QAction* fileNew = w->Action("File.New");
    if (!action || !fileNew) return 2;
    const long started = benchprogram::StatusKiB("VmRSS:");
    const benchstats::Sample s = benchstats::Measure([&] {
        action->trigger();
        QCoreApplication::processEvents();
        modMain::RenderViews(true);
    });
    const long peak = benchprogram::StatusKiB("VmHWM:");
    long faces = 0;
    for (const auto& [key, item] : w->Scene()->colMeshBuilders())
        faces += item->rmmbMeshBuilder->GetFaceCount();
    if (at.x() < 0) {
        PrintObjectPixel(*w);
        std::fflush(stdout);
        std::_Exit(0);
    }
    const std::vector<ZintraEditport::EditportWidget*> views = Views(*w);
    if (size_t(viewIndex) >= views.size()) return 3;
    QWidget* surface = &views[size_t(viewIndex)]->ViewportView();
    const QPoint middle = at;
    double clicks[2] = {};
    for (double& seconds : clicks)
        seconds = benchstats::Measure([&] {
                      // The pointer comes to rest on the object, then presses.
                      QTest::mouseMove(surface, middle);
                      QCoreApplication::processEvents();
                      QTest::mouseClick(surface, Qt::LeftButton, {}, middle);
                      QCoreApplication::processEvents();
                  }).wall;
    const bool selected = bool(w->ActiveMeshBuilder());
    // Then a drag of the object: a press where it shows and steps of two
    // pixels with the button held, each measured to the end of its views'
    // drawing; the median step.
    // The events go to the view itself: through the window system, the
    // press so soon after the clicks would count as a double click.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, surface->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &e);
        QCoreApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> steps;
    QPointF to = middle;
    for (int i = 0; i < kDragSteps; ++i) {
        // The view takes a move at most every 33 ms and drops those between.
        QTest::qWait(40);
        to += QPointF(2, 0);
        steps.push_back(benchstats::Measure([&] {
                            send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
                        }).wall);
    }
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const double dragStep = steps[steps.size() / 2];
    fileNew->trigger();
    QCoreApplication::processEvents();
    const long afterNew = benchprogram::StatusKiB("VmRSS:");
    std::printf("%.6f %.6f %ld %ld %ld %.6f %.6f %d %ld %.6f\n", s.wall, s.cpu, started, peak,
                faces, clicks[0], clicks[1], int(selected), afterNew, dragStep);
    std::fflush(stdout);
    // The window's teardown is not measured: _Exit runs no destructor, so
    // the folder (the scene's working copy among it) goes first.
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    std::_Exit(0);
}

struct Case {
    std::string what, command, file, libs;
    std::string click = "0 -1 -1";  // the view and pixel to click
};

// The view and pixel where the object shows once the case's file is
// imported.
std::string ObjectPixel(const Case& c) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "'" + self + "' --once " + c.command + " '" + c.file + "' 0 -1 -1 2>/dev/null";
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return "0 -1 -1";
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    ::pclose(child);
    std::string found = read ? std::string(line) : "0 -1 -1";
    while (!found.empty() && found.back() == '\n') found.pop_back();
    return found;
}

struct Figures {
    benchstats::Runs time;
    std::vector<double> started, peak, growth, first, warm, afterNew, drag;
    long faces = 0;
    int selected = 0;
};

benchstats::Sample RunChild(const Case& c, Figures& f) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string libs = c.libs.empty() ? "" : "LD_LIBRARY_PATH='" + c.libs + "' ";
    const std::string command = libs + "'" + self + "' --once " + c.command + " '" + c.file + "' " +
                                c.click + " 2>/dev/null";
    benchstats::Sample s;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return s;
    long started = 0, peak = 0, afterNew = 0;
    double first = 0, warm = 0, drag = 0;
    int selected = 0;
    if (std::fscanf(child, "%lf %lf %ld %ld %ld %lf %lf %d %ld %lf", &s.wall, &s.cpu, &started,
                    &peak, &f.faces, &first, &warm, &selected, &afterNew, &drag) == 10)
        s.ok = true;
    s.ok = ::pclose(child) == 0 && s.ok;
    if (s.ok) {
        f.started.push_back(double(started));
        f.peak.push_back(double(peak));
        f.growth.push_back(double(peak - started));
        f.first.push_back(first);
        f.warm.push_back(warm);
        f.afterNew.push_back(double(afterNew));
        f.drag.push_back(drag);
        f.selected += selected;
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
    const auto growth = SpreadOf(f.growth);
    std::printf("%s (%ld faces, the first click selected in %d of %zu runs)\n", c.what.c_str(),
                f.faces, f.selected, f.peak.size());
    std::printf("  import ms      %s\n", benchstats::WallCpu(f.time, 1, 1000).c_str());
    std::printf("  peak MiB       %s  growth %s MiB  %.2f KiB per face\n",
                Text(SpreadOf(f.peak), 1, 1.0 / 1024).c_str(), Text(growth, 1, 1.0 / 1024).c_str(),
                f.faces ? growth.median / double(f.faces) : 0.0);
    std::printf("  click ms       first %s  warm %s\n", Text(SpreadOf(f.first), 1, 1000).c_str(),
                Text(SpreadOf(f.warm), 1, 1000).c_str());
    std::printf("  drag step ms   %s (the median of %d steps a run)\n",
                Text(SpreadOf(f.drag), 1, 1000).c_str(), kDragSteps);
    std::printf("  resident MiB   started %s  after File > New %s\n",
                Text(SpreadOf(f.started), 1, 1.0 / 1024).c_str(),
                Text(SpreadOf(f.afterNew), 1, 1.0 / 1024).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string_view(argv[1]) == "--once")
        return RunAsTheProgram(1, argv, argv[2], argv[3], std::atoi(argv[4]),
                               QPoint(std::atoi(argv[5]), std::atoi(argv[6])));
    int runs = 5;
    std::string before;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--before" && i + 1 < argc)
            before = argv[++i];
        else
            runs = std::atoi(argv[i]);
    }
    runs = std::max(5, runs);
    com::testing::TempDir dir("million-faces-bench");
    const int n = benchstats::Smoke() ? 100 : 1000;
    const std::string size = std::to_string(n) + " x " + std::to_string(n);
    const std::string dxf = dir.file("array.dxf"), obj = dir.file("grid.obj");
    WriteArray(dxf, n);
    WriteGrid(obj, n);
    std::vector<Case> cases;
    for (const std::string& libs :
         before.empty() ? std::vector<std::string>{""} : std::vector<std::string>{before, ""}) {
        const std::string build = before.empty() ? ""
                                  : libs.empty() ? " (this build)"
                                                 : " (before)";
        cases.push_back(
            {"DXF, one 3DFACE inserted " + size + build, "mnuFileImportAutoCAD", dxf, libs});
        cases.push_back(
            {"OBJ, a grid of " + size + " quads" + build, "mnuFileImportWavefront", obj, libs});
    }
    for (Case& c : cases) {
        c.click = ObjectPixel(c);
        if (c.click.find("-1") != std::string::npos)
            std::printf("%s: the object shows nowhere\n", c.what.c_str());
    }
    return benchprogram::MeasureInTurn<Figures>(runs, cases, ", four views", RunChild, Print);
}
