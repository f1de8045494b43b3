// The loaded default scene behind the object model: a scene host and a
// program host that answer from their fields, a hierarchy tree, objects
// added to a group of their own, and scripts run through the sandboxed script engine.
#pragma once

#include "Zintra6/AutomationHost.h"
#include "Zintra6/ZintraObject.h"

#include <Zintra6/HeadlessAutomation.h>
#include <scene/HierarchyTree.h>
#include <scene/testing/SceneFixture.h>
#include <script/ScriptControl.h>

#include <map>
#include <string>
#include <vector>

namespace Zintra6::testing {

class ModelSceneHost : public scene::testing::TestHost {
public:
    ZintraSG::ZGXSelection selection;
    float& time = clock.time;
    int32_t stopped = 0;
    const ZintraSG::ZGXSelection& ActiveSelection() override { return selection; }
    void StopPlaying() override { ++stopped; }
    int32_t cameraUpdates = 0;
    void UpdateCameraPositions() override { ++cameraUpdates; }
    com::Ref<com::Object> ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& mesh) override;
    com::Ref<com::Object> GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& frame) override;
    com::Ref<com::Object> LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& light) override;
    com::Ref<com::Object> CameraWrapper() override;
};

// The program's window is both the scene's host and the object model's: the
// views' items, the mode, time and the window's requests come from the
// scene host's fields and counts.
class ProgramHost : public HeadlessAutomation {
public:
    explicit ProgramHost(ModelSceneHost& window) : window_(window) {}
    scene::clsSceneDataBase* scene = nullptr;
    scene::HierarchyTree* tree = nullptr;
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override {
        return window_.ActiveMeshBuilder();
    }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return window_.ActiveFrame(); }
    const ZintraSG::ZGXSelection& ActiveSelection() override { return window_.ActiveSelection(); }
    int32_t CurrentMode() override { return window_.mode; }
    float AnimationTime() override { return window_.time; }
    void StopPlaying() override { window_.StopPlaying(); }
    void MarkSceneChanged() override { ++window_.sceneChanged; }
    void UpdateCameraPositions() override { window_.UpdateCameraPositions(); }
    std::map<std::string, std::string> textures;  // name -> full path
    scene::clsSceneDataBase* OpenScene() override { return scene; }
    scene::HierarchyTree* Hierarchy() override { return tree; }
    std::string FindTextureFile(const std::string& name) override {
        auto it = textures.find(name);
        return it == textures.end() ? std::string() : it->second;
    }
    MaterialEditorSettings editor;
    MaterialEditorSettings MaterialEditor() override { return editor; }
    int32_t applied = 0;
    void ApplyAnimation(const AnimationSettings& settings) override {
        ++applied;
        HeadlessAutomation::ApplyAnimation(settings);
    }
    std::string documentFolder;
    std::string DocumentFolder() override { return documentFolder; }
    // What the writers were asked for; `writers` says whether they exist.
    bool writers = false;
    std::vector<ModelExport> exports;
    bool Export(const ModelExport& request) override {
        if (!writers) return false;
        exports.push_back(request);
        return true;
    }

private:
    ModelSceneHost& window_;
};

class ObjectModelTest : public scene::testing::SceneTest {
protected:
    // The objects' group, at (5, 0, 0) under the scene's root.
    static constexpr int32_t kGroup = 7;

    void SetUp() override;
    void TearDown() override;

    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t id);
    // A mesh of `points` points (point i at (i, 2i, 3i)), as many normals,
    // and the given faces (point lists; corner c of a face uses normal
    // point + offset), added to kGroup as a scene object when `inScene`.
    com::Ref<ZintraSG::ZintraObject2> AddObject(const std::vector<std::vector<int32_t>>& faces,
                                                int32_t points = 10, bool inScene = true,
                                                int32_t normalOffset = 0);
    com::Ref<ZintraObject> Wrap(const com::Ref<ZintraSG::ZintraObject2>& mesh);
    // Runs `Main` of the code with the arguments (by reference).
    com::Variant Run(const std::string& code, std::vector<com::Variant>& args);
    com::Variant Run(const std::string& code, com::Variant a);
    // Number and source of the error the code raises ("0|" for none): the
    // code's last statement is the call to test.
    std::string ErrorOf(const std::string& statement, com::Variant o);
    int32_t Rows(const std::string& sql);

    com::Ref<scene::clsSceneDataBase> scene;
    scene::HierarchyTree tree;
    ModelSceneHost host;
    ProgramHost program{host};
    com::Ref<script::ScriptControl> engine;
};

}  // namespace Zintra6::testing
