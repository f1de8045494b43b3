// The loaded layer: its tracks through key times, slots and marks.
#include "scene/clsState.h"

#include <gtest/gtest.h>

namespace {

using scene::clsState;
using scene::LayerValues;

// Calls Load once per entry, in the order given, on a single clsState. Only the time and the
// Singles differ between calls; the Longs and the sub-path flag are the same for each key, so a
// repeated time reaches Load as a second key for that time.
com::Ref<clsState> LoadedAt(std::vector<std::pair<float, std::vector<float>>> keys,
                            std::vector<int32_t> longs = {}, bool subPath = false) {
    auto state = com::New<clsState>();
    for (auto& [time, singles] : keys)
        state->Load(nullptr, 0, {}, 0, 0, time, singles, longs, "", "", 0, "", "", 1, subPath, 0,
                    {});
    return state;
}

TEST(LayerState, ValuesBetweenKeysFollowTheTrack) {
    auto state = LoadedAt({{0.0f, {0.0f}}, {10.0f, {10.0f}}});
    LayerValues v;
    state->GetDataAtTime(0.0f, v);
    EXPECT_EQ(v.DataSingles, std::vector<float>{0.0f});
    state->GetDataAtTime(10.0f, v);
    EXPECT_EQ(v.DataSingles, std::vector<float>{10.0f});
    // Halfway between the keys only the open range 0 to 10 is checked, not the exact value 5, so
    // the test does not fix the shape of the curve.
    state->GetDataAtTime(5.0f, v);
    ASSERT_EQ(v.DataSingles.size(), 1u);
    EXPECT_GT(v.DataSingles[0], 0.0f);
    EXPECT_LT(v.DataSingles[0], 10.0f);
}

TEST(LayerState, LongsAreExactAtTheirKeys) {
    // 16,777,217 has no Single of its own.
    auto state = com::New<clsState>();
    // 16,777,217 is 2 to the 24th plus 1. A Single would round it to 16,777,216, so a Long that
    // passed through one would come back changed and fail here.
    state->Load(nullptr, 0, {}, 0, 0, 0.0f, {}, {16777217, -5}, "", "", 0, "", "", 1, false, 0, {});
    state->Load(nullptr, 0, {}, 0, 0, 8.0f, {}, {16777219, 5}, "", "", 0, "", "", 1, false, 0, {});
    LayerValues v;
    state->GetDataAtTime(0.0f, v);
    EXPECT_EQ(v.DataLongs, (std::vector<int32_t>{16777217, -5}));
    state->GetDataAtTime(8.0f, v);
    EXPECT_EQ(v.DataLongs, (std::vector<int32_t>{16777219, 5}));
}

TEST(LayerState, SlotsRoundHalfToEven) {
    // Keys stay at their own times; the marks go to the slot.
    struct Case {
        // Half goes to the even neighbour: 2.5 gives slot 2 and 3.5 gives slot 4. Rounding half up
        // would put 2.5 in slot 3.
        float time;
        float markedSlot;
    } cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {2.4f, 2.0f}};
    for (const auto& c : cases) {
        auto state = LoadedAt({{c.time, {1.0f}}}, {}, true);
        EXPECT_TRUE(state->KeyFrameAt(c.markedSlot)) << c.time;
        // The count is asked for at the unrounded time and is 2 because the sub-path flag is set;
        // the mark above is found at the rounded one.
        EXPECT_EQ(state->KeysAt(0, 0, c.time), 2) << c.time;
    }
}

TEST(LayerState, SubPathKeysAreDoubledAndDeletedTogether) {
    auto state = LoadedAt({{3.0f, {1.0f}}}, {5}, true);
    EXPECT_TRUE(state->KeyFrameAt(3.0f));
    EXPECT_EQ(state->KeysAt(0, 0, 3.0f), 2);
    // The first argument picks the kind of track, 0 for Singles and 1 for Longs. Both kinds are
    // doubled, so a deletion has four keys to remove here.
    EXPECT_EQ(state->KeysAt(1, 0, 3.0f), 2);
    state->DeleteKeyAt(3.0f);
    EXPECT_FALSE(state->KeyFrameAt(3.0f));
    EXPECT_EQ(state->KeysAt(0, 0, 3.0f), 0);
    EXPECT_EQ(state->KeysAt(1, 0, 3.0f), 0);
}

TEST(LayerState, ReloadingASlotReplacesItsKey) {
    // Both loads use time 4. If the second were added beside the first, the count below would be 2
    // and the old value 1 could still be read.
    auto state = LoadedAt({{4.0f, {1.0f}}, {4.0f, {7.0f}}});
    EXPECT_EQ(state->KeysAt(0, 0, 4.0f), 1);
    LayerValues v;
    state->GetDataAtTime(4.0f, v);
    EXPECT_EQ(v.DataSingles, std::vector<float>{7.0f});
}

TEST(LayerState, LaterValuesGetTracksOfTheirOwn) {
    auto state = LoadedAt({{0.0f, {1, 2, 3}}, {1.0f, {1, 2, 3, 4, 5}}});
    // The second load brings five values to a layer that had three tracks, so two more tracks are
    // added.
    EXPECT_EQ(state->TrackCount(0), 5);
    LayerValues v;
    state->GetDataAtTime(1.0f, v);
    EXPECT_EQ(v.DataSingles, (std::vector<float>{1, 2, 3, 4, 5}));
    // A shorter list hands out only its own length.
    state->Load(nullptr, 0, {}, 0, 0, 2.0f, {9, 9}, {}, "", "", 0, "", "", 1, false, 0, {});
    // v still holds five values from the call before, so the result must be cut to two even though
    // the layer has five tracks.
    state->GetDataAtTime(2.0f, v);
    EXPECT_EQ(v.DataSingles, (std::vector<float>{9, 9}));
}

TEST(LayerState, UnloadedLayersAndOddTimesAnswerQuietly) {
    auto state = com::New<clsState>();
    EXPECT_FALSE(state->KeyFrameAt(0.0f));
    EXPECT_NO_THROW(state->DeleteKeyAt(3.0f));
    LayerValues v;
    // The lists start with content so that a list left alone can be told from one that was
    // cleared.
    v.DataSingles = {8.0f};
    v.EditCoordinateData = {6.0f};
    v.SelectionDataLongs = {1, 2};
    state->GetDataAtTime(0.0f, v);
    // Lists never given stay as passed; the selection is erased.
    EXPECT_EQ(v.DataSingles, std::vector<float>{8.0f});
    EXPECT_EQ(v.EditCoordinateData, std::vector<float>{6.0f});
    EXPECT_TRUE(v.SelectionDataLongs.empty());
    EXPECT_EQ(v.Texture, nullptr);

    auto loaded = LoadedAt({{1.0f, {1.0f}}});
    // These times lie below zero or past the only key. Rounding takes -0.6 to slot -1, so it must
    // not be treated as slot 0.
    for (float t : {-1.0f, -0.6f, 50.0f}) {
        EXPECT_FALSE(loaded->KeyFrameAt(t)) << t;
        EXPECT_NO_THROW(loaded->DeleteKeyAt(t)) << t;
    }
    // A load at a negative time adds no key, even with the sub-path flag that doubles keys at
    // other times.
    loaded->Load(nullptr, 0, {}, 0, 0, -2.0f, {5.0f}, {}, "", "", 0, "", "", 1, true, 0, {});
    EXPECT_EQ(loaded->KeysAt(0, 0, -2.0f), 0);
}

}  // namespace
