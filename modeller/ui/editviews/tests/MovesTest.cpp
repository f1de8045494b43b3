#include "EventsFixture.h"

namespace editviews::testing {
namespace {

class MovesTest : public EventsTest {
protected:
    int32_t KeysAt(int32_t frameID, int32_t time) {
        return Long("SELECT COUNT(*) FROM FrameAnimationKey WHERE FrameID = " +
                    std::to_string(frameID) + " AND Time = " + std::to_string(time));
    }
    void Joint(int32_t frameID) {
        scene->colFrames().Item(std::to_string(frameID * 100 + 10))->lngIKJointStatus = 1;
    }
    int Notices() {
        int n = 0;
        for (const auto& m : Messages())
            if (m.find("no longer a repeating animation") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(MovesTest, AModellingMoveWritesKeysAtTimeZero) {
    auto group = Group(4);
    shell.activeFrame = group;
    shell.slider = 12;
    group->SetPosition(scene->rmfScene(), 3, 0, 0);
    emit View(2).evtActiveFrameMoved();
    EXPECT_GT(KeysAt(4, 0), 0);
    EXPECT_EQ(KeysAt(4, 12), 0);
    EXPECT_EQ(shell.sceneChanged, 1);
    EXPECT_EQ(services.renders, 1);
    EXPECT_EQ(events.boxes, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MovesTest, ARepeatingGroupBecomesOpenWithOneNotice) {
    auto group = Group(4);
    Exec("UPDATE Frame SET AnimationStyle = 2 WHERE ID = 4");
    prompts->AnswerMsgBox(win::vbOK);
    shell.activeFrame = group;
    emit View(0).evtActiveFrameMoved();
    EXPECT_EQ(Long("SELECT AnimationStyle FROM Frame WHERE ID = 4"), 1);
    EXPECT_EQ(Notices(), 1);
}

TEST_F(MovesTest, AJointSavesUpToTheFirstNonJoint) {
    // 5 (no joint) > 6 (joint) > 7 (joint, active)
    Group(5);
    Group(6, 5);
    auto active = Group(7, 6);
    Joint(6);
    Joint(7);
    Exec("UPDATE Frame SET AnimationStyle = 2 WHERE ID IN (5, 6, 7)");
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    shell.activeFrame = active;
    emit View(1).evtActiveFrameMoved();
    EXPECT_EQ(Long("SELECT AnimationStyle FROM Frame WHERE ID = 7"), 1);
    EXPECT_EQ(Long("SELECT AnimationStyle FROM Frame WHERE ID = 6"), 1);
    EXPECT_EQ(Long("SELECT AnimationStyle FROM Frame WHERE ID = 5"), 2);
    EXPECT_EQ(Notices(), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MovesTest, AChainOfJointsEndsAtTheRoot) {
    Group(5);
    auto active = Group(6, 5);
    Joint(5);
    Joint(6);
    shell.activeFrame = active;
    emit View(3).evtActiveFrameMoved();
    EXPECT_TRUE(errors.empty());
    EXPECT_GT(KeysAt(5, 0), 0);
    EXPECT_GT(KeysAt(6, 0), 0);
    // The handler went on to its end.
    EXPECT_EQ(services.renders, 1);
}

TEST_F(MovesTest, DragNoticesSetExactlyOneStatusFlag) {
    shell.activeFrame = Group(40);
    float x = 0.5f, y = 0, z = 0;
    emit View(0).evtActiveFrameRotating(x, y, z);
    auto& s = window->EventState();
    EXPECT_TRUE(s.blnStatusRotating);
    EXPECT_FALSE(s.blnStatusMoving);
    EXPECT_EQ(s.sngStatusRotationX, 0.5f);
    emit View(0).evtActiveFrameMoving();
    EXPECT_TRUE(s.blnStatusMoving);
    EXPECT_FALSE(s.blnStatusRotating);
    EXPECT_EQ(events.statusUpdates, 2);
    EXPECT_EQ(events.lookAts, 2);
    // Nothing is written during a drag.
    EXPECT_EQ(KeysAt(40, 0), 0);
    EXPECT_EQ(shell.sceneChanged, 0);
}

TEST_F(MovesTest, TheCameraFollowsWithTheRaisingViewLeftOut) {
    shell.activeFrame = Group(4);
    emit View(3).evtAnimationCameraMoving();
    emit View(3).evtAnimationCameraMoved();
    ASSERT_EQ(events.cameraUpdates.size(), 2u);
    EXPECT_EQ(events.cameraUpdates[0], std::make_pair(3, false));
    EXPECT_EQ(events.cameraUpdates[1], std::make_pair(3, true));
    EXPECT_GT(KeysAt(kCameraFrame, 0), 0);
    // The active group is not the camera's: the status bar stays.
    EXPECT_EQ(events.statusUpdates, 0);
    // Moving the camera's own group updates every view.
    shell.activeFrame = Group(kCameraFrame);
    emit View(1).evtActiveFrameMoved();
    EXPECT_EQ(events.cameraUpdates.back(), std::make_pair(-1, true));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace editviews::testing
