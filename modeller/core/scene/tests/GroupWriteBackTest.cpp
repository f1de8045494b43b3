/*
 * Checks that changes to a group reach its Frame row, its key rows, its animations and the key
 * lists held by the frame, and that these stay in step. Tests move or turn the group in the scene
 * graph, call a save, delete, reset or restore on the scene, then read the results back from the
 * database and from memory. Some edit the tables directly first, to create states the scene has
 * not seen, and reload what they need. Key rows of a named sequence are expected to survive these
 * writes.
 */
#include "WriteBackFixture.h"

#include <cmath>
#include <functional>

namespace scene::testing {
namespace {

// Tolerance for angles, which pass through a rotation and need not come back exact.
constexpr float kEps = 1e-5f;

// Group 7 at (1, 2, 3) under the root, keyed at 0 and 10.
class GroupRowsTest : public WriteBackTest {
protected:
    void Prepare() override {
        AddFrame(7, 1, 1, 2, 3);
        // Type 0 rows hold positions and type 2 rows rotations. The X of the position rows matches
        // the group's own X of 1.
        AddKey(7, 0, 0, 1);
        AddKey(7, 2, 0);
        AddKey(7, 0, 10, 1);
        AddKey(7, 2, 10);
    }
    void SetUp() override {
        WriteBackTest::SetUp();
        // Runs after the base set-up, which provides the scene and the rows. It fills the frame's
        // key lists, so tests start with lists that are current.
        FrameOf(7)->LoadKeyFrames(*scene);
    }
    float Single(int32_t id, const char* field) { return Field("Frame", id, field).AsSingle(); }
};

TEST_F(GroupRowsTest, FirstKeyTimeRewritesThePlacementOtherTimesOnlyRotationAndKeys) {
    auto group = Group(7);
    group->SetPosition(Group(1), 4, 5, 6);
    group->SetRotation(group, 0, 1, 0, 0.5f);
    FrameOf(7)->lngLookAtFrameID = 3;
    // Time 0 is the first key, so this save also rewrites the placement in the Frame row.
    scene->SaveGroup(group, 0, false, 1, true);
    EXPECT_EQ(Single(7, "PositionX"), 4);
    EXPECT_NEAR(Single(7, "RotationTheta"), 0.5f, kEps);
    EXPECT_EQ(Field("Frame", 7, "LookAtFrameID").AsLong(), 3);
    EXPECT_TRUE(Field("Frame", 7, "Script").IsNull());  // empty script: Null

    group->SetPosition(Group(1), 7, 8, 9);
    group->SetRotation(group, 0, 1, 0, 0.25f);
    FrameOf(7)->lngIKJointStatus = 2;
    // A row of the sequence Walk at the same time, with an X of 99 that no save here produces, so
    // an overwrite would be noticed.
    AddKey(7, 0, 10, 99, false, "Walk");
    // Time 10 is not the first key: the new position goes to the key row alone, while the rotation
    // and the joint status still go to the Frame row.
    scene->SaveGroup(group, 10, false, 1, true);
    EXPECT_EQ(Single(7, "PositionX"), 4);  // placement of the first key stays
    EXPECT_NEAR(Single(7, "RotationTheta"), 0.25f, kEps);
    EXPECT_EQ(Field("Frame", 7, "IKJoint").AsLong(), 2);
    // Rewritten, not added; the named sequence's row is left alone.
    auto keys = LiveKeys(7);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[2].type, 0);
    // The keys come sorted by time, so index 2 is the position key at 10, and it holds the X just
    // saved.
    EXPECT_EQ(keys[2].x, 7);
    EXPECT_EQ(Count("SELECT * FROM FrameAnimationKey WHERE SequenceName = 'Walk' AND VectorX = 99"),
              1);

