// A scene with loaded meshes for the layer store's tests: mesh rows, their
// groups and records, the test plug-ins behind the layer host, a clock that
// never picks the random snapshot, and prompts answered from a script.
#pragma once

#include "SceneFixture.h"

#include "scene/LayerStore.h"

#include <scene/HeadlessLayers.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace scene::testing {

class TestLayerHost : public HeadlessLayers {
public:
    explicit TestLayerHost(const std::string& folder) : operations(folder) {}
    const OperationPluginLoader& Operations() override { return operations; }
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>&, int32_t, int32_t count,
                       int32_t value) override {
        undo.push_back({action, count, value});
    }
    bool EditPrimitive(PrimitiveDialogValues& values) override {
        if (!dialogAnswer) return false;
        values = *dialogAnswer;
        return true;
    }

    bool HasBuilder(int32_t kind) override { return builderKinds.count(kind) != 0; }
    void CreateObjectBuilderFile(clsSceneDataBase&, int32_t, const std::string& path) override {
        builderFiles.push_back(path);
    }
    void RunBuilder(int32_t kind, const std::string& path) override {
        builderRuns.emplace_back(kind, path);
        if (builder) builder();
    }

    std::vector<std::string> PaletteTags() override { return tags; }
    void RunPaletteOperation(int32_t index) override { clicked.push_back(index); }
    void RebuildAllMeshVisuals(bool) override { ++rebuilt; }

    std::vector<std::string> tags;
    std::vector<int32_t> clicked;
    int32_t rebuilt = 0;
    std::set<int32_t> builderKinds;
    std::vector<std::string> builderFiles;
    std::vector<std::pair<int32_t, std::string>> builderRuns;
    std::function<void()> builder;

    struct Undo {
        int32_t action, count, value;
    };
    OperationPluginLoader operations;
    std::vector<Undo> undo;
    std::optional<PrimitiveDialogValues> dialogAnswer;
};

class LayerTest : public SceneTest {
protected:
    // The group of the scene's camera, apart from the groups the tests use.
    static constexpr int32_t kCameraFrame = 90;

    void SetUp() override;
    void TearDown() override;

    // A Mesh row of the kind in group `frameID` (made when missing) and its
    // loaded record around `mesh` (a 2 x 2 x 2 cube when none).
    com::Ref<ZintraSG::ZintraObject2> AddMesh(int32_t id, int32_t frameID, int32_t kind = 9,
                                              com::Ref<ZintraSG::ZintraObject2> mesh = nullptr);
    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t frameID);
    scene::modDataBase::RunContext Run(int32_t frameID);

    // Adds a layer above the active one.
    int32_t Add(ZintraSG::ZintraObject2& mesh, const std::string& source, int32_t layerClass,
                std::vector<float> singles = {}, int32_t mode = 0, float time = 0);
    // A stored snapshot row of the mesh's current geometry.
    void Snapshot(int32_t layerID, ZintraSG::ZintraObject2& mesh, float time = 0);
    int32_t SnapshotRows(int32_t layerID);
    void SetActive(int32_t layerID, bool active);
    // The first point's x.
    static float FirstX(ZintraSG::ZintraObject2& mesh);
    int32_t Long(const std::string& sql);

    com::Ref<clsSceneDataBase> scene;
    TestHost host;
    std::unique_ptr<TestLayerHost> layers;
    LayerHost* previousLayers = nullptr;
    std::shared_ptr<win::testing::FakeClock> clock;
    std::shared_ptr<win::Clock> previousClock;
};

}  // namespace scene::testing
