/*
 * Checks what the views' undo requests push, and what saving a group's objects does before the
 * group's origin moves. A recorder takes the place of the fixture's layer host, so that the
 * entries can be read in the order they were pushed. An object, or a group that is no joint, gives
 * one entry, while a joint gives one for each joint up its chain. The last test compares the saved
 * animation sources with the objects' own points.
 */
#include "EventsFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <scene/clsMeshBuilder.h>

#include <cmath>

namespace editviews::testing {
namespace {

// The entries the handlers push, as the main window's stack gets them.
class Recorder : public LayerHost {
public:
    // Holds the arguments of one push as they came. The references keep mesh and group alive, so
    // entries can be compared after the signal has returned.
    struct Entry {
        int32_t action;
        com::Ref<ZintraSG::ZintraObject2> mesh;
        com::Ref<ZintraSG::ZintraGroup2> frame;
        int32_t undoID, copyMode, layer;
    };
    void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& frame, int32_t undoID,
                       int32_t copyMode, int32_t layer) override {
        entries.push_back({action, mesh, frame, undoID, copyMode, layer});
    }
    std::vector<Entry> entries;
};

class UndoRequestsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // The layer host is set for the whole process, so it is replaced after the base set-up,
        // which would otherwise have the last word.
        scene::SetLayerHost(&recorder);
    }
    void TearDown() override {
        // The fixture's host goes back before the base tear-down, so that nothing reaches the
        // recorder once this test object is gone.
        scene::SetLayerHost(layers.get());
        EventsTest::TearDown();
    }
    // The references are taken by value to give the signal named variables, even where a test
    // passes nullptr or a group straight from a call.
    void Ask(com::Ref<ZintraSG::ZintraObject2> mesh, com::Ref<ZintraSG::ZintraGroup2> frame,
             int32_t undoID) {
        int32_t action = 4;
        emit View(3).evtreqAddToUndoStack(action, mesh, frame, undoID);
    }
    void Joint(int32_t frameID, int32_t status) {
        // Group records are keyed by id * 100 + 10, so group 5 is "510". The record must exist,
        // which is why tests create the group first.
        scene->colFrames().Item(std::to_string(frameID * 100 + 10))->lngIKJointStatus = status;
    }
    static int32_t FrameCode(int32_t id) { return id * 100 + 10; }
    std::vector<com::Ref<ZintraSG::ZintraGroup2>> Frames() {
        std::vector<com::Ref<ZintraSG::ZintraGroup2>> frames;
        for (const auto& e : recorder.entries) frames.push_back(e.frame);
        return frames;
    }

    Recorder recorder;
};

TEST_F(UndoRequestsTest, AnObjectOrAFreeGroupGivesOneEntry) {
    auto mesh = AddMesh(3, 5);
    Joint(5, 1);
    // The group is a joint here, but an object is given with it, so no chain is walked. The second
    // request has no object, and the group is set free first for the same result.
    Ask(mesh, Group(5), 77);
    Joint(5, 0);
    Ask(nullptr, Group(5), 78);
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[0].mesh, mesh);
    EXPECT_EQ(recorder.entries[1].mesh, nullptr);
    for (const auto& e : recorder.entries) {
        EXPECT_EQ(e.frame, Group(5));
        EXPECT_EQ(e.action, 4);
        EXPECT_EQ(e.copyMode, 0);
        EXPECT_EQ(e.layer, -1);
    }
    EXPECT_EQ(recorder.entries[0].undoID, 77);
    EXPECT_EQ(recorder.entries[1].undoID, 78);
}

