#include "TimelineFixture.h"

#include "timeline/KeyEdits.h"
#include "timeline/TimelineRowModel.h"

#include <com/Error.h>
#include <dao/Dao.h>

namespace timeline::testing {
namespace {

using Keys = std::map<float, float>;
constexpr int32_t kGroupRow = 2010, kOtherRow = 2110;

TEST_F(TimelineTest, MovesAndCopiesCarryBothRowsOfEachKey) {
    struct Case {
        const char* what;
        std::vector<float> keys;
        int32_t first, last, amount;
        bool copy;
        Keys after;
    } cases[] = {
        {"move", {10, 11}, 10, 11, 1, false, {{11, 10}, {12, 11}}},
        {"copy", {10, 11}, 10, 11, 1, true, {{10, 10}, {11, 10}, {12, 11}}},
        {"move left", {10, 11}, 10, 11, -2, false, {{8, 10}, {9, 11}}},
        {"lands on a key, gap kept", {2, 4, 5, 8}, 2, 4, 1, false, {{3, 2}, {5, 4}, {8, 8}}},
        {"past the last slot", {9, 10}, 9, 10, 3, false, {{12, 9}, {13, 10}}},
        {"nothing to move", {1}, 2, 4, 1, false, {{1, 1}}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20");
        GroupKeys(kG, c.keys);
        KeyEdits(*scene, 10).MoveCopy({kGroupRow}, c.first, c.last, c.amount, c.copy);
        EXPECT_EQ(Live(kG), c.after) << c.what;
    }
}

TEST_F(TimelineTest, StretchSpreadsAndSqueezesAboutTheFirstSlot) {
    struct Case {
        const char* what;
        float factor;
        Keys after;
    } cases[] = {
        {"to slot 6", 1.5f, {{0, 0}, {2, 1}, {3, 2}, {4, 3}, {6, 4}, {9, 9}}},
        {"to slot 2", 0.5f, {{0, 0}, {1, 2}, {2, 4}, {5, 5}, {9, 9}}},
        {"to its own slot", 1.0f, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {9, 9}}},
        {"to the first slot", 0.0f, {{0, 4}, {5, 5}, {9, 9}}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20");
        GroupKeys(kG, {0, 1, 2, 3, 4, 5, 9});
        KeyEdits(*scene, 20).Stretch({kGroupRow}, 0, 4, c.factor);
        // Spreading to 6 clears slot 5 after the block, not slot 9.
        EXPECT_EQ(Live(kG), c.after) << c.what;
    }
    EXPECT_EQ(KeyEdits::StretchedSlot(0, 4, 1.5f), 6);
    EXPECT_EQ(KeyEdits::StretchedSlot(0, 3, 1.5f), 4);  // 4.5 to the even one
}

TEST_F(TimelineTest, StretchKeepsAGroupsRowsTogetherWhenAKeyHasOneRow) {
    GroupKeys(kG, {0, 2, 4});
    Exec(
        "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, VectorZ, "
        "RotationTheta, SubPath) VALUES (20, 0, 1, 1, 0, 0, 0, 0)");
    KeyEdits(*scene, 20).Stretch({kGroupRow}, 0, 4, 2.0f);
    auto rotations = db->OpenRecordset(
        "SELECT Time FROM FrameAnimationKey WHERE FrameID = 20 AND Type = 2 ORDER BY Time",
        dao::dbOpenSnapshot);
    std::vector<float> times;
    for (; !rotations->Eof(); rotations->MoveNext())
        times.push_back(rotations->Collect("Time").AsSingle());
    rotations->Close();
    EXPECT_EQ(times, (std::vector<float>{0, 4, 8}));
    auto positions = db->OpenRecordset(
        "SELECT Time, VectorX FROM FrameAnimationKey WHERE FrameID = 20 AND Type = 0 AND Time = 2",
        dao::dbOpenSnapshot);
    ASSERT_FALSE(positions->Eof());
    EXPECT_EQ(positions->Collect("VectorX").AsSingle(), 1.0f);
    positions->Close();
}

TEST_F(TimelineTest, AFailingDropChangesNothing) {
    GroupKeys(kG, {1, 2});
    GroupKeys(kH, {1, 2});
    // The second row's key at 2 cannot land on 3, where a stored key sits
    // at the same time: the index refuses it after the first row moved.
    GroupKey(kH, 3, 30, false, "Stored");
    Exec("CREATE UNIQUE INDEX OneRowPerTime ON FrameAnimationKey (FrameID, Type, Time)");
    KeyEdits edits(*scene, 10);
    EXPECT_THROW(edits.MoveCopy({kGroupRow, kOtherRow}, 1, 2, 1, false), com::Error);
    EXPECT_EQ(Live(kG), (Keys{{1, 1}, {2, 2}}));
    EXPECT_EQ(Live(kH), (Keys{{1, 1}, {2, 2}}));
    EXPECT_THROW(edits.Stretch({kGroupRow, kOtherRow}, 1, 2, 2.0f), com::Error);
    EXPECT_THROW(edits.AppendSequence({kGroupRow, kOtherRow}, "Stored", 0), com::Error);
    EXPECT_EQ(Live(kG), (Keys{{1, 1}, {2, 2}}));
    EXPECT_EQ(Live(kH), (Keys{{1, 1}, {2, 2}}));
    // The runtime animation follows the document again.
    EXPECT_EQ(scene->colAnimations().Item("2000")->rmaAnimation->Keys().size(), 2u);
}

TEST_F(TimelineTest, DeletionKeepsEachRowsFirstShownKeyWhenAllAreSelected) {
    struct Case {
        const char* what;
        std::vector<float> keys;
        int32_t first, last;
        bool kept;
        Keys after;
    } cases[] = {
        {"only key", {5}, 4, 6, true, {{5, 5}}},
        {"all shown keys", {2, 5, 8}, 0, 10, true, {{2, 2}}},
        {"after the first", {2, 5, 8}, 3, 10, false, {{2, 2}}},
        {"past the end not counted", {2, 5, 12}, 0, 10, true, {{2, 2}, {12, 12}}},
        {"fractional time inside", {2, 5.5f, 9}, 5, 6, false, {{2, 2}, {9, 9}}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20");
        GroupKeys(kG, c.keys);
        GroupKey(kG, 5, 50, false, "Stored");
        EXPECT_EQ(KeyEdits(*scene, 10).Delete({kGroupRow}, c.first, c.last), c.kept) << c.what;
        EXPECT_EQ(Live(kG), c.after) << c.what;
        EXPECT_EQ(Stored(kG, "Stored"), (Keys{{5, 50}})) << c.what;
    }
    // Several rows, one of them full: one answer for the message.
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID IN (20, 21)");
    GroupKeys(kG, {3});
    GroupKeys(kH, {1, 3});
    EXPECT_TRUE(KeyEdits(*scene, 10).Delete({kGroupRow, kOtherRow}, 2, 4));
    EXPECT_EQ(Live(kG), (Keys{{3, 3}}));
    EXPECT_EQ(Live(kH), (Keys{{1, 1}}));
}

TEST_F(TimelineTest, LayerKeysMoveAndAGoneLayerIsSkipped) {
    const int32_t layer = AnimatingLayer(40, {1, 2, 6});
    const int32_t row = layer * 100 + 11;
    KeyEdits edits(*scene, 10);
    edits.MoveCopy({row, 999911}, 1, 2, 4, false);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{5, 6}));
    edits.MoveCopy({row}, 5, 6, -5, true);
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 1, 5, 6}));
    EXPECT_FALSE(edits.Delete({row}, 1, 5));
    EXPECT_EQ(LayerTimes(layer), (std::vector<float>{0, 6}));
}

