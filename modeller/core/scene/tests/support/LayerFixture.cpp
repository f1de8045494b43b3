/*
 * Builds the state the layer store's tests work on: a scene with a root group, a camera, and
 * meshes present both as database rows and as loaded records. SetUp replaces the process-wide
 * layer host and clock, and TearDown puts them back. Groups are made on demand, so AddMesh and Run
 * can name a group that does not exist yet. Database rows, app data and collection keys must agree
 * on the same ids, which the helpers here take care of.
 */
#include "scene/testing/LayerFixture.h"

#include "scene/MeshSnapshots.h"
#include "scene/testing/RecordReaders.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <document/modDataBase.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>

namespace scene::testing {

void LayerTest::SetUp() {
    SceneTest::SetUp();
    layers = std::make_unique<TestLayerHost>(ZSCENE_TEST_OPERATIONS);
    previousLayers = SetLayerHost(layers.get());
    clock = std::make_shared<win::testing::FakeClock>(0);
    previousClock = win::SetClock(clock);
    scene = NewScene();
    // The root must exist before the first Group call, which creates its groups beneath it.
    scene->SetRmfScene(meshedit::SharedSceneGraph().CreateGroup(nullptr));
    scene->SetHost(&host);
    // A loaded scene always has its camera; meshes loaded again run in its
    // group.
    scene->AddCameraObject(Group(kCameraFrame), kCameraFrame, 0.5f, false, 0.25f, 5.0f, 30);
}

void LayerTest::TearDown() {
    // Released first, while the layer host, the clock and the open database are still in place.
    scene = nullptr;
    win::SetClock(previousClock);
    SetLayerHost(previousLayers);
    SceneTest::TearDown();
}

// Returns the loaded group or makes one, adding its Frame row only when the table has none. App
// data and key are both id * 100 + 10, so group 1 is 110. New groups go directly under the scene's
// root.
com::Ref<ZintraSG::ZintraGroup2> LayerTest::Group(int32_t frameID) {
    const std::string key = std::to_string(frameID * 100 + 10);
    if (auto entry = scene->colFrames().Find(key)) return entry->rmfFrame;
    if (Long("SELECT COUNT(*) FROM Frame WHERE ID = " + std::to_string(frameID)) == 0)
        AddFrame(frameID, 0);
    auto group = meshedit::SharedSceneGraph().CreateGroup(scene->rmfScene());
    group->SetAppData(frameID * 100 + 10);
    scene->colFrames().Add(group, key);
    return group;
}

scene::modDataBase::RunContext LayerTest::Run(int32_t frameID) {
    scene::modDataBase::RunContext run;
    run.frame = Group(frameID);
    return run;
}

// Writes the Mesh row, then loads the mesh by hand: app data and record key are both id * 100 +
// 11, so mesh 4 is 411. The given mesh's app data is overwritten.
com::Ref<ZintraSG::ZintraObject2> LayerTest::AddMesh(int32_t id, int32_t frameID, int32_t kind,
                                                     com::Ref<ZintraSG::ZintraObject2> mesh) {
    auto group = Group(frameID);
    Exec(
        "INSERT INTO Mesh (ID, Name, FrameID, Source, ActiveModellingState, "
        "ActiveAnimatingState) VALUES (" +
        std::to_string(id) + ", 'Mesh', " + std::to_string(frameID) + ", " + std::to_string(kind) +
        ", -1, 0)");
    if (!mesh) mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    mesh->SetAppData(id * 100 + 11);
    group->AddObject(mesh);
    auto record = com::New<clsMeshBuilder>();
    record->rmmbMeshBuilder = mesh;
    record->lngFrameID = frameID;
    scene->colMeshBuilders().Add(std::to_string(id * 100 + 11), record);
    return mesh;
}

int32_t LayerTest::Add(ZintraSG::ZintraObject2& mesh, const std::string& source, int32_t layerClass,
                       std::vector<float> singles, int32_t mode, float time) {
    scene::modDataBase::NewLayer layer;
    layer.OperationName = source;
    layer.Class = layerClass;
    layer.Version = 1;
    layer.DataSingles = std::move(singles);
    // The run is always in group 1, whichever group the mesh was added to.
    auto run = Run(1);
    return scene::modDataBase::AddLayer(*scene, run, mesh, mode, time, layer);
}

void LayerTest::Snapshot(int32_t layerID, ZintraSG::ZintraObject2& mesh, float time) {
    // Any row for the same layer and time goes first, so a repeated call replaces the snapshot
    // instead of adding a second.
    db->Execute("DELETE FROM StateTemporal WHERE StateID = ? AND Time = ?",
                {dao::Value(layerID), dao::Value(time)});
    modDataBase::AddStateTemporal(*db, layerID, 0, time, false, {}, {}, SnapshotOf(mesh), true, {});
}

// Rows without a VertexList hold no geometry and are not counted.
int32_t LayerTest::SnapshotRows(int32_t layerID) {
    return Long(
        "SELECT COUNT(*) AS N FROM StateTemporal WHERE VertexList IS NOT NULL AND "
        "StateID = " +
        std::to_string(layerID));
}

void LayerTest::SetActive(int32_t layerID, bool active) {
    Exec("UPDATE State SET Active = " + std::string(active ? "True" : "False") +
         " WHERE ID = " + std::to_string(layerID));
}

float LayerTest::FirstX(ZintraSG::ZintraObject2& mesh) {
    ZintraSG::ZGXVector p;
    mesh.GetPoint(0, p);
    return p.x;
}

int32_t LayerTest::Long(const std::string& sql) {
    return LongOf(*db, sql);
}

}  // namespace scene::testing
