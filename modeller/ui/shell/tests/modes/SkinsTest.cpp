#include "SceneFixture.h"

#include <editviews/frmViewMulti.h>
#include <shell/testing/frmMainAccess.h>

#include <QAction>

#include <cstring>

namespace modestest {
namespace {

using ZintraSG::ZGXVector;

// Objects 1 (group 7 at x 0) and 2 (group 8 at x 4, turned), each with a
// point 1 from its origin; bone 1 (type 2,
// length 2) in group 9 at x 2; bone 2 (type 0) in group 10 at x 2 deforms
// object 2; bone 3 (type 0) in group 11.
class SkinsTest : public SceneModesTest {
protected:
    void SetUp() override {
        SceneModesTest::SetUp();
        StartScene({{7, 1, 0}, {8, 1, 4}, {9, 1, 2}, {10, 1, 2}, {11, 1, 2}}, {{1, 7}, {2, 8}},
                   {{1, 9, 2, 2}, {2, 10, 0, 1, 2}, {3, 11, 0, 1}});
        Group(8)->SetOrientation(S().rmfScene(), 0.3f, 0.1f, 0.9f, 0, 1, 0);
        GivePoints(1, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        GivePoints(2, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    }
    void SelectBone(int32_t bone, int32_t group) {
        W().Selection().SetActiveFrame(Group(group));
        W().Selection().SetActiveMeshBuilder(Bone(bone)->rmmbMeshBuilder);
        W().Action("Component.Skin")->setEnabled(false);
        W().Action("Component.Skin")->setChecked(Bone(bone)->lngMeshID != 0);
        W().Action("Component.Skin")->setEnabled(true);
    }
    dao::Value StoredMeshID(int32_t bone) {
        auto rs = S().dbsScene()->OpenRecordset("SELECT MeshID FROM Skeletal WHERE ID = " +
                                                std::to_string(bone));
        dao::Value v = rs->Collect("MeshID");
        rs->Close();
        return v;
    }
    std::vector<std::vector<ZGXVector>> AllPoints() {
        std::vector<std::vector<ZGXVector>> all;
        for (const auto& [key, o] : S().colMeshBuilders())
            all.push_back(Points(*o->rmmbMeshBuilder));
        return all;
    }
};

TEST_F(SkinsTest, NearestObjectTakesTheFirstOnATieAndTouchesNoPoint) {
    struct Case {
        ZGXVector at;
        int32_t expected;
    };
    const auto before = AllPoints();
    ZGXVector near2{};
    Group(8)->Transform(near2, {0, 0, 3});
    const Case cases[] = {{{1, 0, 0}, 1}, {near2, 2}, {{-50, 0, 0}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Internals(W()).Components().FindNearestObject(S(), c.at), c.expected);
    // A tie: object 2's first point as far from the origin as object 1's.
    Group(8)->SetPosition(S().rmfScene(), 0, 0, 0);
    Group(8)->SetOrientation(S().rmfScene(), 0, 0, 1, 0, 1, 0);
    EXPECT_EQ(Internals(W()).Components().FindNearestObject(S(), {0, 0, 0}), 1);
    // Every point of the scene as it was, bit for bit.
    Object(2)->rmmbMeshBuilder->SetPoint(0, -1, 0, 0);
    const auto after = AllPoints();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i].size(), before[i].size());
        EXPECT_EQ(
            std::memcmp(after[i].data(), before[i].data(), after[i].size() * sizeof(ZGXVector)), 0);
    }
}

TEST_F(SkinsTest, ATypeTwoBoneAttachesWithoutTheDialog) {
    SelectBone(1, 9);
    Internals(W()).PushUndoEntry(4, nullptr, Group(7), 5, 0, true);
    W().Action("Component.Skin")->trigger();  // checked: attach
    EXPECT_EQ(Bone(1)->lngMeshID, 1);
    EXPECT_FLOAT_EQ(Bone(1)->sngOriginRange, 1.1f);
    EXPECT_FLOAT_EQ(Bone(1)->sngEndRange, 1.1f);
    EXPECT_EQ(hooks->dialogs, 0);
    EXPECT_EQ(StoredMeshID(1).AsLong(), 1);
    EXPECT_EQ(Object(1)->udtSubType(), 1);
    EXPECT_EQ(Internals(W()).UndoStacks().Undo().Count, 0);
    EXPECT_TRUE(W().Documents().Changed());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkinsTest, DetachingStoresNullAndKeepsTheFormerSkin) {
    SelectBone(2, 10);
    ASSERT_TRUE(W().Action("Component.Skin")->isChecked());
    W().Action("Component.Skin")->trigger();  // unchecked: detach
    EXPECT_EQ(Bone(2)->lngMeshID, 0);
    EXPECT_EQ(Bone(2)->lngOldMeshID, 2);
    EXPECT_TRUE(StoredMeshID(2).IsNull());
    EXPECT_EQ(Object(2)->udtSubType(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkinsTest, TheDialogsCancelLeavesTheBoneFree) {
    SelectBone(3, 11);
    W().Action("Component.Skin")->trigger();
    EXPECT_EQ(hooks->dialogs, 1);
    EXPECT_EQ(Bone(3)->lngMeshID, 0);
    EXPECT_FALSE(W().Action("Component.Skin")->isChecked());
    EXPECT_EQ(Get("SkeletalComplete"), "1");
    hooks->answerOK = true;
    W().Action("Component.Skin")->trigger();
    EXPECT_EQ(Bone(3)->lngMeshID, 1);
    EXPECT_TRUE(errors.empty());
}

// Open > Source on a bone, as a double click in a view, is the skin
// command: the dialog opens for a bone without a skin, and not again once
// it has one.
TEST_F(SkinsTest, OpeningABonesSourceAttachesItsSkin) {
    SelectBone(3, 11);
    hooks->answerOK = true;
    W().ViewMulti()->DblClick(0);
    EXPECT_EQ(hooks->dialogs, 1);
    EXPECT_EQ(Bone(3)->lngMeshID, 1);
    EXPECT_TRUE(W().Action("Component.Skin")->isChecked());
    EXPECT_EQ(StoredMeshID(3).AsLong(), 1);
    W().ViewMulti()->DblClick(0);
    EXPECT_EQ(hooks->dialogs, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkinsTest, NoObjectWithPointsMeansNoSkin) {
    for (int32_t id : {1, 2}) Object(id)->rmmbMeshBuilder->Clear();
    SelectBone(1, 9);
    prompts->AnswerMsgBox(win::vbOK);
    W().Action("Component.Skin")->trigger();
    EXPECT_EQ(Messages(), std::vector<std::string>{"No Object found to use as a skin."});
    EXPECT_FALSE(W().Action("Component.Skin")->isChecked());
    EXPECT_EQ(Bone(1)->lngMeshID, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SkinsTest, ValuesSetFromCodeRunNoAction) {
    SelectBone(1, 9);
    W().Action("Component.Skin")->setEnabled(false);
    W().Action("Component.Skin")->setChecked(true);
    W().Action("Component.Skin")->trigger();
    W().Commands().Run("Component.Skin");
    W().EnableComponentCommands(false);
    EXPECT_EQ(Bone(1)->lngMeshID, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinsTest, BonesSwitchedOffAndOnForTheirSkin) {
    W().Selection().SetActiveFrame(Group(8));
    W().Selection().SetActiveMeshBuilder(Object(2)->rmmbMeshBuilder);
    Internals(W()).UpdateSkinBonesToggle();
    ASSERT_TRUE(W().Action("Component.ToggleSkeletal")->isEnabled());
    ASSERT_TRUE(W().Action("Component.ToggleSkeletal")->isChecked());
    W().Action("Component.ToggleSkeletal")->trigger();  // off
    EXPECT_EQ(Bone(2)->lngMeshID, 0);
    EXPECT_EQ(Bone(2)->lngOldMeshID, 2);
    EXPECT_EQ(Object(2)->udtSubType(), 0);
    EXPECT_TRUE(StoredMeshID(2).IsNull());
    // The selection was released; the toggle goes on for the same object.
    W().Selection().SetActiveFrame(Group(8));
    W().Selection().SetActiveMeshBuilder(Object(2)->rmmbMeshBuilder);
    Internals(W()).UpdateSkinBonesToggle();
    ASSERT_TRUE(W().Action("Component.ToggleSkeletal")->isEnabled());
    W().Action("Component.ToggleSkeletal")->trigger();  // on
    EXPECT_EQ(Bone(2)->lngMeshID, 2);
    EXPECT_EQ(Object(2)->udtSubType(), 1);
    EXPECT_EQ(StoredMeshID(2).AsLong(), 2);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace modestest
