// The edit views' boolean request end to end, offscreen: a 10,000-triangle
// sphere and a 10,000-triangle torus crossing it in a scene document, each
// operation asked of the views as a click with the tool would: the tool's
// layers re-applied, the operation with progress, the target's contents
// replaced and the layer recorded. One thread; the time of each request.
#include <ZintraEditport/Editport.h>
#include <ZintraEditport/testing/EmptyEditportHost.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <bench/BenchMeshes.h>
#include <bench/BenchScenes.h>
#include <booleans/modCSG.h>
#include <com/testing/TempDir.h>
#include <dao/Dao.h>
#include <document/modDocumentCreation.h>
#include <editviews/HeadlessViewEvents.h>
#include <editviews/ViewEvents.h>
#include <editviews/frmViewMulti.h>
#include <meshedit/GeometryTrap.h>
#include <program/testing/SceneHostServices.h>
#include <scene/HeadlessLayers.h>
#include <scene/HeadlessSceneHost.h>
#include <scene/LayerHost.h>
#include <scene/LayerStore.h>
#include <scene/clsSceneDataBase.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class SceneHost : public scene::HeadlessSceneHost {
public:
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return mesh; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return frame; }
    com::Ref<ZintraSG::ZintraObject2> mesh;
    com::Ref<ZintraSG::ZintraGroup2> frame;
};

// The program's answer: the boolean driver itself.
class Booleans : public scene::HeadlessLayers {
public:
    float BridgeToolRange() override { return 0.5f; }
    com::Ref<ZintraSG::ZintraObject2> ApplyObjectOperation(
        const com::Ref<ZintraSG::ZintraGroup2>& targetGroup,
        const com::Ref<ZintraSG::ZintraObject2>& target,
        const com::Ref<ZintraSG::ZintraGroup2>& toolGroup,
        const com::Ref<ZintraSG::ZintraObject2>& tool, int32_t code, float range,
        bool showProgress) override {
        return modCSG::ApplyObjectOperation(targetGroup, target, toolGroup, tool, code, range,
                                            showProgress);
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    com::testing::TempDir dir("zintra-booleans-request-bench");
    win::SetSettingsRoot(dir.file("config"));
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    win::SetTempFolder(dir.path().string());
    Booleans booleans;
    scene::SetLayerHost(&booleans);

    const std::string path = dir.file("scene.ztr");
    modDocumentCreation::CreateDocumentDatabase(path, 0);
    auto db = dao::DBEngine::OpenDatabase(path);
    auto scene = com::New<scene::clsSceneDataBase>();
    scene->SetDbsScene(db);
    SceneHost shell;
    scene->SetHost(&shell);
    bool scripts = false;
    scene->LoadDBFrames(nullptr, scripts);
    scene->LoadDBCameras(nullptr, scripts);

    frmViewMulti window(*new ZintraEditport::testing::EmptyEditportHost);
    window.SetSceneSource([&] { return scene.Get(); });
    editviews::HeadlessViewEvents events;
    window.SetEventsHost(&events);
    // The views' services answer the pressed operation button.
    program::testing::SceneHostServices services(shell);
    window.SetServices(services, services, services);

    auto& sg = meshedit::SharedSceneGraph();
    auto add = [&](const com::Ref<ZintraSG::ZintraObject2>& mesh, const char* name) {
        auto group = sg.CreateGroup(scene->rmfScene());
        scene->prmfAddDBFrame(nullptr, group, scene->rmfScene(), 0, 1, 0, name, 0);
        group->AddObject(mesh);
        scene::clsSceneDataBase::MeshSource source;
        source.kind = 11;
        scene->AddMesh(nullptr, mesh, group, name, source);
        return group;
    };
    const char* names[] = {"union", "intersection", "subtraction", "blend", "bridge"};
    int failures = 0;
    for (int32_t code = 0; code <= 4; ++code) {
        auto target = benchmesh::UVSphere(sg, {3, 0, 0}, 1.5f, 51, 100);
        auto tool = benchmesh::Torus(sg, 100, 50, true);
        auto targetGroup = add(target, "Sphere");
        auto toolGroup = add(tool, "Torus");
        shell.mesh = target;
        shell.frame = targetGroup;
        services.operation = code;
        const int32_t before = benchscenes::RowCount(*db, "State");
        const int32_t faces = target->GetFaceCount();
        ZintraEditport::GroupRef tf = targetGroup, of = toolGroup;
        ZintraEditport::ObjectRef tm = target, om = tool;
        int32_t operation = code;
        const auto start = std::chrono::steady_clock::now();
        emit window.plexeView(0).evtreqBooleanOperation(tf, tm, of, om, operation);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const bool changed =
            target->GetFaceCount() != faces && benchscenes::RowCount(*db, "State") > before;
        failures += changed ? 0 : 1;
        std::printf("%-13s %8.1f ms  %6d faces%s\n", names[code], ms, target->GetFaceCount(),
                    changed ? "" : "  (target not changed)");
    }
    scene = nullptr;
    db->Close();
    scene::SetLayerHost(nullptr);
    return failures == 0 ? 0 : 1;
}
