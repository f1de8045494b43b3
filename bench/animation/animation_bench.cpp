// The play and record loop in the main window, offscreen, with four edit
// views of a 1280 x 1024 window: 50 groups, each with a 500-face object and
// 10 key frames. Play runs 300 passes on a clock that gives each pass 1/30
// s of animation, 5 times (or as many as the first argument says): passes a
// second as median [slowest .. fastest], with each play's wall and CPU
// seconds (all threads) and the machine's load; recording writes 640 x 480
// frames to an AVI file, with and without motion blur, as many times, frames a
// second the same way. Prints one line per figure with its limit.
#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <animation/Clock.h>
#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <editviews/frmViewMulti.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QCheckBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Line(const char* what, double value, const char* unit, double limit) {
    std::printf("%-64s %9.2f %s (limit >= %.0f) %s\n", what, value, unit, limit,
                value >= limit ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    com::testing::TempDir dir("animation-bench");
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    auto previousPrompts = win::SetPromptService(prompts);
    modMain::SetStartupHooks({[] { return true; }, [] {}, {}, {}});
    QApplication app(argc, argv);
    if (!modMain::Main("")) return 1;
    frmMain& w = *modMain::MainWindow();
    w.resize(1280, 1024);
    scene::clsSceneDataBase& scene = *w.Scene();
    int views = 0;
    for (int32_t format = 0; format <= 5 && views != 4; ++format) {
        w.ViewMulti()->InitializeFormat(format);
        views = 0;
        for (auto* v : w.plexeView) views += v->Enabled();
    }
    for (int32_t id = 1; id <= 50; ++id) {
        auto group = w.SceneGraph().CreateGroup(scene.rmfScene());
        scene.prmfAddDBFrame(nullptr, group, scene.rmfScene(), float(id % 10), 0, float(id / 10),
                             "Group", 0);
        scene.dbsScene()->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (?, 'M', ?)",
                                  {dao::Value(id), dao::Value(group->GetAppData() / 100)});
        // (21 - 1) x 25 = 500 faces.
        auto mesh = modPrimitiveCreation::CreateSphere(meshedit::SharedSceneGraph(), 21, 25);
        mesh->SetAppData(id * 100 + 11);
        group->AddObject(mesh);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        record->lngFrameID = group->GetAppData() / 100;
        scene.colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
        for (int32_t k = 0; k < 10; ++k) {
            group->SetPosition(scene.rmfScene(), float(id % 10) + 0.3f * float(k % 3), 0.1f * k,
                               float(id / 10));
            scene.SaveGroup(group, k * 11, false, 1, false);
        }
    }
    w.AnimateCheckBox()->click();
    std::printf("%d edit views enabled, %d groups, %d faces per object\n", views,
                scene.colFrames().Count(),
                scene.colMeshBuilders().Item(1)->rmmbMeshBuilder->GetFaceCount());

    // Play: 1/30 s of animation a pass, 100 slots at 10 a second.
    const int plays = benchstats::RunCount(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
    benchstats::Runs runs;
    std::vector<double> rates;
    for (int k = 0; k < plays; ++k) {
        int passes = 0;
        uint32_t now = 0;
        w.Interactive().LoopClock = [&] {
            ++passes;
            return now += 33;
        };
        w.SetSliderTime(0);
        const benchstats::Sample play =
            benchstats::Measure([&] { w.Commands().Run("Animation.Play"); });
        w.Interactive().LoopClock = {};
        runs.Add(play);
        rates.push_back(passes / play.wall);
        std::printf("play %d: %d passes in %.2f s (CPU %.2f s)\n", k + 1, passes, play.wall,
                    play.cpu);
    }
    const benchstats::Spread rate = benchstats::SpreadOf(rates);
    std::printf("play, %d runs, s: %s; passes/s %s\n", plays, benchstats::WallCpu(runs).c_str(),
                benchstats::Text(rate).c_str());
    Line("play in four edit views, 50 key-framed groups (median)", rate.median, "passes/s", 60);

    // Ten seconds of animation: 151 frames at 15 a second, 11 at one in smoke mode.
    const int32_t recordFps = benchstats::Smoke() ? 1 : 15;
    const int32_t recordFrames = 10 * recordFps + 1;
    for (bool blur : {false, true}) {
        w.Interactive().ShowRecordOptions = [&] {
            w.Record().lngRecordWidth = 640;
            w.Record().lngRecordHeight = 480;
            w.Record().lngRecordFPS = recordFps;
            w.Record().lngRecordAntiAlias = 0;
            w.Record().blnRecordRaytrace = false;
            w.Record().blnRecordSaveAsImages = false;
            w.Record().blnRecordMotionBlur = blur;
            w.Record().blnRecordCancel = false;
        };
        const std::string avi = dir.file(blur ? "blur.avi" : "plain.avi");
        benchstats::Runs records;
        std::vector<double> frames;
        for (int k = 0; k < plays; ++k) {
            prompts->AnswerSave(avi).AnswerMsgBox(win::vbOK);
            w.SetSliderTime(0);
            const benchstats::Sample record =
                benchstats::Measure([&] { w.Commands().Run("Animation.Record"); });
            records.Add(record);
            frames.push_back(recordFrames / record.wall);
        }
        const benchstats::Spread fps = benchstats::SpreadOf(frames);
        std::printf("record%s, %d runs, s: %s; frames/s %s\n", blur ? " with blur" : "", plays,
                    benchstats::WallCpu(records).c_str(), benchstats::Text(fps).c_str());
        const std::string what = std::string(blur ? "record 640 x 480 to AVI with motion blur, "
                                                  : "record 640 x 480 to AVI, ") +
                                 std::to_string(recordFrames) + " frames (median)";
        Line(what.c_str(), fps.median, "frames/s", blur ? 1 : 5);
    }
    std::printf("load average: %.1f\n", benchstats::LoadAverage());
    w.close();
    delete &w;
    win::SetPromptService(previousPrompts);
    win::SetSettingsRoot({});
    return 0;
}
