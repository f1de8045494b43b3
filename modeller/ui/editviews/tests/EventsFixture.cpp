#include "EventsFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <util/ErrorTrap.h>

#include <QApplication>

namespace editviews::testing {

namespace {
void EnsureApp() {
    static int argc = 1;
    static char name[] = "editviews_events_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}
}  // namespace

LayerHost::LayerHost() : operations(EDITVIEWS_TEST_OPERATIONS) {}

void EventsTest::SetUp() {
    SceneTest::SetUp();
    EnsureApp();
    layers = std::make_unique<LayerHost>();
    previousLayers = scene::SetLayerHost(layers.get());
    previousProgress = modProgress::SetProgressSink(&progress);
    clock = std::make_shared<win::testing::FakeClock>(1000);
    previousClock = win::SetClock(clock);
    util::SetApplicationErrorHandler([this](const com::Error& e, const std::string&, bool, bool) {
        errors.push_back(e.Description());
        return int32_t(util::ZGXExitSub);
    });
    scene = NewScene();
    scene->SetRmfScene(meshedit::SharedSceneGraph().CreateGroup(nullptr));
    scene->SetHost(&shell);
    shell.CountChanges(*scene);
    services.marked = [this] { ++shell.sceneChanged; };
    scene->AddCameraObject(Group(kCameraFrame), kCameraFrame, 0.5f, false, 0.25f, 5.0f, 30);
    window = std::make_unique<frmViewMulti>(viewHost);
    window->SetSceneSource([this] { return scene.Get(); });
    window->SetEventsHost(&events);
    window->SetServices(services, services, services);
}

void EventsTest::TearDown() {
    window.reset();
    scene = nullptr;
    util::SetApplicationErrorHandler({});
    modProgress::SetProgressSink(previousProgress);
    win::SetClock(previousClock);
    scene::SetLayerHost(previousLayers);
    SceneTest::TearDown();
}

com::Ref<ZintraSG::ZintraGroup2> EventsTest::Group(int32_t frameID, int32_t parent) {
    const std::string key = std::to_string(frameID * 100 + 10);
    if (auto entry = scene->colFrames().Find(key)) return entry->rmfFrame;
    if (Long("SELECT COUNT(*) FROM Frame WHERE ID = " + std::to_string(frameID)) == 0)
        AddFrame(frameID, parent);
    auto above = parent ? Group(parent) : scene->rmfScene();
    auto group = meshedit::SharedSceneGraph().CreateGroup(above);
    group->SetAppData(frameID * 100 + 10);
    scene->colFrames().Add(group, key);
    return group;
}

com::Ref<ZintraSG::ZintraObject2> EventsTest::AddMesh(int32_t id, int32_t frameID,
                                                      com::Ref<ZintraSG::ZintraObject2> mesh) {
    auto group = Group(frameID);
    Exec(
        "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState, "
        "ActiveAnimatingState) VALUES (" +
        std::to_string(id) + ", 'Mesh', " + std::to_string(frameID) + ", 9, -1, 0)");
    if (!mesh) mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    mesh->SetAppData(id * 100 + 11);
    group->AddObject(mesh);
    auto record = com::New<scene::clsMeshBuilder>();
    record->rmmbMeshBuilder = mesh;
    record->lngFrameID = frameID;
    scene->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
    scene::modDataBase::NewLayer base;
    base.OperationName = "Cube";
    base.Version = 1;
    auto run = scene::modDataBase::SceneRunContext(*scene, nullptr, group);
    scene::modDataBase::AddLayer(*scene, run, *mesh, 0, 0, base);
    return mesh;
}

int32_t EventsTest::AddLayer(ZintraSG::ZintraObject2& mesh, int32_t frameID,
                             const std::string& source) {
    scene::modDataBase::NewLayer layer;
    layer.OperationName = source;
    layer.Version = 100;
    layer.Class = 4;
    if (source == "ScaleSix") {
        layer.DataSingles = {0, 1, 1, 1, 0.25f, 0.125f};
        layer.DataLongs = {0, 0, 0, 0, 0};
    } else {
        layer.DataSingles = {0, 0, 0, 0, 0, 0, 0.25f, 0.125f};
        layer.DataLongs = {0, 0, 0, 0};
    }
    layer.PushUndo = true;
    const float* c = shell.selection.CoordinateData;
    layer.CoordinateData.assign(c, c + 34);
    auto run = scene::modDataBase::SceneRunContext(*scene, nullptr, Group(frameID));
    return scene::modDataBase::AddLayer(*scene, run, mesh, 0, 0, layer);
}

void EventsTest::Activate(int32_t meshID, int32_t frameID) {
    shell.active =
        scene->colMeshBuilders().Item(std::to_string(meshID * 100 + 11))->rmmbMeshBuilder;
    shell.activeFrame = Group(frameID);
}

std::vector<EventsTest::Layer> EventsTest::Layers(int32_t meshID) {
    return scene::testing::LayerRows(*db, meshID);
}

int32_t EventsTest::Long(const std::string& sql) {
    return scene::testing::LongOf(*db, sql);
}

ZintraSG::ZGXVector EventsTest::Point(ZintraSG::ZintraObject2& mesh, int32_t index) {
    ZintraSG::ZGXVector p;
    mesh.GetPoint(index, p);
    return p;
}

}  // namespace editviews::testing