    // A new time adds one row of each type.
    scene->SaveGroup(group, 20, false, 1, true);
    EXPECT_EQ(LiveKeys(7).size(), 6u);
    std::vector<float> times, x, y, z;
    std::vector<bool> subPaths;
    FrameOf(7)->GetKeyFrames(times, x, y, z, subPaths);
    EXPECT_EQ(times, (std::vector<float>{0, 10, 20}));
    EXPECT_TRUE(Messages().empty());
}

// After every write the group's key lists are those a full reload gives,
// whether the write re-read only its own time (the lists were current) or
// had to read them all (the document changed behind them).
TEST_F(GroupRowsTest, KeyListsAfterEachWriteEqualAFullReload) {
    struct Lists {
        std::vector<float> times, x, y, z;
        std::vector<bool> subPaths;
        int32_t style = 0;
        bool operator==(const Lists&) const = default;
    };
    auto lists = [&] {
        Lists l;
        FrameOf(7)->GetKeyFrames(l.times, l.x, l.y, l.z, l.subPaths);
        l.style = FrameOf(7)->GetAnimationStyle();
        return l;
    };
    // Each step saves a different X, so a list that kept an old value differs from the reloaded
    // one.
    auto save = [&](int32_t time, float x, bool subPath = false, int32_t style = 1) {
        Group(7)->SetPosition(Group(1), x, 2, 3);
        scene->SaveGroup(Group(7), time, subPath, style, false);
    };
    struct Step {
        const char* what;
        std::function<void()> edit;
    };
    // The steps run in this order on the same rows, and each builds on what the earlier ones left.
    // The list of times checked at the end is the sum of them all.
    const Step steps[] = {
        {"new slot", [&] { save(5, 1); }},
        {"existing slot", [&] { save(10, 2); }},
        {"first key", [&] { save(0, 3); }},
        {"closed style", [&] { save(15, 4, false, 2); }},
        {"second row at a slot, added behind the lists",
         [&] {
             // Goes straight to the table, so the frame's lists do not know of the row when the
             // save begins.
             AddKey(7, 0, 10, 9, true);
             save(10, 5, true);
         }},
        {"both rows of a slot", [&] { save(10, 6, false); }},
        {"a time just below a slot stays apart",
         [&] {
             // 19.99999 and 20 are different float values. Saving at 20 must not take over the
             // nearby row, although deleting a key time does work with a tolerance.
             AddKey(7, 0, 19.99999f, 7);
             save(20, 8);
         }},
        {"after a deleted time",
         [&] {
             scene->DeleteGroupKeyFrame(7, 5);
             save(30, 9);
         }},
        {"after a rolled-back write",
         [&] {
             db->BeginTrans();
             save(40, 10);
             // The key at 40 is gone from the table but may still be in the lists. The next save
             // must drop it, and the final times have no 40.
             db->Rollback();
             save(50, 11);
         }},
        {"after another connection's commit",
         [&] {
             auto other = dao::DBEngine::OpenDatabase(path);
             other->Execute(
                 "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, VectorZ, "
                 "RotationTheta, SubPath) VALUES (7, 0, 60, 12, 0, 0, 0, False)");
             other->Close();
             // The key at 60 was committed through another connection, so the lists are right
             // after this save only if it picks up 60 as well as its own 70.
             save(70, 13);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Holds for the first step through SetUp and for later ones through the reload that ends
        // each step.
        EXPECT_TRUE(FrameOf(7)->KeyFramesCurrent(*scene));
        step.edit();
        // What the next write relies on to read its own time only.
        EXPECT_TRUE(FrameOf(7)->KeyFramesCurrent(*scene));
        // Copied before the reload, which replaces the lists in the frame.
        const Lists written = lists();
        FrameOf(7)->LoadKeyFrames(*scene);
        EXPECT_EQ(written, lists());
    }
    EXPECT_EQ(lists().times, (std::vector<float>{0, 10, 10, 15, 19.99999f, 20, 30, 50, 60, 70}));
    EXPECT_EQ(lists().subPaths[1], false);  // both rows at 10 rewritten
}

// The warning needs a stored style of 2, a new style of 1 and the caller's wish to warn; lacking
// one of these, the save is silent.
TEST_F(GroupRowsTest, StyleSetsTheOptionsAndWarnsOnceWhenRepeatingStops) {
    struct Case {
        int32_t stored, style;
        bool warn;
        int32_t messages, positionOptions, rotationOptions;
    };
    const Case cases[] = {
        {2, 1, true, 1, 41, 25},
        {2, 1, false, 0, 41, 25},
        {1, 1, true, 0, 41, 25},
        {2, 2, true, 0, 42, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << " -> " << c.style << " " << c.warn);
        // The old style is set in the row itself, so the warning has to come from the row's value.
        Exec("UPDATE Frame SET AnimationStyle = " + std::to_string(c.stored) + " WHERE ID = 7");
        const size_t before = Messages().size();
        // An answer is queued just for the case that shows a box.
        if (c.messages) prompts->AnswerMsgBox(win::vbOK);
        scene->SaveGroup(Group(7), 10, false, c.style, c.warn);
        EXPECT_EQ(Messages().size() - before, static_cast<size_t>(c.messages));
        EXPECT_EQ(Field("Frame", 7, "AnimationStyle").AsLong(), c.style);
        EXPECT_EQ(Animation(7, 0)->RMAnimation()->GetOptions(), c.positionOptions);
        EXPECT_EQ(Animation(7, 2)->RMAnimation()->GetOptions(), c.rotationOptions);
    }
    EXPECT_EQ(Messages().front(), "The updated group is no longer a repeating animation.");
}

TEST_F(GroupRowsTest, GroupWithoutAnimationsStillHasItsRowAndKeysWritten) {
    ASSERT_FALSE(Animation(1, 0));  // the root has no keys, so no animations
    FrameOf(1)->lngLookAtFrameID = 7;
    scene->SaveGroup(Group(1), 0, false, 1, false);
    EXPECT_EQ(Field("Frame", 1, "LookAtFrameID").AsLong(), 7);
    // One position key and one rotation key, both new, since the root started with none.
    EXPECT_EQ(LiveKeys(1).size(), 2u);
}

// The key is a quaternion with its scalar part in RotationTheta. It turns the group's direction
// onto +Z and its up onto +Y, which is the inverse of the group's own turn. For up (-1, 0, 0) that
// is -90 degrees about Z: sin(-45) = -0.7071 in VectorZ and cos(-45) = 0.7071 in RotationTheta.
TEST_F(GroupRowsTest, OrientationKeyIsTheTurnOntoZThenY) {
    struct Case {
        const char* name;
        float dir[3], up[3];
        KeyRow expected;
    };
    // In the last case -90 degrees about Y takes direction X onto Z and leaves up at -X, then -90
    // about Z takes up onto Y. The product of the two is (-0.5, -0.5, -0.5) with scalar 0.5.
    const Case cases[] = {
        {"default", {0, 0, 1}, {0, 1, 0}, {2, 5, 0, 0, 0, 1}},
        {"180 about Y", {0, 0, -1}, {0, 1, 0}, {2, 5, 0, 1, 0, 0}},
        {"90 about Z", {0, 0, 1}, {-1, 0, 0}, {2, 5, 0, 0, -0.7071068f, 0.7071068f}},
        // Both turns at once: the second turn comes first in the product.
        {"onto z, then up onto y", {1, 0, 0}, {0, 0, 1}, {2, 5, -0.5f, -0.5f, -0.5f, 0.5f}},
    };
    auto group = Group(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group->SetOrientation(Group(1), c.dir[0], c.dir[1], c.dir[2], c.up[0], c.up[1], c.up[2]);
        auto rs = db->OpenRecordset("FrameAnimationKey", dao::dbOpenTable);
        // The fields are read from the row being added and then cancelled, so the table stays
        // unchanged.
        rs->AddNew();
        scene->WriteFrameKeyFields(*rs, 2, 5, group, true);
        EXPECT_EQ(rs->Collect("FrameID").AsLong(), 7);
        EXPECT_TRUE(rs->Collect("SubPath").AsBoolean());
        EXPECT_NEAR(rs->Collect("VectorX").AsSingle(), c.expected.x, 1e-4f);
        EXPECT_NEAR(rs->Collect("VectorY").AsSingle(), c.expected.y, 1e-4f);
        EXPECT_NEAR(rs->Collect("VectorZ").AsSingle(), c.expected.z, 1e-4f);
        EXPECT_NEAR(rs->Collect("RotationTheta").AsSingle(), c.expected.theta, 1e-4f);
        rs->CancelUpdate();
        rs->Close();
    }
    // Position keys carry no angle; other types write nothing.
    auto rs = db->OpenRecordset("FrameAnimationKey", dao::dbOpenTable);
    rs->AddNew();
    // Type 1 is tried first, while the new row is still blank. After the type 0 call the fields
    // are filled and a Null could no longer be expected.
    scene->WriteFrameKeyFields(*rs, 1, 5, group, false);
    EXPECT_TRUE(rs->Collect("FrameID").IsNull());
    scene->WriteFrameKeyFields(*rs, 0, 5, group, false);
    EXPECT_EQ(rs->Collect("VectorX").AsSingle(), 1);
    EXPECT_EQ(rs->Collect("RotationTheta").AsSingle(), 0);
    rs->CancelUpdate();
    rs->Close();
}

TEST_F(GroupRowsTest, SubPathKeyIsDoubledExceptAtTheFirstKey) {
    Exec("UPDATE FrameAnimationKey SET SubPath = True WHERE FrameID = 7");
    auto position = Animation(7, 0);
    // The update above changed the rows alone; the animations get the new flag through these two
    // reloads.
    scene->ReloadGroupKeysAtTime(*scene, Group(7), 0);
    scene->ReloadGroupKeysAtTime(*scene, Group(7), 10);
    int32_t n = 0;
    // n receives the number of keys in the given time range, here the single time 0.
    position->GetKeys(0, 0, n, {});
    EXPECT_EQ(n, 1);
    position->GetKeys(10, 10, n, {});
    EXPECT_EQ(n, 2);

    // No position key at all: no first key, so a sub-path row is doubled.
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 7 AND Type = 0");
    scene->ReloadGroupKeysAtTime(*scene, Group(7), 0);
    Animation(7, 2)->GetKeys(0, 0, n, {});
    EXPECT_EQ(n, 2);
    Animation(7, 0)->GetKeys(0, 0, n, {});
    EXPECT_EQ(n, 0);
}

TEST_F(GroupRowsTest, DeletingAKeyTimeTakesBothTypesStrictlyWithinTheTolerance) {
    // 4.99995 and 5.00005 are close enough to 5 to go with it; 4.9998 and 5.0002 are 0.0002 away
    // and must stay.
    for (float t : {5.0f, 4.99995f, 5.00005f, 5.0002f, 4.9998f}) {
        AddKey(7, 0, t);
        AddKey(7, 2, t);
    }
    AddKey(7, 0, 5, 0, false, "Walk");
    // The rows were added behind the animation, so it is rebuilt; otherwise the key count at the
    // end would prove nothing.
    scene->ReloadGroupAnimation(7);
    scene->DeleteGroupKeyFrame(7, 5);
    std::vector<float> times;
    for (const auto& k : LiveKeys(7)) times.push_back(k.time);
    EXPECT_EQ(times, (std::vector<float>{0, 0, 4.9998f, 4.9998f, 5.0002f, 5.0002f, 10, 10}));
    EXPECT_EQ(Count("SELECT * FROM FrameAnimationKey WHERE SequenceName = 'Walk'"), 1);
    int32_t n = 0;
    Animation(7, 0)->GetKeys(4.9999f, 5.0001f, n, {});
    EXPECT_EQ(n, 0);
}

TEST_F(GroupRowsTest, ResetLeavesTwoKeysAtZeroWithThePresentPlacement) {
    Exec("UPDATE Frame SET AnimationStyle = 2 WHERE ID = 7");
    // Moved in the scene graph but not saved, so the reset has to take the placement from the
    // group and not from its row.
    Group(7)->SetPosition(Group(1), 3, 3, 3);
    scene->ResetGroupAnimation(7);
    auto keys = LiveKeys(7);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (KeyRow{0, 0, 3, 3, 3, 0}));
    EXPECT_EQ(keys[1].type, 2);
    EXPECT_EQ(keys[1].time, 0);
    EXPECT_EQ(Field("Frame", 7, "AnimationStyle").AsLong(), 1);
    int32_t n = 0;
    Animation(7, 0)->GetKeys(0, 1000, n, {});
    EXPECT_EQ(n, 1);
    // The style drops from 2 to 1 here as well, yet a reset gives no warning about it.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GroupRowsTest, KeyRowsWithoutTheirAnimationAreStillRemoved) {
    // The root has rows but no animations: the walk goes on past them.
    AddKey(1, 0, 3);
    AddKey(1, 2, 3);
    AddKey(1, 0, 4);
    scene->DeleteGroupKeyFrame(1, 3);
    // Both rows at 3 are gone and the one at 4 is left.
    EXPECT_EQ(LiveKeys(1).size(), 1u);
    scene->ResetGroupAnimation(1);
    auto keys = LiveKeys(1);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].time, 0);
    EXPECT_EQ(keys[1].time, 0);
}

// The Frame row and the key rows are written as a unit: when the keys fail, the new position and
// style must be undone too.
TEST_F(GroupRowsTest, FailedSaveLeavesTheRowAsItWas) {
    Exec("DROP TABLE FrameAnimationKey");  // the key rows cannot be written
    Group(7)->SetPosition(Group(1), 9, 9, 9);
    EXPECT_THROW(scene->SaveGroup(Group(7), 0, false, 2, false), com::Error);
    EXPECT_EQ(Single(7, "PositionX"), 1);
    EXPECT_EQ(Field("Frame", 7, "AnimationStyle").AsLong(), 1);
}

TEST_F(GroupRowsTest, RestoringPutsEveryGroupBackToItsRow) {
    // Nothing is saved after the move, so the row still has (1, 2, 3) for the restore to read.
    Group(7)->SetPosition(Group(1), 9, 9, 9);
    scene->RestoreAllGroupPositions();
    ZintraSG::ZGXVector p;
    Group(7)->GetPosition(Group(1), p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.Z, 3);
}

}  // namespace
}  // namespace scene::testing
