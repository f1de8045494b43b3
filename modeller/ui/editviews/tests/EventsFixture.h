// A window over a real scene document for the event handlers' tests: objects
// in groups with their base layers, a test plug-in folder behind the layer
// host, shell and window hosts that answer from fields and count what they
// were asked, and the application error handler recorded.
#pragma once

#include "editviews/frmViewMulti.h"
#include "scene/testing/RecordReaders.h"
#include "scene/testing/SceneFixture.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/testing/EmptyEditportHost.h>
#include <editviews/HeadlessViewEvents.h>
#include <program/testing/SceneHostServices.h>
#include <scene/HeadlessLayers.h>
#include <scene/LayerStore.h>
#include <scene/OperationPluginLoader.h>
#include <util/modProgress.h>
#include <win/Clock.h>
#include <win/testing/FakeClock.h>

#include <memory>
#include <string>
#include <vector>

namespace editviews::testing {

class EventsHost : public HeadlessViewEvents {
public:
    int32_t snapButton = 0;
    int32_t statusUpdates = 0, lookAts = 0, boxes = 0, timelines = 0;
    std::vector<std::pair<int, bool>> cameraUpdates;
    com::Ref<ZintraSG::ZintraObject2> branch;
    int32_t branchScales = 0;

    int32_t SnapToButtonValue() override { return snapButton; }
    com::Ref<ZintraSG::ZintraObject2> rmmbBranchMeshBuilder() override { return branch; }
    void ScaleHierarchyBranch(scene::clsSceneDataBase&, const com::Ref<ZintraSG::ZintraGroup2>&,
                              float, float, float, const ZintraSG::ZGXVector&,
                              const ZintraSG::ZGXVector&, int32_t) override {
        ++branchScales;
    }
    void UpdateStatusBar(const ViewEventState&) override { ++statusUpdates; }
    void RefreshBoundingBox(bool) override { ++boxes; }
    void UpdateLookAtFrames() override { ++lookAts; }
    void UpdateCameraPositions(int skip, bool correct) override {
        cameraUpdates.emplace_back(skip, correct);
    }
    void ReloadTimelineKeyFrames() override { ++timelines; }
    void ClearObjectOperationButtons() override { ++buttonsCleared; }
    void ApplyEditTool() override { ++toolsApplied; }
    int32_t buttonsCleared = 0, toolsApplied = 0;

    std::string tool = "Select";
    std::vector<std::string> nodes;
    int32_t stored = 0, alternateApplied = 0;
    std::string strEditTool() override { return tool; }
    void StoreActiveSelection(const ZintraSG::ZGXSelection&) override { ++stored; }
    void SelectHierarchyNode(const std::string& key) override { nodes.push_back(key); }
    void ApplyAlternateSelectionMode() override { ++alternateApplied; }
};

class ShellHost : public scene::testing::TestHost {
public:
    ZintraSG::ZGXSelection selection;
    float& time = clock.time;
    float& snapInterval = settings.SnapToInterval;
    float& snapVertex = settings.SnapToIntervalVertex;
    int32_t& slider = clock.slot;
    int32_t stops = 0, selects = 0;
    ShellHost() {
        snapInterval = 0.25f;
        snapVertex = 0.125f;
        // The edit axes of the views: the scene's own.
        for (int base : {ZintraSG::ZGXWorldDirX, ZintraSG::ZGXScreenAffectDirX,
                         ZintraSG::ZGXWorldAffectDirX, ZintraSG::ZGXObjectAffectDirX}) {
            selection.CoordinateData[base + 2] = 1;  // direction +z
            selection.CoordinateData[base + 4] = 1;  // up +y
        }
        selection.CoordinateData[ZintraSG::ZGXWorldAffectXDirX] = 1;
    }

    const ZintraSG::ZGXSelection& ActiveSelection() override { return selection; }
    void StopPlaying() override { ++stops; }
    void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                      const com::Ref<ZintraSG::ZintraObject2>& object) override {
        ++selects;
        activeFrame = frame;
        active = object;
    }
};

class LayerHost : public scene::HeadlessLayers {
public:
    LayerHost();
    const scene::OperationPluginLoader& Operations() override { return operations; }
    void PushUndoEntry(int32_t, const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>&, int32_t, int32_t,
                       int32_t) override {
        ++undo;
    }
    scene::OperationPluginLoader operations;
    int32_t undo = 0;
};

using scene::testing::ProgressCount;

class EventsTest : public scene::testing::SceneTest {
protected:
    static constexpr int32_t kCameraFrame = 90;

    void SetUp() override;
    void TearDown() override;

    // The group of the record (made with its Frame row when missing) under
    // the scene root, or under `parent` when given.
    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t frameID, int32_t parent = 0);
    // An object (a 2 x 2 x 2 cube when none is given) in the group, with a
    // base layer, so that every later layer pushes its undo entry.
    com::Ref<ZintraSG::ZintraObject2> AddMesh(int32_t id, int32_t frameID,
                                              com::Ref<ZintraSG::ZintraObject2> mesh = nullptr);
    void Activate(int32_t meshID, int32_t frameID);
    // A layer of the operation above the mesh's active one with neutral
    // parameters (ScaleSix's layout, else ShiftSix's), the program's edit frame
    // and an undo entry; returns its ID.
    int32_t AddLayer(ZintraSG::ZintraObject2& mesh, int32_t frameID, const std::string& source);
    ZintraEditport::Editport& View(int v) { return window->plexeView(v); }

    // The layers of the mesh after its base layer, in order.
    using Layer = scene::testing::LayerRow;
    std::vector<Layer> Layers(int32_t meshID);
    int32_t Long(const std::string& sql);
    static ZintraSG::ZGXVector Point(ZintraSG::ZintraObject2& mesh, int32_t index);

    com::Ref<scene::clsSceneDataBase> scene;
    ShellHost shell;
    EventsHost events;
    // The window's document session, views and clock, answered from `shell`,
    // which counts the session's changed marks with the scene's.
    program::testing::SceneHostServices services{shell};
    std::unique_ptr<LayerHost> layers;
    scene::LayerHost* previousLayers = nullptr;
    std::shared_ptr<win::testing::FakeClock> clock;
    std::shared_ptr<win::Clock> previousClock;
    struct ViewHost : ZintraEditport::testing::EmptyEditportHost {};
    ViewHost viewHost;
    std::unique_ptr<frmViewMulti> window;
    std::vector<std::string> errors;
    ProgressCount progress;
    modProgress::ProgressSink* previousProgress = nullptr;
};

}  // namespace editviews::testing
