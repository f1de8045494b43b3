// The script host offscreen: the three script submenus rebuilt from a folder
// of 500 scripts, the editor's Validate of a 10,000-line script, Run Script
// from the main window's menu over a script that reads every corner point of
// the active 10,000-face object (the click to the clean-up), and the
// discovery of 20 outside plug-ins; then the same 10,000-face walk through
// the script engine alone (wall and CPU time) and GenerateNormals on 65,536
// faces lying on each other. Prints the machine's load, the median, fastest
// and slowest run of each figure with its limit; exits 2 when a figure
// misses its limit, 1 when a run did not do its work.
//
//   scripting_bench [RUNS]
#include <Zintra6/PluginHost.h>
#include <Zintra6/ZintraObject.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <com/testing/TempDir.h>
#include <meshedit/GeometryTrap.h>
#include <scene/LayerStore.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modScripting.h>
#include <script/ScriptControl.h>
#include <scripting/ScriptEditing.h>
#include <scripting/ScriptMenus.h>
#include <scripting/ToolsScripts.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>
#include "bench/BenchMeshes.h"
#include "bench/BenchTiming.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <time.h>
#include <unistd.h>
#include <outfile/Output.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool Line(const char* what, const benchtiming::Spread& s, double limit) {
    const bool ok = benchstats::Within(s.median < limit);
    std::printf("%-56s median %8.2f ms  min %8.2f  max %8.2f  (limit < %.0f) %s\n", what, s.median,
                s.min, s.max, limit, ok ? "ok" : "OVER");
    return ok;
}

// Wall and CPU time of `runs` calls of f, in ms.
template <class F>
std::pair<benchtiming::Spread, benchtiming::Spread> WallAndCpu(int runs, F&& f) {
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const double c = cpuNow();
        const auto start = std::chrono::steady_clock::now();
        f();
        wall.push_back(benchtiming::Ms(std::chrono::steady_clock::now() - start));
        cpu.push_back(cpuNow() - c);
    }
    return {benchtiming::SpreadOf(wall), benchtiming::SpreadOf(cpu)};
}

void CpuLine(const benchtiming::Spread& s) {
    std::printf("%-56s median %8.2f ms  min %8.2f  max %8.2f\n", "  CPU time", s.median, s.min,
                s.max);
}

// A script engine whose Main takes the object.
com::Ref<script::ScriptControl> Engine(const std::string& code) {
    auto control = com::New<script::ScriptControl>();
    control->SetTimeout(script::ScriptControl::NoTimeout);
    control->AddCode(code);
    return control;
}

