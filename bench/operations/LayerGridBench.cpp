// Refreshing the operations panel's layer grid: an object with 50 layers of
// the program's own tool plug-ins, each at its default parameters (each row
// asks its plug-in whether it is destructive), listed again with the active
// layer's row chosen and its parameter rows built. Prints the median, fastest
// and slowest of the runs with the limit and exits 2 over it; the document
// lives in a private temp folder.
#include "operations/ObjectLayers.h"
#include "operations/frmOperations.h"

#include "bench/BenchTiming.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDocumentCreation.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <operations/testing/EmptyOperationsPanelHost.h>
#include <platformui/FlexGrid.h>
#include <scene/HeadlessLayers.h>
#include <scene/LayerHost.h>
#include <scene/LayerStore.h>
#include <scene/OperationPluginLoader.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <QApplication>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class Host : public scene::HeadlessLayers {
public:
    Host() : operations(std::string(ZINTRA_BIN_DIR) + "/Operations") {}
    const scene::OperationPluginLoader& Operations() override { return operations; }
    scene::OperationPluginLoader operations;
};

struct Program : operations::EmptyOperationsPanelHost {
    scene::clsSceneDataBase* scene = nullptr;
    operations::ObjectRef mesh;
    operations::GroupRef group;
    scene::clsSceneDataBase* Scene() override { return scene; }
    operations::ObjectRef ActiveMeshBuilder() override { return mesh; }
    operations::GroupRef ActiveFrame() override { return group; }
};

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fs::path dir = fs::temp_directory_path() / ("zgrid-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    Host host;
    scene::SetLayerHost(&host);
    win::SetClock(std::make_shared<win::testing::FakeClock>(0));
    benchtiming::Spread spread;
    int rows = 0;
    {
        const std::string file = (dir / "grid.ztr").string();
        modDocumentCreation::CreateDocumentDatabase(file, 0);
        auto db = dao::DBEngine::OpenDatabase(file);
        auto scene = com::New<scene::clsSceneDataBase>(std::string(ZINTRA_BIN_DIR) + "/System");
        scene->SetDbsScene(db);
        scene->SetRmfScene(meshedit::SharedSceneGraph().CreateGroup(nullptr));
        auto group = meshedit::SharedSceneGraph().CreateGroup(scene->rmfScene());
        group->SetAppData(110);
        scene->colFrames().Add(group, "110");
        auto cameraGroup = meshedit::SharedSceneGraph().CreateGroup(scene->rmfScene());
        cameraGroup->SetAppData(9010);
        scene->colFrames().Add(cameraGroup, "9010");
        scene->AddCameraObject(cameraGroup, 90, 0.5f, false, 0.25f, 5.0f, 30);
        db->Execute(
            "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState, "
            "ActiveAnimatingState) VALUES (1, 'M', 1, 9, -1, 0)");
        auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
        mesh->SetAppData(111);
        group->AddObject(mesh);
        auto record = com::New<scene::clsMeshBuilder>();
        record->rmmbMeshBuilder = mesh;
        record->lngFrameID = 1;
        scene->colMeshBuilders().Add("111", record);
        scene::modDataBase::RunContext run;
        run.frame = group;
        scene::modDataBase::NewLayer layer;
        layer.OperationName = "9";
        scene::modDataBase::AddLayer(*scene, run, *mesh, 0, 0, layer);
        const auto& names = host.operations.Names();
        if (names.empty()) {
            std::fprintf(stderr, "no tool plug-ins in %s/Operations\n", ZINTRA_BIN_DIR);
            return 1;
        }
        for (int i = 1; i < 50; ++i) {
            const std::string& name = names[size_t(i - 1) % names.size()];
            auto op = host.operations.Create(name);
            layer.OperationName = name;
            layer.Class = op->GetOperationClass();
            layer.Version = op->GetVersion();
            std::vector<ZintraSG::ZGXParameter> parameters;
            op->GetParameters(ZintraSG::ZGXSelectObject, parameters);
            layer.DataSingles.assign(16, 0.0f);
            for (const auto& p : parameters) {
                if (layer.DataSingles.size() <= size_t(p.DataSinglesEntry))
                    layer.DataSingles.resize(size_t(p.DataSinglesEntry) + 1, 0.0f);
                layer.DataSingles[size_t(p.DataSinglesEntry)] = p.UserDefault;
            }
            scene::modDataBase::AddLayer(*scene, run, *mesh, 0, 0, layer);
        }

        Program program;
        program.scene = scene.Get();
        program.mesh = mesh;
        program.group = group;
        {
            frmOperations form(program);
            spread = benchtiming::SpreadMs(11, [&] {
                int32_t row = -1;
                form.LoadObjectLayers(row, true);
            });
            rows = form.msgLayers->Rows();
        }
        scene = nullptr;
        db->Close();
    }
    const bool ok = benchstats::Within(spread.median < 20);
    std::printf("%-52s %7.1f ms median, %.1f min, %.1f max (limit < 20) %s\n",
                ("refreshing the layer grid, " + std::to_string(rows) + " layers").c_str(),
                spread.median, spread.min, spread.max, ok ? "ok" : "OVER");
    scene::SetLayerHost(nullptr);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return ok ? 0 : 2;
}
