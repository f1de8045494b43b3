// A skin of 10,000 points carried by 20 bones, each point in three bones'
// lists: DeformSkin per frame from the stored positions and in the layer
// case, CalculateAffectedVertices of the 20 bones, ApplyKeyFramesAtTime of
// 100 keyed lights, and one range slider step of the bone range dialog over
// a skin of 10,000 faces. Prints the machine's load and each figure (the
// median [min .. max] step, CPU beside wall) with its limit; the document
// lives in a private temp folder.
#include <scene/HeadlessSceneHost.h>
#include <scene/SceneHost.h>
#include <scene/clsLight.h>
#include <scene/clsSceneDataBase.h>
#include <scene/modSkeletal.h>
#include <skeletons/frmSkeletal.h>

#include <ZintraSG/ZintraFace2.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <win/Modal.h>
#include <win/Settings.h>

#include <QApplication>
#include <QSlider>

#include "bench/RunStats.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

constexpr int kPoints = 10000;
constexpr int kBones = 20;

class AnimatingHost : public scene::HeadlessSceneHost {
public:
    int32_t& mode = Clock().mode;
};

// Times each of `runs` steps (at least five) after one to warm.
benchstats::Runs MsPer(int runs, const std::function<void()>& step) {
    step();
    return benchstats::Repeat(runs, step);
}

// The median step, in ms, is checked against the limit.
bool Report(const char* what, const benchstats::Runs& r, double limit) {
    const double ms = r.Wall().median * 1000;
    std::printf("%-58s %s ms (limit %.0f ms)%s\n", what, benchstats::WallCpu(r, 3, 1000).c_str(),
                limit, ms < limit ? "" : "  OVER");
    return benchstats::Within(ms < limit);
}

}  // namespace

