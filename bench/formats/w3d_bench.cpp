// The Shockwave 3D scene text (the converter not run): a scene of 200
// objects with 100,000 triangles in all, each in a group of its own; then
// the key lists of 20 groups below a mesh group over 301 key slots, the
// scene posed at every slot (no scripts). No peer writes this text.
//
//   w3d_bench [RUNS]  prints the median [min .. max] of RUNS (at least five) of each in ms,
//   CPU beside wall, and the machine's load
#include <bench/BenchScenes.h>
#include <bench/BenchTiming.h>
#include <bench/PrivateFolders.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <formats/ImportTarget.h>
#include <formats/modExportW3D.h>
#include <meshedit/GeometryTrap.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kObjects = 200, kQuads = 250;  // two triangles each

com::Ref<ZintraSG::ZintraObject2> Strip(int object, int quads) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    std::vector<ZintraSG::ZGXVector> points;
    for (int i = 0; i <= quads; ++i)
        for (int row = 0; row < 2; ++row)
            points.push_back({i * 0.01f, float(row), float(object) * 0.5f});
    std::vector<int32_t> data;
    for (int i = 0; i < quads; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        data.insert(data.end(), {3, a, 0, c, 0, d, 0, 3, a, 0, d, 0, b, 0});
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    mesh->SetColor(int32_t(0xFF808080u));
    return mesh;
}

struct Scene {
    com::Ref<dao::Database> db;
    com::Ref<scene::clsSceneDataBase> scene;
    scene::HierarchyTree tree;
    formats::ImportTarget target;
};

void Load(Scene& s, const std::string& doc) {
    modDocumentCreation::CreateDocumentDatabase(doc, 0);
    s.db = dao::DBEngine::OpenDatabase(doc);
    s.scene = benchscenes::LoadScene(s.db);
    s.target.scene = s.scene.Get();
    s.target.tree = &s.tree;
    for (const auto& [key, frame] : s.scene->colFrames())
        s.tree.Add("", scene::NodeKey(frame->rmfFrame->GetAppData()), "Scene", 0);
    formats::MakeImportGroup(s.target);
}

void Add(Scene& s, const com::Ref<ZintraSG::ZintraGroup2>& parent, int i, int quads) {
    scene::clsSceneDataBase::Placement placement;
    placement.position = {float(i % 10), 0, float(i / 10)};
    s.scene->AddImportedGroup(&s.tree, parent, 0, Strip(i, quads), placement,
                              "Strip" + std::to_string(i), {}, false);
}

}  // namespace

int main(int argc, char** argv) {
    benchstats::PrintLoad();
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    com::testing::TempDir dir("w3d-bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchfolders::UsePrivateFolders(dir, ZINTRA_BIN_DIR);

    Scene big;
    Load(big, dir.file("big.ztr"));
    for (int i = 0; i < kObjects; ++i) Add(big, big.target.group, i, kQuads);
    formats::modExportW3D::Options options;
    formats::modExportW3D::Checks checks;
    size_t bytes = 0;
    const benchstats::Runs sdfMs = benchtiming::Timed(runs, [&] {
        bytes = formats::modExportW3D::SceneText(*big.scene, &big.tree, nullptr, options, checks)
                    .size();
    });
    std::printf("SDF text of %d faces in %d objects (%zu bytes): %s\n", kObjects * kQuads * 2,
                kObjects, bytes, benchtiming::Figure(sdfMs).c_str());

    Scene keyed;
    Load(keyed, dir.file("keyed.ztr"));
    Add(keyed, keyed.target.group, 0, 1);
    const auto holder = keyed.scene->colFrames().Item(keyed.scene->colFrames().Count())->rmfFrame;
    for (int i = 1; i <= 20; ++i) Add(keyed, holder, i, 1);
    options.timeline.keySlots = 300;
    options.timeline.slotsPerSecond = 30;
    const benchstats::Runs keysMs = benchtiming::Timed(runs, [&] {
        bytes =
            formats::modExportW3D::SceneText(*keyed.scene, &keyed.tree, nullptr, options, checks)
                .size();
    });
    std::printf("SDF key lists of 20 groups over 301 slots (%zu bytes): %s\n", bytes,
                benchtiming::Figure(keysMs).c_str());
    big.scene = nullptr;
    keyed.scene = nullptr;
    big.db->Close();
    keyed.db->Close();
    return 0;
}