TEST_F(UndoRequestsTest, AChainOfThreeJointsGivesThreeEntriesAndStopsAtTheRoot) {
    // The root is a joint too: the walk must still end below it.
    auto root = scene->rmfScene();
    // The root needs a code before it can have a record, since the records are keyed by it. Both
    // steps run only where the scene has not done them already.
    if (root->GetAppData() == 0) root->SetAppData(FrameCode(1));
    if (!scene->colFrames().Find(std::to_string(root->GetAppData())))
        scene->colFrames().Add(root, std::to_string(root->GetAppData()));
    scene->colFrames().Item(std::to_string(root->GetAppData()))->lngIKJointStatus = 1;
    // Below a free group, and straight below the scene's root.
    for (int32_t top : {5, 0}) {
        SCOPED_TRACE(top);
        recorder.entries.clear();
        // Each round gets its own ids, 11 to 13 and then 21 to 23, so the second chain does not
        // reuse the groups of the first.
        const int32_t base = top ? 10 : 20;
        if (top) {
            Group(top);
            Joint(top, 0);
        }
        Group(base + 1, top);
        Group(base + 2, base + 1);
        Group(base + 3, base + 2);
        // The middle joint gets status 2 and the others 1. Either value must count as a joint, or
        // the walk would stop after the first entry.
        for (int32_t id = base + 1; id <= base + 3; ++id) Joint(id, id == base + 2 ? 2 : 1);
        Ask(nullptr, Group(base + 3), -1);
        // The entries run from the group asked for upwards, and share the undo ID of the request.
        const std::vector<com::Ref<ZintraSG::ZintraGroup2>> chain = {
            Group(base + 3), Group(base + 2), Group(base + 1)};
        EXPECT_EQ(Frames(), chain);
        for (const auto& e : recorder.entries) EXPECT_EQ(e.undoID, -1);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(UndoRequestsTest, MovingAGroupsOriginGivesItsOtherObjectsNewSources) {
    auto group = Group(5);
    group->SetPosition(scene->rmfScene(), 10, 0, 0);
    // The group points along +x with +y up. A local point (1, 2, 3) then lies at (13, 2, -1) in
    // the scene, which the checks below work out from each object's own point.
    group->SetOrientation(scene->rmfScene(), 1, 0, 0, 0, 1, 0);
    AddMesh(3, 5);
    AddMesh(4, 5);
    AddMesh(6, 5);
    AddMesh(8, 9);
    Group(9)->SetPosition(scene->rmfScene(), 0, 0, 0);
    Activate(3, 5);
    auto record = [&](int32_t id) {
        return scene->colMeshBuilders().Item(std::to_string(id * 100 + 11));
    };
    // One marker object is given to the active object 3 and to object 8 in the other group.
    // Finding it there afterwards shows that neither was given a new source.
    auto kept = meshedit::SharedSceneGraph().CreateObject();
    record(3)->rmmbAnimationSource = kept;
    record(8)->rmmbAnimationSource = kept;
    // Taken before the signal, to show later that the object itself stays where it is and only its
    // copy is in scene coordinates.
    const auto before = Point(*record(4)->rmmbMeshBuilder, 0);

    emit View(0).evtreqSaveActiveFrameMeshBuilders();

    ASSERT_TRUE(errors.empty()) << errors.front();
    for (int32_t id : {4, 6}) {
        SCOPED_TRACE(id);
        auto& source = record(id)->rmmbAnimationSource;
        ASSERT_TRUE(source);
        ASSERT_NE(source, kept);
        auto& mesh = *record(id)->rmmbMeshBuilder;
        // The copy has to match the object point for point, otherwise comparing the points at
        // index 0 would mean nothing.
        ASSERT_EQ(source->GetPointCount(), mesh.GetPointCount());
        // The group turns +z onto +x and stands 10 along x.
        const auto own = Point(mesh, 0), copy = Point(*source, 0);
        EXPECT_NEAR(copy.x, own.Z + 10, 1e-4);
        EXPECT_NEAR(copy.Y, own.Y, 1e-4);
        EXPECT_NEAR(copy.Z, -own.x, 1e-4);
    }
    const auto after = Point(*record(4)->rmmbMeshBuilder, 0);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.Y, before.Y, 1e-4);
    EXPECT_NEAR(after.Z, before.Z, 1e-4);
    // The active object and objects of other groups keep theirs.
    EXPECT_EQ(record(3)->rmmbAnimationSource, kept);
    EXPECT_EQ(record(8)->rmmbAnimationSource, kept);
}

}  // namespace
}  // namespace editviews::testing
