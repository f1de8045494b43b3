#include "TimelineFixture.h"

#include "timeline/KeyFrameCommands.h"

#include <ZintraSG/ZintraGroup2.h>
#include <dao/Dao.h>
#include <scene/SceneObjects.h>
#include <win/Prompt.h>

namespace timeline::testing {
namespace {

class KeyCommandsTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        host.mode = 1;
        group = Group(kG);
    }
    void Reload() { scene->colFrames().Item("2010")->LoadKeyFrames(*scene); }
    // Time -> SubPath of the live position rows.
    std::map<float, bool> Marks() {
        auto rs = db->OpenRecordset(
            "SELECT Time, SubPath FROM FrameAnimationKey WHERE FrameID = 20 AND Type = 0 AND "
            "SequenceName IS NULL",
            dao::dbOpenSnapshot);
        std::map<float, bool> marks;
        for (; !rs->Eof(); rs->MoveNext())
            marks[rs->Collect("Time").AsSingle()] = rs->Collect("SubPath").AsBoolean();
        rs->Close();
        return marks;
    }
    int32_t Style() { return Long("SELECT AnimationStyle FROM Frame WHERE ID = 20"); }
    com::Ref<ZintraSG::ZintraGroup2> group;
};

TEST_F(KeyCommandsTest, TypeClicksWriteOrDeleteTheKeyAtTheSlot) {
    struct Case {
        const char* what;
        int32_t shown, wanted, slot;
        std::map<float, bool> after;
    } cases[] = {
        {"none to key", 0, 1, 3, {{0, false}, {3, false}, {5, false}}},
        {"none to sub-path", 0, 2, 3, {{0, false}, {3, true}, {5, false}}},
        {"key to none", 1, 0, 5, {{0, false}}},
        {"key to sub-path", 1, 2, 5, {{0, false}, {5, true}}},
        {"sub-path to key", 2, 1, 5, {{0, false}, {5, false}}},
        {"same type", 1, 1, 5, {{0, false}, {5, false}}},
        {"nothing shown, first key", -1, 2, 5, {{0, false}, {5, false}}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20");
        GroupKeys(kG, {0, 5});
        Reload();
        SetGroupKeyFrameType(*scene, group, c.shown, c.wanted, c.slot);
        EXPECT_EQ(Marks(), c.after) << c.what;
    }
    // The refresh reads the written keys back: a sub-path key mid-path.
    Exec("UPDATE FrameAnimationKey SET SubPath = -1 WHERE FrameID = 20 AND Time = 5");
    GroupKeys(kG, {9});
    Reload();
    KeyButtons b = GroupKeyButtons(*scene, group, true, 5, 0, 10);
    EXPECT_EQ(b.Type(), 2);
    EXPECT_EQ(b.enabled, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(GroupKeyButtons(*scene, group, false, 5, 0, 10), KeyButtons{});
}

TEST_F(KeyCommandsTest, AKeyWrittenOnAClosedGroupOpensItWithItsMessage) {
    GroupKeys(kG, {0, 4});
    Exec("UPDATE Frame SET AnimationStyle = 2 WHERE ID = 20");
    Reload();
    prompts->AnswerMsgBox(win::vbOK);
    SetGroupKeyFrameType(*scene, group, 0, 1, 2);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The updated group is no longer a repeating animation."}));
    EXPECT_EQ(Style(), 1);
    EXPECT_EQ(Marks().count(2), 1u);
}

TEST_F(KeyCommandsTest, ClosingCopiesTheFirstKeyToTheSlotAndDropsLaterKeys) {
    GroupKeys(kG, {0, 2, 6, 8});
    Reload();
    std::vector<int32_t> sliderTimes;
    // Moving the slider puts the group at its first key.
    auto toFirst = [&](int32_t slot) {
        sliderTimes.push_back(slot);
        group->SetPosition(scene->rmfScene(), 11, 0, 0);
    };
    EXPECT_TRUE(SwitchGroupRepeat(*scene, group, true, 6, toFirst));
    EXPECT_EQ(sliderTimes, (std::vector<int32_t>{0}));
    EXPECT_EQ(Style(), 2);
    EXPECT_EQ(Marks(), (std::map<float, bool>{{0, false}, {2, false}, {6, false}}));
    EXPECT_NEAR(Live(kG).at(6), 11.0f, 1e-4);
    // The style it already has changes nothing.
    EXPECT_FALSE(SwitchGroupRepeat(*scene, group, true, 6, toFirst));
    // Copying forward writes the key at the next slot and opens the group.
    CopyGroupKeyFrame(*scene, group, 6, 7, true);
    EXPECT_EQ(Marks(), (std::map<float, bool>{{0, false}, {2, false}, {7, false}}));
    EXPECT_EQ(Style(), 1);
}

TEST_F(KeyCommandsTest, AnAnimatingLayerTakesKeysFromItsButtons) {
    const int32_t layer = AnimatingLayer(40, {0, 4});
    Exec("UPDATE Mesh SET ActiveAnimatingState = 1 WHERE ID = 40");
    auto mesh = scene->colMeshBuilders().Item("4011")->rmmbMeshBuilder;
    auto keyed = KeyedActiveLayer(*scene, mesh, layers->operations);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->id, layer);
    KeyButtons b = LayerKeyButtons(*scene, *keyed, 4, 0, 10);
    EXPECT_EQ(b.Type(), 1);
    EXPECT_TRUE(b.copyBackward);
    EXPECT_EQ(LayerKeyButtons(*scene, *keyed, 0, 0, 10).enabled,
              (std::array<bool, 3>{true, false, true}));
    SetLayerKeyFrameType(*scene, mesh, *keyed, 0, 2, 2);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 2, 4}));
    EXPECT_EQ(LayerKeyButtons(*scene, *keyed, 2, 0, 10).Type(), 2);
    SetLayerKeyFrameType(*scene, mesh, *keyed, 1, 0, 4);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 2}));
    // Keys land at the current time itself, between slots too.
    SetLayerKeyFrameType(*scene, mesh, *keyed, 0, 1, 6.5f);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 2, 6.5f}));
    SetLayerKeyFrameType(*scene, mesh, *keyed, 1, 0, 6.5f);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 2}));
    // The pseudo layer takes no keys.
    Exec("UPDATE Mesh SET ActiveAnimatingState = 0 WHERE ID = 40");
    EXPECT_FALSE(KeyedActiveLayer(*scene, mesh, layers->operations));
}

