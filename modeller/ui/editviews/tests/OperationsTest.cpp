#include "EventsFixture.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>

namespace editviews::testing {
namespace {

class OperationsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        target = AddMesh(1, 2);
        tool = AddMesh(3, 4);
        targetGroup = Group(2);
        toolGroup = Group(4);
        toolGroup->SetPosition(scene->rmfScene(), 5, 0, 0);
    }
    void Run(int32_t operation) {
        services.operation = operation;
        emit View(3).evtreqBooleanOperation(targetGroup, target, toolGroup, tool, operation);
    }

    com::Ref<ZintraSG::ZintraObject2> target, tool;
    com::Ref<ZintraSG::ZintraGroup2> targetGroup, toolGroup;
};

TEST_F(OperationsTest, MergeAppendsACopyOfTheToolInTheTargetsCoordinates) {
    const int32_t faces = target->GetFaceCount(), points = target->GetPointCount();
    const auto toolPoint = Point(*tool, 0), targetPoint = Point(*target, 0);
    Run(5);
    EXPECT_EQ(target->GetFaceCount(), faces + tool->GetFaceCount());
    EXPECT_EQ(target->GetPointCount(), points + tool->GetPointCount());
    // The target's faces first, then the tool's, moved by the groups' offset.
    EXPECT_EQ(Point(*target, 0).x, targetPoint.x);
    EXPECT_FLOAT_EQ(Point(*target, points).x, toolPoint.x + 5);
    // The tool object is as it was, in its own group.
    EXPECT_EQ(Point(*tool, 0).x, toolPoint.x);
    const auto layers = Layers(1);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].source, "SysMerge");
    EXPECT_EQ(shell.active, target);
    EXPECT_EQ(progress.steps, 20);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(OperationsTest, AFailedBooleanBlamesTheObjectsAndLeavesTheTarget) {
    // The default host has no boolean routine: every operation fails.
    const int32_t faces = target->GetFaceCount();
    for (int32_t operation : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(operation);
        errors.clear();
        Run(operation);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0],
                  "Result not a solid object. Try adjusting the position of the tool, or "
                  "optimizing the geometry of the target and tool");
        EXPECT_EQ(target->GetFaceCount(), faces);
        EXPECT_EQ(progress.steps, 20);
        EXPECT_EQ(progress.size, 20);
    }
    EXPECT_EQ(progress.ends, 5);
    EXPECT_TRUE(Layers(1).empty());
    // The cycle's end clears the buttons all the same.
    bool canceled = false;
    int32_t none = 0;
    emit View(3).evtBooleanOperationComplete(canceled, none);
    EXPECT_EQ(events.buttonsCleared, 1);
    EXPECT_EQ(events.toolsApplied, 1);
}

TEST_F(OperationsTest, GroupRefusesTheAmbientAndDirectionalLights) {
    for (int32_t kind : {60, 63}) {
        auto light = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
        light->SetAppData(900 + kind);
        prompts->AnswerMsgBox(win::vbOK);
        int32_t operation = 7;
        emit View(0).evtreqBooleanOperation(targetGroup, light, toolGroup, tool, operation);
    }
    int warnings = 0;
    for (const auto& m : Messages())
        if (m == "Objects can not be grouped with the Ambient or Directional Lights") ++warnings;
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(services.undoClears, 0);
    Run(7);
    EXPECT_EQ(shell.active, tool);
    EXPECT_EQ(services.undoClears, 1);
}

TEST_F(OperationsTest, TrackLinksTheToolAndACanceledTrackUnlinks) {
    Run(6);
    auto record = scene->colFrames().Item("410");
    EXPECT_EQ(record->lngLookAtFrameID, 2);
    EXPECT_EQ(Long("SELECT LookAtFrameID FROM Frame WHERE ID = 4"), 2);
    bool canceled = true;
    int32_t frame = 410;
    emit View(0).evtBooleanOperationComplete(canceled, frame);
    EXPECT_EQ(record->lngLookAtFrameID, 0);
    EXPECT_EQ(events.lookAts, 2);
    EXPECT_EQ(events.buttonsCleared, 1);
    EXPECT_EQ(shell.sceneChanged, 0);
}

}  // namespace
}  // namespace editviews::testing
