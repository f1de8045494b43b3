/*
 * Builds the surroundings the panel tests run in and removes them again. SetUp replaces
 * process-wide services such as the clock, the progress sink and the layer host, then makes the
 * scene, fills the host's fields and creates the panel last. TearDown starts from the panel and
 * puts the earlier services back. In between, Group and AddMesh fill the scene on demand and keep
 * database rows, live objects and registered records together through shared numeric keys.
 */
#include "OperationsFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>
#include <scene/LayerStore.h>
#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <QApplication>

namespace operations::testing {

namespace {
// The statics have to outlive the application object, which refers to them until the process ends.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "operations_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}
}  // namespace

void OperationsTest::SetUp() {
    SceneTest::SetUp();
    // Must come before the panel, because Qt widgets cannot be created without an application.
    EnsureApp();
    win::SetSettingsRoot((dir.path() / "settings").string());
    previousProgramFolder = win::ProgramFolder();
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    // Folder() is virtual and is asked here, not in a constructor, so a derived fixture's answer
    // counts.
    layers = std::make_unique<LayerHost>(std::string(OPERATIONS_TEST_FOLDER) + "/" + Folder());
    previousLayers = scene::SetLayerHost(layers.get());
    previousProgress = modProgress::SetProgressSink(&progress);
    clock = std::make_shared<win::testing::FakeClock>(1000);
    previousClock = win::SetClock(clock);
    // Errors are collected for the test to inspect. The handler captures this fixture, so TearDown
    // has to clear it.
    util::SetApplicationErrorHandler([this](const com::Error& e, const std::string&, bool, bool) {
        errors.push_back(e.Description());
        return int32_t(util::ZGXExitSub);
    });
    modWarn::SetTipBox([this](const std::string& text, QWidget*) {
        tips.push_back(text);
        return true;
    });
    shell.material.singles.assign(40, 0.5f);
    shell.material.longs = {0, 2, 3, 40, 30, 20, 10, 0, 4, 5, 6, 7, 8, 9};
    shell.material.texture = "wood.bmp";
    shell.material.overlay = "grain.bmp";
    shell.material.overlayTransparency = 25;
    shell.material.bumpMap = "bump.bmp";
    shell.material.alphaMap = "alpha.bmp";
    scene = NewScene();
    // Needed before the camera's group is made, since a group without a parent is hung under this
    // root.
    scene->SetRmfScene(meshedit::SharedSceneGraph().CreateGroup(nullptr));
    scene->SetHost(&shell);
    host.material = &shell;
    scene->AddCameraObject(Group(kCameraFrame), kCameraFrame, 0.5f, false, 0.25f, 5.0f, 30);
    host.scene = scene.Get();
    host.operations = &layers->operations;
    panel = std::make_unique<frmOperations>(host);
    // The link back can be set only now; until then the layer host reports no palette tags.
    layers->panel = panel.get();
}

void OperationsTest::TearDown() {
    // Cut first, so the layer host cannot reach a panel being destroyed.
    layers->panel = nullptr;
    panel.reset();
    scene = nullptr;
    util::SetApplicationErrorHandler({});
    modWarn::SetTipBox({});
    modProgress::SetProgressSink(previousProgress);
    win::SetClock(previousClock);
    scene::SetLayerHost(previousLayers);
    win::SetProgramFolder(previousProgramFolder);
    SceneTest::TearDown();
}

com::Ref<ZintraSG::ZintraGroup2> OperationsTest::Group(int32_t frameID, int32_t parent) {
    // Frame 90, for example, gets the key "9010".
    const std::string key = std::to_string(frameID * 100 + 10);
    // A repeated call returns the existing group, so tests can ask for it freely without
    // duplicates.
    if (auto entry = scene->colFrames().Find(key)) return entry->rmfFrame;
    if (Long("SELECT COUNT(*) FROM Frame WHERE ID = " + std::to_string(frameID)) == 0)
        AddFrame(frameID, parent);
    // Missing parents are created by recursion; parent 0 ends it at the scene root.
    auto above = parent ? Group(parent) : scene->rmfScene();
    auto group = meshedit::SharedSceneGraph().CreateGroup(above);
    group->SetAppData(frameID * 100 + 10);
    scene->colFrames().Add(group, key);
    return group;
}

com::Ref<ZintraSG::ZintraObject2> OperationsTest::AddMesh(int32_t id, int32_t frameID) {
    auto group = Group(frameID);
    // The active state starts at -1 because the row exists before its first layer, which is added
    // further down.
    Exec(
        "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState, "
        "ActiveAnimatingState) VALUES (" +
        std::to_string(id) + ", 'Mesh', " + std::to_string(frameID) + ", 9, -1, 0)");
    auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    // Object 1 gets 111, and the record is registered under the same number as text.
    mesh->SetAppData(id * 100 + 11);
    group->AddObject(mesh);
    auto record = com::New<scene::clsMeshBuilder>();
    record->rmmbMeshBuilder = mesh;
    record->lngFrameID = frameID;
    scene->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
    scene::modDataBase::NewLayer base;
    base.OperationName = "9";
    base.Version = 1;
    auto run = scene::modDataBase::SceneRunContext(*scene, nullptr, group);
    scene::modDataBase::AddLayer(*scene, run, *mesh, 0, 0, base);
    // The last mesh added is the active one.
    host.active = mesh;
    host.activeFrame = group;
    return mesh;
}

int16_t OperationsTest::Button(const std::string& name) const {
    const auto tags = panel->PaletteTags();
    // The empty check comes first because substr(1) throws on an empty string.
    for (size_t i = 0; i < tags.size(); ++i)
        if (!tags[i].empty() && tags[i].substr(1) == name) return int16_t(i);
    return -1;
}

std::vector<OperationsTest::Layer> OperationsTest::Layers(int32_t meshID) {
    return scene::testing::LayerRows(*db, meshID);
}

int32_t OperationsTest::Long(const std::string& sql) {
    return scene::testing::LongOf(*db, sql);
}

std::string OperationsTest::Setting(const std::string& section, const std::string& key) {
    // The default tells a setting never written from one stored empty.
    return win::GetSetting(util::kSettingsApp, section, key, "(none)");
}

}  // namespace operations::testing
