#include <vector>

#include "ControlFixture.h"

namespace vireo::test {

SyntheticSource*& currentSource() {
    static SyntheticSource* s = nullptr;
    return s;
}

namespace {

struct Coded {
    int tff, rff, field;
};

class Fetch : public ControlTest {
protected:
    std::vector<Coded> fetchAll(int count, int mode) {
        std::vector<Coded> out;
        char text[VIREO_ERRTEXT_MAX] = {};
        frame_info info;
        for (int i = 0; i < count; ++i) {
            const int r = frame_fetch_next(text, mode, nullptr, info);
            if (r != 0) break;
            out.push_back({info.top_field_first, info.repeat_first_field, info.field_position});
        }
        return out;
    }
    std::vector<int> repeatedFields(const std::vector<Coded>& v) {
        std::vector<int> out;
        for (const Coded& c : v)
            if (c.rff) out.push_back(c.field);
        return out;
    }
};

// 24-frame film telecined 2:3: film frame k fills fields At Ab Bt Bb Bt Cb Ct Db Dt Db ...
uint8_t telecined(int n, int y) {
    static const int top[5] = {0, 1, 1, 2, 3}, bottom[5] = {0, 1, 2, 3, 3};
    const int film = 4 * (n / 5) + ((y & 1) ? bottom[n % 5] : top[n % 5]);
    return static_cast<uint8_t>(20 + 40 * (film % 5));
}

TEST_F(Fetch, TelecinedFilmCodesFourFramesForFiveWithTheCadenceFlags) {
    params->ve_i32_pulldown = 1;
    source.frames = 20;
    source.value = telecined;
    setUp();
    const std::vector<Coded> coded = fetchAll(4, kFetchDetect);
    ASSERT_EQ(coded.size(), 4u);
    const int want[4][3] = {{1, 0, 0}, {1, 1, 2}, {0, 0, 5}, {0, 1, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(coded[i].tff, want[i][0]) << i;
        EXPECT_EQ(coded[i].rff, want[i][1]) << i;
        EXPECT_EQ(coded[i].field, want[i][2]) << i;
    }
    // The next coded frame starts the next film cycle at source frame 5.
    EXPECT_EQ(core().setup.fetch.field_position, 10);
    // Where the cadence starts the core writes a kind-3 entry.
    const vireo_pulldown_entry* out = core().setup.pulldown_out;
    EXPECT_EQ(out[0].kind, 6);
    EXPECT_EQ(out[1].kind, 3);
    EXPECT_EQ(out[1].frame_key, source.key(1));
}

TEST_F(Fetch, StillSourceRepeatsOneFieldInEveryFive) {
    params->ve_i32_pulldown = 1;
    source.frames = 40;
    setUp();
    EXPECT_EQ(repeatedFields(fetchAll(12, kFetchDetect)), (std::vector<int>{0, 5, 10, 15, 20, 25}));
}

TEST_F(Fetch, PlainModeNeverMeasuresOrRepeats) {
    source.frames = 6;
    source.value = telecined;
    setUp();
    const std::vector<Coded> coded = fetchAll(10, kFetchPlain);
    ASSERT_EQ(coded.size(), 6u);  // the last frame is coded although the look-ahead ended
    for (const Coded& c : coded) EXPECT_TRUE(c.tff == 1 && c.rff == 0);
    EXPECT_EQ(fetched(3).measures[kTT], 0xFFFFFFFFu);
}

TEST_F(Fetch, ForcedCadenceAndStopFromThePulldownList) {
    params->ve_i32_pulldown = 1;
    source.frames = 60;
    // Every frame differs from the last: no cadence is ever detected.
    source.value = [](int n, int) { return static_cast<uint8_t>(16 + 37 * n % 200); };
    // Kind 3 forces a repeat at the entry's own field; kind 6 at frame 10 stops repeats.
    params->ve_pulldown_list[0] = {source.key(2), source.key(2), 0, 0, 3, 0};
    params->ve_pulldown_list[1] = {source.key(10), source.key(10), 0, 0, 6, 0};
    setUp();
    const std::vector<int> repeats = repeatedFields(fetchAll(30, kFetchDetect));
    EXPECT_EQ(repeats, (std::vector<int>{4, 9, 14, 19}));
}

TEST_F(Fetch, ReleaseGivesBackEachSourceFrameOnceBothFieldsAreCoded) {
    params->ve_i32_pulldown = 1;
    source.frames = 20;
    source.value = telecined;
    setUp();
    fetchAll(4, kFetchDetect);
    EXPECT_EQ(coded_frame_release(nullptr, 0), 0);
    EXPECT_EQ(source.released, 1);
    EXPECT_EQ(coded_frame_release(nullptr, 1), 0);  // B B plus the top of frame 2
    EXPECT_EQ(source.released, 2);
    EXPECT_EQ(coded_frame_release(nullptr, 2), 0);  // bottom of 2, top of 3
    EXPECT_EQ(source.released, 3);
    EXPECT_EQ(coded_frame_release(nullptr, 3), 0);  // bottom of 3 and both fields of 4
    EXPECT_EQ(source.released, 5);
}

TEST_F(Fetch, HostErrorStopsTheFetchWithItsText) {
    source.frames = 3;
    setUp();
    vireo_frame_source.get = [](char* text, void*, int n, uint8_t** frame, uint32_t* key,
                                int* flag) {
        if (n == 1) {
            std::strcpy(text, "tape jammed");
            return 5;
        }
        *frame = currentSource()->frame(n);
        *key = 1;
        *flag = 0;
        return 0;
    };
    char text[VIREO_ERRTEXT_MAX] = {};
    frame_info info;
    EXPECT_EQ(frame_fetch_next(text, kFetchPlain, nullptr, info), 5);
    EXPECT_STREQ(text, "tape jammed");
}

}  // namespace
}  // namespace vireo::test
