// Speed of the scene-level object model over a stored scene: the whole-scene
// measures of 50 objects with 200,000 faces, one frame of 50 group scripts
// that read and set their group's position, and 1,000 modelling-mode moves
// at distinct slots with the key count read back over them. Prints the
// figures (median [min .. max] of five runs where a step can repeat) and the
// limits they must stay under. The document lives in a
// private temp folder.
#include <Zintra6/AutomationHost.h>
#include <Zintra6/HeadlessAutomation.h>
#include <Zintra6/ZintraGroup.h>
#include <Zintra6/ZintraScene.h>
#include <ZintraSG/ZintraFace2.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HeadlessSceneHost.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <bench/RunStats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Report(const char* what, double ms, double limit) {
    const bool ok = benchstats::Within(ms < limit);
    std::printf("%-64s %9.3f ms  (limit %g ms) %s\n", what, ms, limit, ok ? "ok" : "SLOW");
    return ok;
}

// The median against the limit, with the spread of wall and CPU time.
bool Report(const char* what, const benchstats::Runs& r, double limit) {
    const bool ok = benchstats::Within(r.Wall().median * 1000 < limit);
    std::printf("%-64s %s ms  (limit %g ms, median) %s\n", what,
                benchstats::WallCpu(r, 3, 1000).c_str(), limit, ok ? "ok" : "SLOW");
    return ok;
}

class Shell : public scene::HeadlessSceneHost {
public:
    int32_t& mode = Clock().mode;
    com::Ref<com::Object> GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& frame) override {
        return Zintra6::WrapGroup(frame);
    }
};

class Program : public Zintra6::HeadlessAutomation {
public:
    scene::clsSceneDataBase* scene = nullptr;
    scene::clsSceneDataBase* OpenScene() override { return scene; }
};

// A strip of quads with `faces` faces.
com::Ref<ZintraSG::ZintraObject2> Strip(int32_t faces, float z) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    for (int32_t i = 0; i <= faces; ++i) {
        mesh->AddPoint(float(i), 0, z);
        mesh->AddPoint(float(i), 1, z);
    }
    mesh->AddNormal(0, 0, 1);
    for (int32_t f = 0; f < faces; ++f) {
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->CreateFace(face);
        for (int32_t corner : {2 * f, 2 * f + 2, 2 * f + 3, 2 * f + 1})
            face->AddPointAndNormalIndexed(corner, 0);
    }
    return mesh;
}

// `rounds` timings of f.
template <class F>
benchstats::Runs Repeat(int rounds, F&& f) {
    benchstats::Runs runs;
    for (int r = 0; r < rounds; ++r) runs.Add(benchstats::Measure(f));
    return runs;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("automation-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "scene.ztr").string();
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->UseCommitLog();  // as the program's working copy
    for (int32_t id = 100; id < 150; ++id)
        db->Execute(
            "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
            "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
            "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
            "RotationTheta, AnimationStyle) VALUES (?, 'G', 1, ?, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, "
            "0, 0, 1)",
            {dao::Value(id), dao::Value(float(id))});
    Shell shell;
    auto scene = com::New<scene::clsSceneDataBase>(std::string(ZINTRA_BIN_DIR) + "/System");
    scene->SetDbsScene(db);
    scene->SetHost(&shell);
    bool scripts = false;
    scene->LoadDBFrames(nullptr, scripts);
    scene->LoadDBLights(nullptr, scripts);
    scene->LoadDBCameras(nullptr, scripts);
    Program program;
    program.scene = scene.Get();
    Zintra6::SetAutomationHost(&program);

    std::vector<com::Ref<ZintraSG::ZintraGroup2>> groups;
    for (int32_t id = 100; id < 150; ++id)
        groups.push_back(scene->colFrames().Item(scene::FrameKey(id))->rmfFrame);
    for (int32_t i = 0; i < 50; ++i) {
        auto mesh = Strip(4000, float(i));
        scene->AddMesh(nullptr, mesh, groups[size_t(i)], "Strip", {});
        groups[size_t(i)]->AddObject(mesh);
    }

    bool ok = true;
    auto sceneObject = com::New<Zintra6::ZintraScene>();
    int32_t faces = 0;
    ok &= Report("GetPointCount, 50 objects, 200,000 faces",
                 Repeat(5, [&] { sceneObject->GetPointCount(); }), 20);
    ok &= Report("GetFaceCount, 50 objects, 200,000 faces",
                 Repeat(5, [&] { faces = com::CLng(sceneObject->GetFaceCount()); }), 20);
    com::Variant a, b, c, d, e, f;
    ok &= Report("GetBoundingBox, 50 objects, 200,000 faces",
                 Repeat(5, [&] { sceneObject->GetBoundingBox(a, b, c, d, e, f); }), 20);
    if (faces != 200000) std::printf("  face count %d, expected 200000\n", faces);

    // One frame of playback: 50 group scripts, each reading and setting.
    shell.mode = 1;
    std::vector<com::Ref<scene::clsFrame>> records;
    for (int32_t id = 100; id < 150; ++id) {
        auto record = scene->colFrames().Item(scene::FrameKey(id));
        record->LoadScript(*scene,
                           "Language = VBScript\nSub AnimateGroup(Time, g)\n"
                           " g.GetPosition Nothing, x, y, z\n"
                           " g.SetPosition Nothing, Time, x, y + 0.01, z\nEnd Sub\n",
                           false, nullptr);
        records.push_back(record);
    }
    ok &= Report("one frame of 50 AnimateGroup scripts (GetPosition + SetPosition)",
                 Repeat(5,
                        [&] {
                            for (auto& record : records)
                                record->RunAnimationScript(*scene, nullptr);
                        }),
                 2);
    {
        ZintraSG::ZGXVector p{};
        groups[0]->GetPosition(nullptr, p);
        if (p.Y < 0.04f) std::printf("  the group scripts did not run (y %g)\n", p.Y);
    }

    // Modelling: 1,000 moves at distinct slots, then the key count.
    shell.mode = 0;
    auto group = Zintra6::WrapGroup(groups[0]);
    com::Variant nothing(nullptr);
    const auto t0 = Clock::now();
    for (int32_t slot = 1; slot <= 1000; ++slot) {
        com::Variant time{slot}, x{static_cast<float>(slot)}, y{0.0f}, z{0.0f};
        group->SetPosition(nothing, time, x, y, z);
    }
    const double moves = Ms(Clock::now() - t0);
    ok &= Report("1,000 modelling-mode SetPosition calls at distinct slots", moves, 1000);
    // Each call is one transaction of the document: the disk's commit cost is
    // its floor, printed beside it.
    const auto c0 = Clock::now();
    for (int32_t i = 0; i < 1000; ++i) {
        db->BeginTrans();
        db->Execute("UPDATE Frame SET PositionY = ? WHERE ID = 149", {dao::Value(float(i))});
        db->CommitTrans();
    }
    const double floor = Ms(Clock::now() - c0);
    std::printf("%-64s %9.3f ms\n", "  1,000 one-row commits of the same document", floor);
    std::printf("%-64s %9.3f ms\n", "  the moves' own share", moves - floor);
    int32_t keys = 0;
    ok &= Report("GetPositionKeyFrameCount over 1,001 keys",
                 Repeat(5, [&] { keys = com::CLng(group->GetPositionKeyFrameCount()); }), 10);
    if (keys < 1000) std::printf("  key count %d, expected at least 1000\n", keys);

    Zintra6::SetAutomationHost(nullptr);
    records.clear();
    groups.clear();
    scene = nullptr;
    db->Close();
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
