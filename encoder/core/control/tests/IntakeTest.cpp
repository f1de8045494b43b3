/*
 * Runs the intake on synthetic frames and checks the picture records it fills: which source frames
 * are coded, which fields count as unchanged and which GOP time code they get. The fixture tests
 * set up a source, call setUp() and then pull frames, mostly through run(), until the loop state
 * reports the end. The closing tests call the time code step and the macroblock weight directly,
 * without the fixture.
 */
#include "ControlFixture.h"
#include "vireo/control/control.h"
#include "vireo/steps.h"

#include <cmath>

namespace vireo::test {
namespace {

class Intake : public ControlTest {
protected:
    // Runs the intake until the source has ended and `extra` empty pictures followed.
    int run(int extra = 2) {
        char text[VIREO_ERRTEXT_MAX] = {};
        int guard = 0;
        // The guard ends the loop after 1000 calls should the end never come; run() can still
        // return 0 then, so the caller's expectations must catch it.
        while (!core().loop.end_of_source.load() && guard++ < 1000)
            if (vireo_intake(-1, text) < 0) return -1;
        for (int i = 0; i < extra; ++i)
            if (vireo_intake(-1, text) < 0) return -1;
        return 0;
    }
};

TEST_F(Intake, RangeKeysChooseTheCodedPictures) {
    source.frames = 12;
    source.key = [](int n) { return VIREO_KEY(1, 0, 0, n + 1); };
    params->ve_range_start_valid = 1;
    params->ve_range_start_tc = VIREO_KEY(1, 0, 0, 4);  // frame 3
    params->ve_range_end_valid = 1;
    params->ve_range_end_tc = VIREO_KEY(1, 0, 0, 8);  // frame 7 ends the range
    setUp();
    ASSERT_EQ(run(), 0);
    const vireo_loop_state& L = core().loop;
    EXPECT_EQ(L.first_frame, 3);
    EXPECT_EQ(L.frame_total.load(), 4);
    EXPECT_EQ(picture(0).frame_key, source.key(3));
    EXPECT_EQ(picture(3).frame_key, source.key(6));
    // The skipped frames and the end frame went back at once.
    EXPECT_EQ(source.released, 4);
    // Pictures after the end are black placeholders.
    EXPECT_EQ(picture(4).frame_key, 0u);
    EXPECT_EQ(picture(4).top_unchanged, 0);
}

TEST_F(Intake, KeyZeroNeverEndsTheRange) {
    source.frames = 5;
    source.key = [](int) { return 0u; };
    params->ve_range_end_valid = 1;
    params->ve_range_end_tc = VIREO_KEY(0, 0, 0, 1);
    setUp();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(core().loop.frame_total.load(), 5);
}

TEST_F(Intake, SourceEndingBeforeTheRangeGivesNoPictures) {
    source.frames = 5;
    source.key = [](int n) { return VIREO_KEY(1, 0, 0, n + 1); };
    params->ve_range_start_valid = 1;
    params->ve_range_start_tc = VIREO_KEY(1, 0, 0, 20);
    setUp();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(core().loop.frame_total.load(), 0);
    // Keys 1 to 5 stay below 20, so the start is never found and the first frame ends up one past
    // the last.
    EXPECT_EQ(core().loop.first_frame, 5);
    EXPECT_EQ(source.released, 5);
}

TEST_F(Intake, StaticSourceHasUnchangedFieldsAfterTheFirstPicture) {
    source.frames = 4;
    // A uniform brightness change alone is no change.
    source.value = [](int n, int y) { return static_cast<uint8_t>(60 + 10 * n + (y / 2) % 7); };
    setUp();
    ASSERT_EQ(run(0), 0);
    EXPECT_EQ(picture(0).top_unchanged, 0);
    EXPECT_EQ(picture(1).top_unchanged, 1);
    EXPECT_EQ(picture(1).bottom_unchanged, 1);
    EXPECT_EQ(picture(2).gop_time_code, VIREO_KEY(0, 0, 0, 2) + core().params.ve_gop_tc_start);
}

TEST_F(Intake, NoisyLineMarksItsFieldChanged) {
    source.frames = 3;
    // Frame 1 carries noise of deviation 20 on one top-field line (frame row 100).
    source.value = [](int, int) { return uint8_t(100); };
    setUp();
    // Replaces the hook from SetUp(); TearDown() puts the host's source back.
    vireo_frame_source.get = [](char*, void*, int n, uint8_t** frame, uint32_t* key, int* flag) {
        SyntheticSource& s = *currentSource();
        if (n >= s.frames) return 1;
        *frame = s.frame(n);
        // Alternating 120 and 80 keep the mean at 100, so only the variation can give the change
        // away. Row 100 is even and thus in the top field; the bottom field must stay unchanged.
        if (n == 1)
            for (int x = 0; x < s.width; ++x)
                (*frame)[100 * 2 * s.width + 2 * x] = x % 2 ? 80 : 120;
        *key = 1;
        *flag = 0;
        return 0;
    };
    char text[VIREO_ERRTEXT_MAX] = {};
    ASSERT_EQ(vireo_intake(-1, text), 0);
    ASSERT_EQ(vireo_intake(-1, text), 0);
    EXPECT_EQ(picture(1).top_unchanged, 0);
    EXPECT_EQ(picture(1).bottom_unchanged, 1);
}

TEST(GopTimecode, DropFrameSkipsTwoFramesExceptEveryTenthMinute) {
    vireo_params p;
    vireo_params_default(&p);
    p.ve_frame_rate_idx = 4;
    p.ve_drop_frame = 1;
    // After 0:00:59:29 the count skips frames 0 and 1, but not on entering minute 10, nor minute 0
    // after midnight.
    struct Case {
        uint32_t from, to;
    } cases[] = {
        {VIREO_KEY(0, 0, 59, 29), VIREO_KEY(0, 1, 0, 2)},
        {VIREO_KEY(0, 9, 59, 29), VIREO_KEY(0, 10, 0, 0)},
        {VIREO_KEY(0, 0, 0, 5), VIREO_KEY(0, 0, 0, 6)},
        {VIREO_KEY(23, 59, 59, 29), VIREO_KEY(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        p.ve_gop_tc_start = c.from;
        encoding_setup(p);
        // The step is counted in fields, so 2 move the time code by one frame.
        gop_timecode_advance(2);
        EXPECT_EQ(core().setup.fetch.gop_time_code, c.to) << std::hex << c.from;
    }
}

TEST(MacroblockWeight, FlatBlockAndFullStrength) {
    // With no activity the power is 1 and ln(1002) = 6.91 remains. Strength 200 makes the exponent
    // 200 * 0.005 = 1, which reduces the formula to activity plus logarithm, here 56.91.
    EXPECT_NEAR(mb_act_factor(1000, 0, 100), std::log(1002.0), 1e-4);
    EXPECT_NEAR(mb_act_factor(1000, 50, 200), 50 + std::log(1002.0), 1e-3);
}

// The factor is exactly the formula's float, for the characters with a cheaper form (25 is the
// default) and one without, across the luminance sums and activities a macroblock can have.
TEST(MacroblockWeight, MatchesTheFormulaExactly) {
    // The exponents are 0.125, 0.25 and 0.5, which repeated square roots can reach, and 0.65,
    // which they cannot.
    for (const float character : {25.0f, 50.0f, 100.0f, 130.0f}) {
        int wrong = 0;
        for (int a = 0; a <= 65535; a += a < 512 ? 1 : 61)
            for (int b = 0; b <= 4080; b += b < 1024 ? 1 : 7) {
                // Adding 2 keeps the logarithm at ln 2 or more, so b / l never divides by zero.
                const double l = std::log(a + 2.0);
                const float want = static_cast<float>(l * std::pow(b / l + 1.0, character * 0.005));
                // Mismatches are all counted, but only the first five per character are printed.
                if (mb_act_factor(a, b, character) != want && ++wrong <= 5)
                    ADD_FAILURE() << "character " << character << ", luminance sum " << a
                                  << ", activity " << b;
            }
        EXPECT_EQ(wrong, 0) << "character " << character;
    }
}

}  // namespace
}  // namespace vireo::test