// A 100 x 100 grid of quads as an object of its own group, made active.
com::Ref<scene::clsMeshBuilder> AddGrid(scene::clsSceneDataBase& scene) {
    auto group = modMain::MainWindow()->SceneGraph().CreateGroup(scene.rmfScene());
    scene.prmfAddDBFrame(nullptr, group, scene.rmfScene(), 0, 0, 0, "Grid", 0);
    const int32_t frameID = group->GetAppData() / 100;
    constexpr int32_t kID = 900;
    scene.dbsScene()->Execute(
        "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState) "
        "VALUES (?, 'Grid', ?, 11, -1)",
        {dao::Value(kID), dao::Value(frameID)});
    auto mesh = benchmesh::Grid(meshedit::SharedSceneGraph(), 100);
    mesh->SetAppData(kID * 100 + 11);
    group->AddObject(mesh);
    auto record = com::New<scene::clsMeshBuilder>();
    record->rmmbMeshBuilder = mesh;
    record->lngFrameID = frameID;
    scene.colMeshBuilders().Add(std::to_string(kID * 100 + 11), record);
    scene::modDataBase::NewLayer source;
    source.OperationName = "11";
    scene::modDataBase::AddLayer(scene, scene::modDataBase::SceneRunContext(scene, nullptr, group),
                                 *mesh, 0, 0, source);
    return record;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    com::testing::TempDir dir("scripting_bench");
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    bool worked = true;
    prompts->OnUnexpected([&](const std::string& p) {
        std::fprintf(stderr, "unexpected prompt: %s\n", p.c_str());
        worked = false;
    });
    auto previousPrompts = win::SetPromptService(prompts);
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    QApplication app(argc, argv);
    bool fast = true;
    {
        std::ifstream load("/proc/loadavg");
        std::string one, five, fifteen;
        load >> one >> five >> fifteen;
        std::printf("machine load: %s %s %s on %ld cores\n", one.c_str(), five.c_str(),
                    fifteen.c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    }

    const std::string folder = dir.file("Scripts");
    win::MakeFolder(folder);
    for (int i = 0; i < 500; ++i)
        outfile::WriteWhole(folder + "/script" + std::to_string(i) + ".zs",
                            "Language = VBScript\r\n");
    {
        QMenu run, edit, del;
        scripting::ScriptMenus menus(&run, &edit, &del, [](scripting::ScriptMenus::Kind, int) {});
        menus.RefreshScriptMenus({folder});  // the entries exist from here on
        fast &= Line("menu rebuild over 500 scripts",
                     benchtiming::SpreadMs(runs, [&] { menus.RefreshScriptMenus({folder}); }), 50);
    }

    std::string text = "Language = VBScript\r\nSub Main(z)\r\n  Dim a\r\n";
    for (int i = 0; i < 9996; ++i) text += "  a = a + " + std::to_string(i) + " * 2\r\n";
    text += "End Sub\r\n";
    fast &= Line(
        "Validate of a 10,000-line script",
        benchtiming::SpreadMs(runs, [&] { worked = scripting::ValidateScript(text).ok && worked; }),
        200);

    if (!modMain::Main("")) return 1;
    frmMain& w = *modMain::MainWindow();
    scene::clsSceneDataBase& scene = *w.Scene();
    auto grid = AddGrid(scene);
    auto frame = scene.colFrames().Item(std::to_string(grid->lngFrameID * 100 + 10))->rmfFrame;
    const int64_t corners = 4 * int64_t{grid->rmmbMeshBuilder->GetFaceCount()};  // quads
    // The program's own Scripts folder, under a name of this run's own.
    const std::string name = "BenchCorners" + std::to_string(getpid());
    const std::string path = modScripting::ScriptPath(name);
    // Every corner point of obj read, checked against the count expected.
    const std::string walkBody =
        "  For f = 0 To obj.GetFaceCount() - 1\n"
        "    Set face = obj.GetFace(f)\n"
        "    For c = 0 To face.GetPointCount() - 1\n"
        "      i = face.GetPoint(c)\n"
        "      obj.GetPoint i, x, y, z\n"
        "      sum = sum + x + y + z\n"
        "      n = n + 1\n"
        "    Next\n"
        "  Next\n"
        "  If n <> " +
        std::to_string(corners) + " Then Err.Raise 5\nEnd Sub";
    modScripting::WriteScriptFile(path,
                                  "Language = VBScript\nSub Main(Zintra)\n"
                                  "  Dim obj, face, f, c, i, x, y, z, n, sum\n"
                                  "  Set obj = Zintra.GetActiveScene().GetActiveObject(0)\n" +
                                      walkBody);
    w.ToolsScripts().RefreshScriptMenus();
    QAction* entry = nullptr;
    for (QAction* a : w.ToolsScripts().ScriptMenus().Entries(scripting::ScriptMenus::Run))
        if (a->isVisible() && a->text().toStdString() == name) entry = a;
    if (!entry) {
        std::fprintf(stderr, "the script is not in Run Script\n");
        worked = false;
    } else {
        std::vector<double> ms;
        for (int i = 0; i < runs && worked; ++i) {
            w.Selection().SetActiveFrame(frame);
            w.Selection().SetActiveMeshBuilder(grid->rmmbMeshBuilder);
            ms.push_back(1000 * benchstats::Measure([&] {
                                    entry->trigger();
                                    QApplication::processEvents();
                                }).wall);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("object: %d faces, %lld corner points\n", grid->rmmbMeshBuilder->GetFaceCount(),
                    static_cast<long long>(corners));
        if (!ms.empty())
            fast &= Line("Run Script reading every corner point, click to clean-up",
                         {ms[ms.size() / 2], ms.front(), ms.back()}, 1000);
    }
    win::DeleteFile(path);

    {
        // The walk alone, through the engine and the object model.
        auto walk = Engine("Sub Main(obj)\n  Dim face, f, c, i, x, y, z, n, sum\n" + walkBody);
        auto object = com::New<Zintra6::ZintraObject>();
        object->SetInternalObject(grid->rmmbMeshBuilder);
        const auto [wall, cpu] = WallAndCpu(5, [&] {
            com::Variant arg{com::Ref<com::Object>(object)};
            try {
                walk->Run("Main", arg);
            } catch (const com::Error& e) {
                std::fprintf(stderr, "walk: %s\n", e.what());
                worked = false;
            }
        });
        fast &= Line("10,000-face walk, script engine and object model", wall, 100);
        CpuLine(cpu);
    }
    {
        // 65,536 quads on the same four points.
        constexpr int32_t kFaces = 65536;
        auto mesh = meshedit::SharedSceneGraph().CreateObject();
        const std::vector<ZintraSG::ZGXVector> points = {
            {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        std::vector<int32_t> data;
        for (int32_t f = 0; f < kFaces; ++f) data.insert(data.end(), {4, 0, 1, 2, 3});
        data.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(4, points, 0, {}, data, faces);
        auto object = com::New<Zintra6::ZintraObject>();
        object->SetInternalObject(mesh);
        auto normals = Engine("Sub Main(obj)\n  obj.GenerateNormals 1\nEnd Sub");
        const auto [wall, cpu] = WallAndCpu(5, [&] {
            com::Variant arg{com::Ref<com::Object>(object)};
            try {
                normals->Run("Main", arg);
            } catch (const com::Error& e) {
                std::fprintf(stderr, "GenerateNormals: %s\n", e.what());
                worked = false;
            }
        });
        if (mesh->GetFaceCount() != kFaces || mesh->GetNormalCount() != 1) {
            std::fprintf(stderr, "GenerateNormals left %d faces, %d normals\n",
                         mesh->GetFaceCount(), mesh->GetNormalCount());
            worked = false;
        }
        fast &= Line("GenerateNormals on 65,536 coincident faces", wall, 1000);
        CpuLine(cpu);
    }

    // A copy of the folder, loaded for the first time here, then found again:
    // copies of loaded plug-ins in another folder would be left out.
    const std::string copy = dir.file("Plugins");
    size_t listed = 20;
    const auto first = benchtiming::SpreadMs(1, [&] {
        win::MakeFolder(copy);
        for (const auto& file : win::ListFiles(BENCH_PLUGINS_DIR, "*.so"))
            win::CopyFile(win::JoinPath(BENCH_PLUGINS_DIR, file), win::JoinPath(copy, file));
        listed = std::min(listed, Zintra6::DiscoverPlugins(copy).Plugins.size());
    });
    fast &=
        Line("discovery of 20 outside plug-ins",
             benchtiming::SpreadMs(
                 runs,
                 [&] { listed = std::min(listed, Zintra6::DiscoverPlugins(copy).Plugins.size()); }),
             100);
    std::printf("%-56s %8.2f ms (copy and first load)\n", "first discovery of 20 plug-ins",
                first.median);
    if (listed != 20) {
        std::fprintf(stderr, "discovery listed %zu plug-ins\n", listed);
        worked = false;
    }

    w.close();
    delete &w;
    win::SetPromptService(previousPrompts);
    win::SetSettingsRoot({});
    if (!worked) return 1;
    return benchstats::Within(fast) ? 0 : 2;
}
