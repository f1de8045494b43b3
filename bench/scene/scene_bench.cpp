// The scene database at scale: LoadDBFrames over 5,000 groups of 4 keys
// each, ReloadGroupAnimation of one group with 200 keys, and
// DeleteEmptyGroups over 5,000 empty groups. Prints one line per figure
// with its limit; the document lives in a private temp folder.
#include "BenchGroups.h"

#include "scene/clsSceneDataBase.h"

#include <document/modDocumentCreation.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kGroups = 5000;
constexpr int kReloadKeys = 200;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

template <class F>
double Time(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return Ms(std::chrono::steady_clock::now() - start);
}

// Best of a few runs, each on a fresh scene where the step changes it.
template <class Setup, class Step>
double Best(int runs, Setup&& setup, Step&& step) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto state = setup();
        best = std::min(best, Time([&] { step(state); }));
    }
    return best;
}

struct Report {
    int failed = 0;
    void Line(const char* what, double ms, double limit) {
        bool ok = ms < limit;
        failed += ok ? 0 : 1;
        std::printf("%-60s %9.2f ms  (limit %g ms) %s\n", what, ms, limit, ok ? "ok" : "OVER");
    }
};

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("scene-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string templates = std::string(ZINTRA_BIN_DIR) + "/System";
    Report report;

    std::string loaded = (dir / "groups.ztr").string();
    modDocumentCreation::CreateDocumentDatabase(loaded, 0);
    auto db = dao::DBEngine::OpenDatabase(loaded);
    bench::AddGroups(*db, 100, kGroups, {0, 1});
    auto newScene = [&] {
        auto scene = com::New<scene::clsSceneDataBase>(templates);
        scene->SetDbsScene(db);
        return scene;
    };
    double load = Best(3, newScene, [](auto& scene) {
        bool scripts = false;
        scene->LoadDBFrames(nullptr, scripts);
    });
    report.Line("LoadDBFrames, 5,000 groups x 4 keys", load, 1000);

    // One group with 200 live position keys.
    db->BeginTrans();
    for (int k = 0; k < kReloadKeys; ++k)
        db->Execute(
            "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, VectorZ, "
            "RotationTheta, SubPath) VALUES (2, 0, ?, ?, 0, 0, 0, 0)",
            {dao::Value(float(k)), dao::Value(float(k))});
    db->CommitTrans();
    auto scene = newScene();
    bool scripts = false;
    scene->LoadDBFrames(nullptr, scripts);
    scene->ReloadGroupAnimation(2);
    double reload = 1e300;
    for (int i = 0; i < 20; ++i)
        reload = std::min(reload, Time([&] { scene->ReloadGroupAnimation(2); }));
    report.Line("ReloadGroupAnimation, 200 keys", reload, 5);
    scene = nullptr;
    db->Close();

    // 5,000 empty groups, purged on fresh copies of the document.
    std::string empty = (dir / "empty.ztr").string();
    modDocumentCreation::CreateDocumentDatabase(empty, 0);
    {
        auto e = dao::DBEngine::OpenDatabase(empty);
        bench::AddGroups(*e, 100, kGroups, {});
        e->Close();
    }
    int run = 0;
    double purge = Best(
        3,
        [&] {
            std::string copy = (dir / ("purge" + std::to_string(run++) + ".ztr")).string();
            fs::copy_file(empty, copy);
            auto s = com::New<scene::clsSceneDataBase>(templates);
            s->SetDbsScene(dao::DBEngine::OpenDatabase(copy));
            bool flag = false;
            s->LoadDBFrames(nullptr, flag);
            return s;
        },
        [](auto& s) { s->DeleteEmptyGroups(nullptr); });
    report.Line("DeleteEmptyGroups, 5,000 empty groups", purge, 1000);

    fs::remove_all(dir);
    return report.failed == 0 ? 0 : 1;
}