TEST_F(TimelineTest, SequencesStoreAndAppendUnderTheirExactName) {
    const std::string name = "O'Neil's \"walk\"  ";
    GroupKeys(kG, {2, 6, 10});
    KeyEdits edits(*scene, 40);
    // A light or camera row is passed over.
    edits.CreateSequence({kGroupRow, 180}, name, 0, 10);
    edits.CreateSequence({kGroupRow}, "walk", 6, 10);
    EXPECT_EQ(Stored(kG, name), (Keys{{2, 2}, {6, 6}, {10, 10}}));
    EXPECT_EQ(Stored(kG, "walk"), (Keys{{0, 6}, {4, 10}}));

    // Appending at S = 5 clears the live 5..15 and adds 7, 11, 15.
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20 AND SequenceName IS NULL");
    GroupKeys(kG, {0, 5, 7, 15, 16});
    edits.AppendSequence({kGroupRow, 180}, name, 5);
    EXPECT_EQ(Live(kG), (Keys{{0, 0}, {7, 2}, {11, 6}, {15, 10}, {16, 16}}));

    edits.RetitleSequence({kGroupRow}, name, "Walk");
    EXPECT_TRUE(Stored(kG, name).empty());
    EXPECT_EQ(Stored(kG, "Walk").size(), 3u);
    edits.DeleteSequence({kGroupRow}, "walk");
    EXPECT_TRUE(Stored(kG, "walk").empty());
    EXPECT_EQ(Stored(kG, "Walk").size(), 3u);
}

TEST(SequenceNameTest, NamesAreCheckedBeforeAnythingIsWritten) {
    EXPECT_EQ(CheckSequenceName("Walk  "), NameCheck::Accepted);
    EXPECT_EQ(CheckSequenceName(" Walk"), NameCheck::LeadingSpace);
    EXPECT_EQ(CheckSequenceName(""), NameCheck::Ignored);
    EXPECT_EQ(CheckSequenceName(std::string(255, 'a')), NameCheck::Accepted);
    EXPECT_EQ(CheckSequenceName(std::string(256, 'a')), NameCheck::Ignored);
    EXPECT_EQ(KindOfRow(2010), RowKind::Group);
    EXPECT_EQ(KindOfRow(711), RowKind::Layer);
    EXPECT_EQ(KindOfRow(364), RowKind::Light);
    EXPECT_EQ(KindOfRow(180), RowKind::Camera);
    EXPECT_EQ(KindOfRow(0), RowKind::None);
}

}  // namespace
}  // namespace timeline::testing
