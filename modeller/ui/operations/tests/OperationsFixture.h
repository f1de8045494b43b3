// The operations panel over a real scene document: objects in groups with
// their base layers, a plug-in folder of the tests' own behind the layer
// host, a panel host that answers from fields and counts what it was asked,
// progress and undo counted, settings in a private folder and the
// application error handler recorded.
#pragma once

#include "operations/frmOperations.h"
#include "operations/testing/EmptyOperationsPanelHost.h"
#include "scene/testing/RecordReaders.h"
#include "scene/testing/SceneFixture.h"

#include <scene/HeadlessLayers.h>
#include <scene/LayerHost.h>
#include <scene/OperationPluginLoader.h>
#include <util/modProgress.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <memory>
#include <string>
#include <vector>

namespace operations::testing {

class PanelHost : public EmptyOperationsPanelHost {
public:
    scene::clsSceneDataBase* scene = nullptr;
    const scene::OperationPluginLoader* operations = nullptr;
    ObjectRef active;
    GroupRef activeFrame;
    ZintraSG::ZGXSelection selection;
    int32_t mode = 0, alternate = 0, compatibility = 0, tab = 1;
    float time = 0;
    std::string tool = "Select";
    int32_t innerHeight = 9000, tabsHeight = 480;
    bool arranging = false;
    // The material editor, which the program's scene host shares.
    scene::SceneMaterials* material = nullptr;

    std::vector<std::pair<int32_t, int32_t>> mirrored;
    int32_t lastOpened = 0, mainArranges = 0, selects = 0, releases = 0, renders = 0,
            displayModes = 0, rebuilds = 0, software = 0, restored = 0, changed = 0,
            viewSelections = 0;
    std::vector<std::string> parameterDialogs, materialFiles;

    scene::clsSceneDataBase* Scene() override { return scene; }
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector& direction,
                                            const ZintraSG::ZGXVector& up) override {
        return material ? material->EncodeMaterial(direction, up)
                        : EmptyOperationsPanelHost::EncodeMaterial(direction, up);
    }
    const scene::OperationPluginLoader& Operations() override { return *operations; }
    ObjectRef ActiveMeshBuilder() override { return active; }
    GroupRef ActiveFrame() override { return activeFrame; }
    ZintraSG::ZGXSelection& ActiveSelection() override { return selection; }
    int32_t CurrentMode() override { return mode; }
    float CurrentTime() override { return time; }
    int32_t AlternateSelectionMode() override { return alternate; }
    std::string EditToolTag() override { return tool; }
    int32_t CompatibilityMode() override { return compatibility; }
    int32_t SelectedTab() override { return tab; }
    int32_t MainInnerHeight() override { return innerHeight; }
    int32_t TabsHeight() override { return tabsHeight; }
    bool ArrangingPanels() override { return arranging; }
    void ArrangeMainPanels() override { ++mainArranges; }
    void MirrorSection(int32_t code, int32_t value) override { mirrored.emplace_back(code, value); }
    void SetLastPanelOpened(int32_t code) override { lastOpened = code; }
    void SelectObject(const GroupRef& group, const ObjectRef& mesh) override {
        ++selects;
        activeFrame = group;
        active = mesh;
    }
    void ReleaseSelection(bool, bool) override { ++releases; }
    void SetViewsSelection(ZintraSG::ZGXSelection&, const ObjectRef&, const GroupRef&) override {
        ++viewSelections;
    }
    void RenderViews(bool) override { ++renders; }
    void ApplyDisplayMode(bool) override { ++displayModes; }
    void RebuildAllMeshVisuals(bool) override { ++rebuilds; }
    void UseSoftwareDevice() override { ++software; }
    void RestoreViewDevices() override { ++restored; }
    void MarkSceneChanged() override { ++changed; }
    void ShowOperationParameters(const std::string& name) override {
        parameterDialogs.push_back(name);
    }
    void SetMaterialTextureFileName(const std::string& file) override {
        materialFiles.push_back(file);
    }
};

// The layer store's host: the tests' plug-ins, undo entries recorded, the
// palette calls routed to the panel.
class LayerHost : public scene::HeadlessLayers {
public:
    explicit LayerHost(const std::string& folder) : operations(folder) {}
    const scene::OperationPluginLoader& Operations() override { return operations; }
    void PushUndoEntry(int32_t, const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>&, int32_t undoID, int32_t,
                       int32_t) override {
        undoIDs.push_back(undoID);
    }
    std::vector<std::string> PaletteTags() override {
        return panel ? panel->PaletteTags() : std::vector<std::string>{};
    }
    void RunPaletteOperation(int32_t index) override {
        if (panel) panel->RunOperation(int16_t(index));
    }
    scene::OperationPluginLoader operations;
    std::vector<int32_t> undoIDs;
    frmOperations* panel = nullptr;
};

using scene::testing::ProgressCount;

// The scene's shell with a material editor that gives recognisable values.
class SceneShell : public scene::testing::TestHost {
public:
    scene::MaterialLayerData material;
    scene::MaterialLayerData EncodeMaterial(const ZintraSG::ZGXVector&,
                                            const ZintraSG::ZGXVector&) override {
        return material;
    }
};

class OperationsTest : public scene::testing::SceneTest {
protected:
    static constexpr int32_t kCameraFrame = 90;

    // The plug-in folder under the tests' operations folder.
    virtual std::string Folder() const { return "Run"; }
    void SetUp() override;
    void TearDown() override;

    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t frameID, int32_t parent = 0);
    // A cube in the group with its source layer; made the active object.
    com::Ref<ZintraSG::ZintraObject2> AddMesh(int32_t id, int32_t frameID);
    // The palette button's index for the operation; -1 when none.
    int16_t Button(const std::string& name) const;

    using Layer = scene::testing::LayerRow;
    // The mesh's layers above its source layer, in order.
    std::vector<Layer> Layers(int32_t meshID);
    int32_t Long(const std::string& sql);
    std::string Setting(const std::string& section, const std::string& key);

    com::Ref<scene::clsSceneDataBase> scene;
    SceneShell shell;
    PanelHost host;
    std::unique_ptr<LayerHost> layers;
    scene::LayerHost* previousLayers = nullptr;
    std::shared_ptr<win::testing::FakeClock> clock;
    std::shared_ptr<win::Clock> previousClock;
    std::unique_ptr<frmOperations> panel;
    std::vector<std::string> errors, tips;
    ProgressCount progress;
    modProgress::ProgressSink* previousProgress = nullptr;
    std::string previousProgramFolder;
};

}  // namespace operations::testing
