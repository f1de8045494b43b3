#include "SceneFixture.h"

#include <shell/SceneAtTime.h>
#include <shell/testing/frmMainAccess.h>

namespace modestest {
namespace {

using ZintraSG::ZGXVector;

// Group 7 at the origin holds object 1, skinned by bone 1 in group 9; 9 is
// a joint under the joint 8 under 7. Group 10 at x 5 holds object 2.
class SceneAtTimeTest : public SceneModesTest {
protected:
    void SetUp() override {
        SceneModesTest::SetUp();
        StartScene({{7, 1, 0}, {8, 7, 0}, {9, 8, 0}, {10, 1, 5}}, {{1, 7}, {2, 10}},
                   {{1, 9, 0, 1, 1}});
        W().lngMode = 0;
    }
    int32_t KeyRows(int32_t frameID) {
        auto rs = S().dbsScene()->OpenRecordset(
            "SELECT COUNT(*) FROM FrameAnimationKey WHERE FrameID = " + std::to_string(frameID));
        const int32_t n = rs->Fields(0)->GetValue().AsLong();
        rs->Close();
        return n;
    }
    ZGXVector Direction(int32_t group) {
        ZGXVector dir{}, up{};
        Group(group)->GetOrientation(S().rmfScene(), dir, up);
        return dir;
    }
};

TEST_F(SceneAtTimeTest, ModellingDeformsSkinsAndRunsNoScriptsAnimationRunsLights) {
    ASSERT_GT(S().colLights().Count(), 0);
    // The light's modelling values remembered, then changed: only the
    // animation mode puts the remembered values and the keys back on it.
    auto light = S().colLights().Item(1)->rmlLight;
    float red = 0, green = 0, blue = 0;
    light->GetColorRGB(red, green, blue);
    S().colLights().Item(1)->SaveParameters();
    light->SetColorRGB(red / 2, green / 2, blue / 2);
    auto redNow = [&] {
        float r = 0, g = 0, b = 0;
        light->GetColorRGB(r, g, b);
        return r;
    };
    counter.started.clear();
    counter.ended.clear();
    W().ApplyAnimationAtTime(true, true);
    EXPECT_EQ(hooks->deformed, std::vector<int32_t>{1});
    EXPECT_NEAR(redNow(), red / 2, 1.0f / 255);
    EXPECT_EQ(hooks->markersCleared, 2);
    // The bar runs from 1 to N + 1: N steps for N objects.
    ASSERT_EQ(counter.started.size(), 1u);
    EXPECT_EQ(counter.started[0], (std::pair<std::string, int32_t>{"Refresh", 2}));
    EXPECT_EQ(counter.ended, std::vector<int32_t>{2});

    // Animation: every light restored, keyed and scripted; no progress and
    // no markers when not asked.
    W().lngMode = 1;
    W().ApplyAnimationAtTime(false, false);
    EXPECT_NEAR(redNow(), red, 1.0f / 255);
    EXPECT_EQ(hooks->deformed, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(hooks->markersCleared, 2);
    EXPECT_EQ(counter.started.size(), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneAtTimeTest, LookAtTurnsPassOverADeletedTarget) {
    S().colFrames().Item("810")->lngLookAtFrameID = 99;  // gone
    S().colFrames().Item("1010")->lngLookAtFrameID = 7;
    modMain::UpdateLookAtFrames();
    const ZGXVector dir = Direction(10);
    EXPECT_NEAR(dir.x, -1.0f, 1e-5f);
    EXPECT_NEAR(dir.Z, 0.0f, 1e-5f);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SceneAtTimeTest, ResetOnAJointSavesItAndTheJointsAboveIt) {
    S().colFrames().Item("810")->lngIKJointStatus = 1;
    S().colFrames().Item("910")->lngIKJointStatus = 1;
    Group(9)->SetOrientation(S().rmfScene(), 1, 0, 0, 0, 1, 0);
    W().Selection().SetActiveFrame(Group(9));
    const int32_t before7 = KeyRows(7);
    Internals(W()).ClearUndoStacks();
    Internals(W()).PushUndoEntry(4, nullptr, Group(7), 5, 0, true);

    W().Commands().Run("Component.ResetFrameOrientation");
    const ZGXVector dir = Direction(9);
    EXPECT_NEAR(dir.Z, 1.0f, 1e-5f);
    EXPECT_GT(KeyRows(9), 0);
    EXPECT_GT(KeyRows(8), 0);
    EXPECT_EQ(KeyRows(7), before7);
    // Keys at time 0 in modelling mode; the undo history stays.
    auto rs = S().dbsScene()->OpenRecordset(
        "SELECT COUNT(*) FROM FrameAnimationKey WHERE FrameID = 9 AND Time <> 0");
    EXPECT_EQ(rs->Fields(0)->GetValue().AsLong(), 0);
    rs->Close();
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 1);
    EXPECT_TRUE(W().Documents().Changed());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneAtTimeTest, AClickOnTheBandsButtonResetsAsTheCommandDoes) {
    Group(10)->SetOrientation(S().rmfScene(), 1, 0, 0, 0, 1, 0);
    W().Selection().SetActiveFrame(Group(10));
    W().Documents().SetChanged(false);
    QAction* button = W().Action("Component.ResetFrameOrientation");
    ASSERT_NE(button, nullptr);
    button->setEnabled(true);
    button->trigger();
    EXPECT_NEAR(Direction(10).Z, 1.0f, 1e-5f);
    EXPECT_TRUE(W().Documents().Changed());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SceneAtTimeTest, RelaxPutsTheSkinsBonesBackAndStoresThem) {
    Group(9)->SetPosition(S().rmfScene(), 3, 2, 1);
    Internals(W()).RelaxSkeleton(1);
    ZGXVector p{};
    Group(9)->GetPosition(Group(8), p);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.Y, 0.0f, 1e-6f);
    EXPECT_GT(KeyRows(9), 0);
    EXPECT_EQ(hooks->deformed, std::vector<int32_t>{1});
    // No skin: nothing moves and nothing is asked.
    Group(9)->SetPosition(S().rmfScene(), 3, 2, 1);
    Internals(W()).RelaxSkeleton(0);
    Group(9)->GetPosition(S().rmfScene(), p);
    EXPECT_NEAR(p.x, 3.0f, 1e-6f);
    // The command: the active object's bones, and no undo afterwards.
    W().Selection().SetActiveFrame(Group(7));
    W().Selection().SetActiveMeshBuilder(Object(1)->rmmbMeshBuilder);
    Internals(W()).PushUndoEntry(4, nullptr, Group(7), 5, 0, true);
    W().Commands().Run("Component.Relax");
    Group(9)->GetPosition(Group(8), p);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 0);
    EXPECT_FALSE(W().Action("Edit.Undo")->isEnabled());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace modestest