// The operation set's copy buttons: the key at `from` lands at `to` with
// from's sub-path mark, replaces a key there, a move deletes the source, and
// a closed layer opens with its message.
TEST_F(KeyCommandsTest, ALayerKeyIsCopiedOrMovedToANeighbouringSlot) {
    const int32_t layer = AnimatingLayer(40, {0, 4, 6});
    const std::string id = std::to_string(layer);
    Exec("UPDATE Mesh SET ActiveAnimatingState = 1 WHERE ID = 40");
    Exec("UPDATE StateTemporal SET SubPath = True WHERE Time = 4 AND StateID = " + id);
    auto mesh = scene->colMeshBuilders().Item("4011")->rmmbMeshBuilder;
    scene->ReloadMeshStates(40);
    auto keyed = KeyedActiveLayer(*scene, mesh, layers->operations);
    ASSERT_TRUE(keyed);
    auto subPathAt = [&](int32_t t) {
        return Long(
            "SELECT COUNT(*) FROM StateTemporal WHERE SubPath = True AND "
            "SequenceName IS NULL AND Time = " +
            std::to_string(t) + " AND StateID = " + id);
    };

    CopyLayerKeyFrame(*scene, mesh, *keyed, 4, 5, false);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 4, 5, 6}));
    EXPECT_EQ(subPathAt(5), 1);
    CopyLayerKeyFrame(*scene, mesh, *keyed, 4, 3, true);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 3, 5, 6}));
    EXPECT_EQ(subPathAt(3), 1);
    CopyLayerKeyFrame(*scene, mesh, *keyed, 5, 6, true);  // onto a key: it is replaced
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 3, 6}));
    EXPECT_EQ(subPathAt(6), 1);
    EXPECT_TRUE(Messages().empty());

    Exec("UPDATE State SET AnimationStyle = 2 WHERE ID = " + id);
    prompts->AnswerMsgBox(win::vbOK);
    CopyLayerKeyFrame(*scene, mesh, *keyed, 0, 1, false);
    EXPECT_EQ(
        Messages(),
        (std::vector<std::string>{"The updated Operation is no longer a repeating animation."}));
    EXPECT_EQ(Long("SELECT AnimationStyle FROM State WHERE ID = " + id), 1);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 1, 3, 6}));
}

}  // namespace
}  // namespace timeline::testing