int main(int argc, char** argv) {
    benchstats::PrintLoad();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("skeletons-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    win::SetSettingsRoot((dir / "config").string());
    const std::string path = (dir / "skin.ztr").string();
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    auto frame = [&](int id, float z) {
        db->Execute(
            "INSERT INTO Frame (ID, Name, ParentFrameID, PositionX, PositionY, PositionZ, "
            "OrientationDirX, OrientationDirY, OrientationDirZ, OrientationUpX, OrientationUpY, "
            "OrientationUpZ, RotationOrientationX, RotationOrientationY, RotationOrientationZ, "
            "RotationTheta, AnimationStyle) VALUES (?, ?, 1, 0, 0, ?, 0, 0, 1, 0, 1, 0, 0, 1, 0, "
            "0, 1)",
            {dao::Value(id), dao::Value("Group " + std::to_string(id)), dao::Value(z)});
    };
    frame(100, 0);
    db->Execute(
        "INSERT INTO Mesh (ID, Name, FrameID, ActiveAnimatingState) VALUES (1, 'Skin', 100, 5)");
    for (int b = 0; b < kBones; ++b) {
        frame(200 + b, float(b));
        db->Execute(
            "INSERT INTO Skeletal (ID, Name, FrameID, MeshID, Type, Size, Range, RangeEnd, Extent, "
            "Weight, OffsetX, OffsetY, OffsetZ, ExtentIrregular, IrregularOffsetX, "
            "IrregularOffsetY, IrregularOffsetZ, RelaxedPositionX, RelaxedPositionY, "
            "RelaxedPositionZ, RelaxedOrientationDirX, RelaxedOrientationDirY, "
            "RelaxedOrientationDirZ, RelaxedOrientationUpX, RelaxedOrientationUpY, "
            "RelaxedOrientationUpZ) VALUES (?, ?, ?, 1, 0, 1, 1, 1, 3, 80, 0, 0, 0, 1, 0, 0, 0, 0, "
            "0, ?, 0, 0, 1, 0, 1, 0)",
            {dao::Value(b + 1), dao::Value("Bone " + std::to_string(b)), dao::Value(200 + b),
             dao::Value(float(b))});
    }
    AnimatingHost host;
    auto scene = com::New<scene::clsSceneDataBase>(std::string(ZINTRA_BIN_DIR) + "/System");
    scene->SetDbsScene(db);
    scene->SetHost(&host);
    bool scripts = false;
    scene->LoadDBFrames(nullptr, scripts);
    scene->LoadDBMeshes(nullptr, scripts, 0, true);
    auto skinRecord = scene->colMeshBuilders().Item("111");
    auto skin = skinRecord->rmmbMeshBuilder;
    // A column of rings along z: 20 bones of length 1 cover it.
    for (int i = 0; i < kPoints; ++i) {
        const float a = float(i % 100) * 0.0628f;
        skin->AddPoint(std::cos(a) * 0.5f, std::sin(a) * 0.5f, float(i / 100) * 0.2f);
    }
    scene->LoadDBSkeletal(nullptr);

    bool ok = true;
    ok &= Report("CalculateAffectedVertices, 20 bones over 10,000 points",
                 MsPer(20,
                       [&] {
                           for (const auto& [key, bone] : scene->colSkeletal())
                               bone->CalculateAffectedVertices(*scene, false);
                       }),
                 20);
    // Each point in the lists of three bones.
    for (int b = 0; b < kBones; ++b) {
        std::vector<int32_t> idx;
        std::vector<float> x, y, z, w;
        std::vector<ZintraSG::ZGXVector> pts;
        int32_t n = kPoints;
        skin->GetPoints(0, n, pts);
        for (int i = 0; i < kPoints; ++i) {
            const int first = (i * kBones) / kPoints;
            if (b != first && b != (first + 1) % kBones && b != (first + 2) % kBones) continue;
            idx.push_back(i);
            x.push_back(pts[i].x);
            y.push_back(pts[i].Y);
            z.push_back(pts[i].Z - float(b));
            w.push_back(0.5f);
        }
        scene->colSkeletal().Item(b + 1)->SetAffectedVertices(idx, x, y, z, w);
    }
    int step = 0;
    auto turn = [&] {
        ++step;
        for (int b = 0; b < kBones; ++b) {
            auto g = scene->colFrames().Item(std::to_string((200 + b) * 100 + 10))->rmfFrame;
            const float t = 0.01f * float(step % 10) * float(b);
            g->SetOrientation(g->GetParent(), std::sin(t), 0, std::cos(t), 0, 1, 0);
        }
    };
    ok &= Report("DeformSkin, 10,000 points by 20 bones (3 a point), per frame",
                 MsPer(50,
                       [&] {
                           turn();
                           modSkeletal::DeformSkin(*scene, 1);
                       }),
                 3);
    host.mode = 1;
    skinRecord->LoadLayerList(*scene, 1);
    ok &= Report("DeformSkin, the same in the layer case, per frame",
                 MsPer(50,
                       [&] {
                           turn();
                           modSkeletal::DeformSkin(*scene, 1);
                       }),
                 5);
    host.mode = 0;

    std::vector<com::Ref<scene::clsLight>> lights;
    for (int i = 0; i < 100; ++i) {
        auto light = com::New<scene::clsLight>(100);
        light->rmlLight = meshedit::SharedSceneGraph().CreateLight(rm::LightType::Spot, 0x00FFFFFF);
        light->SetAnimationStyle(1);
        for (int slot : {0, 25, 50, 100}) {
            light->rmlLight->SetRange(com::Variant(float(10 + slot)));
            light->UpdateKeyFrame(slot);
        }
        lights.push_back(light);
    }
    float time = 0;
    ok &= Report("ApplyKeyFramesAtTime, 100 lights of 4 keys",
                 MsPer(50,
                       [&] {
                           time = time + 1.7f > 100 ? 0 : time + 1.7f;
                           for (auto& l : lights) l->ApplyKeyFramesAtTime(time);
                       }),
                 1);

    // The dialog over a skin of 10,000 faces: one range slider step.
    auto big = meshedit::SharedSceneGraph().CreateObject();
    {
        std::vector<ZintraSG::ZGXVector> p;
        for (int i = 0; i < 10000; ++i) {
            const float x = float(i % 100) * 0.01f, y = float(i / 100) * 0.01f;
            p = {{x, y, 0}, {x + 0.01f, y, 0}, {x, y + 0.01f, 0}};
            std::vector<ZintraSG::ZGXVector> normals{{0, 0, -1}};
            std::vector<int32_t> face{3, 0, 0, 1, 0, 2, 0, 0};
            com::Ref<ZintraSG::ZintraFaceArray> made;
            big->AddFaces(3, p, 1, normals, face, made);
        }
    }
    benchstats::Runs sliderMs;
    skeletons::frmSkeletal dialog(*scene, nullptr);
    dialog.lngBoneType = 0;
    dialog.sngBoneLength = 1;
    dialog.SetsngBoneOriginRange(0.5f);
    dialog.SetsngBoneEndRange(0.5f);
    dialog.sngBoneExtent = 1;
    dialog.sngBoneWeight = 100;
    dialog.sngBoneExtentIrregular = 1;
    dialog.rmmbSourceMeshBuilder = big;
    win::SetModalRunner([&](QDialog&) {
        int at = 10;
        sliderMs = MsPer(20, [&] {
            at = at >= 90 ? 10 : at + 1;
            dialog.sldOriginEffectRange->setValue(at);
        });
        dialog.close();
        return 0;
    });
    dialog.Show();
    ok &= Report("Bone range dialog, one slider step over 10,000 faces", sliderMs, 40);
    win::SetModalRunner({});

    db->Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ok ? 0 : 1;
}
