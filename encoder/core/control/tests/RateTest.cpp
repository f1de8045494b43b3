/*
 * Tests rate control at three points: planning a picture's quantiser, updating the coefficient
 * model, and checking a coded picture's size against the buffer limits. The Rate fixture decides
 * the picture types and starts rate control, and the tests then call one function and read the
 * state behind rate() and core(). Check goes further and writes one picture's limits straight into
 * that state, so that vireo_vbv_check can be tried on both sides of a limit. That check returns
 * the stuffing in bytes, -1 to code the picture again, or -2 to stop.
 */
#include <cmath>

#include "ControlFixture.h"
#include "vireo/control/dispatch.h"

namespace vireo::test {
namespace {

class Rate : public ControlTest {
protected:
    void plan(int mode) {
        params->ve_exec_mode = mode;
        params->ve_gop_b_count = 0;
        params->ve_gop_p_count = 5;
        params->ve_gop_length = 6;
        setUp();
        readyPictures(20);
        decide(14);
        vireo_rc_start();
    }
};

TEST_F(Rate, CbrBisectionReachesQminWhenNoQuantiserMeetsTheTarget) {
    params->ve_CBR_brate_avg_idx = 8000000 / 400;
    plan(VE_EXEC_MODE_CBR);
    // Empty coefficient tables: every picture costs only its overhead, far below the target.
    char text[VIREO_ERRTEXT_MAX] = {};
    const float q = vireo_rc_plan_picture(text, 0, 0, 0);
    // Sizes stay under the target at whatever quantiser is tried, so the search runs down to qmin.
    // The returned value is held within the limits of picture type 1 as well.
    EXPECT_NEAR(rate().Qw, rate().qmin, 0.001);
    EXPECT_GE(q, rate().qmin_t[1]);
    EXPECT_LE(q, rate().qmax_t[1]);
}

TEST_F(Rate, SequenceStartRestoresTheWorkersBandSplit) {
    params->ve_CBR_brate_avg_idx = 8000000 / 400;
    plan(VE_EXEC_MODE_CBR);
    vireo_loop_state& L = core().loop;
    ASSERT_EQ(L.plan[0].picture_type, 1);
    ASSERT_TRUE(L.plan[0].seq_start);
    // Starting from row_split_min makes a reset visible: the P picture must leave this value, and
    // picture 0, which starts a sequence, must replace it.
    L.row_split = L.row_split_min;
    L.coding_index = 1;  // a P picture leaves the split alone
    char text[VIREO_ERRTEXT_MAX] = {};
    ASSERT_GE(vireo_quantiser_step(0, text), 0.0) << text;
    EXPECT_EQ(L.row_split, L.row_split_min);
    L.coding_index = 0;
    ASSERT_GE(vireo_quantiser_step(0, text), 0.0) << text;
    EXPECT_EQ(L.row_split, 2 * core().setup.mb_rows);
}

TEST_F(Rate, OpvWindowInsideTheBandKeepsTheBaseQuantiser) {
    params->ve_OPV_q_factor = 60;  // 7.0
    params->ve_OPV_brate_min_idx = 0;
    params->ve_OPV_brate_max_idx = 15000000 / 400;
    plan(VE_EXEC_MODE_OPV);
    // With coefficients of 20 for all three types, the size predicted at 7.0 falls inside the
    // window of 0 to 15 Mbit/s, so the base quantiser needs no correction.
    for (int t = 1; t <= 3; ++t)
        for (int r = 0; r < 5; ++r) rate().defaults[t].k[r][0] = rate().defaults[t].k[r][1] = 20.0f;
    char text[VIREO_ERRTEXT_MAX] = {};
    const float q = vireo_rc_plan_picture(text, 0, 0, 0);
    EXPECT_FLOAT_EQ(rate().Qopv, 7.0f);
    // The picture's weight is divided out of the returned quantiser; multiplying by it gives back
    // 7.0.
    EXPECT_NEAR(q * rate().records[0].weight, 7.0, 0.01);
    EXPECT_EQ(core().params.ve_VBV_buffer_size_idx, 112);
}

TEST_F(Rate, ModelUpdateBlendsRecentAndReplacesStaleEntries) {
    plan(VE_EXEC_MODE_CBR);
    vireo_coef_table t{};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) t.k[r][c] = 50.0f, t.stamp[r][c] = 100;
    // The update below runs at field 104, so this entry is 104 fields old while the others are 4.
    t.stamp[1][0] = 0;  // stale: more than 10 fields back
    const double D = rate().overhead_t[1];
    // k = (bytes - D) x q / X = 10.
    vireo_rc_model_update(1, 0, 1000.0, D + 1000.0, 10.0, 104, t);
    // 50 stamped 4 fields back is blended first: k = 0.1 x 50 + 0.9 x 10 = 14.
    EXPECT_NEAR(t.k[0][0], 14.0, 1e-4);
    EXPECT_EQ(t.stamp[0][0], 104);
    EXPECT_NEAR(t.k[1][0], 14.0, 1e-4);  // stale: replaced outright
    EXPECT_EQ(t.stamp[1][0], 104);
    // A recent entry other than the measured one moves a quarter of the way to the blended value:
    // 37.5 + 3.5 = 41. It keeps stamp 100, so its age is still counted from the older update.
    EXPECT_NEAR(t.k[2][1], 0.75 * 50.0 + 0.25 * 14.0, 1e-4);
    EXPECT_EQ(t.stamp[2][1], 100);
}

// Puts picture 1, a P picture, in a GOP that ends at 6, with 100 to 40000 bytes allowed. The
// fields are written after plan because plan ends by starting rate control.
class Check : public Rate {
protected:
    void SetUp() override {
        Rate::SetUp();
        params->ve_CBR_brate_avg_idx = 8000000 / 400;
        plan(VE_EXEC_MODE_CBR);
        vireo_rate_control& R = rate();
        R.n = 1;
        R.gop_end = 6;
        R.upper = 40000.0f;
        R.lower = 100.0f;
        R.q_pic = 5.0f;
        R.predicted = 39000.0f;
        R.bytes_before = 100000;
        R.field_pos = 2;
        R.field_count = 2;
        picture(1).frame_key = VIREO_KEY(1, 2, 3, 4);
    }
};

TEST_F(Rate, GopAsLongAsTheLookAheadIsNotTheLastOne) {
    params->ve_CBR_brate_avg_idx = 8000000 / 400;
    plan(VE_EXEC_MODE_CBR);
    // The GOP ends exactly where the look-ahead ends, the edge at which it could be mistaken for
    // the end of the sequence.
    ASSERT_EQ(core().loop.look_ahead, 6);
    char text[VIREO_ERRTEXT_MAX] = {};
    vireo_rc_plan_picture(text, 0, 0, 0);
    EXPECT_EQ(rate().gop_end, 6);
    EXPECT_EQ(rate().last_gop, 0);  // the last GOP stuffs to the line, the others keep a margin
}

TEST_F(Rate, CoefficientFollowsWhatWasCodedBelowOne) {
    plan(VE_EXEC_MODE_CBR);
    vireo_coef_table t{};
    for (auto& row : t.stamp)
        for (int& st : row) st = -65536;
    // 0.24 bytes per unit of activity at quantiser 1, as predicted pictures measure.
    const double X = 100000, q = 4, bytes = rate().overhead_t[2] + 0.24 * X / q;
    // The picture has 0.24 x 100000 / 4 = 6000 bytes above its overhead, and the update inverts
    // that: 6000 x 4 / 100000 = 0.24. Stamps of -65536 make the entries stale, so the value is
    // taken without blending.
    vireo_rc_model_update(2, 0, X, bytes, q, 100, t);
    EXPECT_NEAR(t.k[0][1], 0.24, 1e-4);
    EXPECT_NEAR(t.k[4][0], 0.24, 1e-4);
}

TEST_F(Check, CbrPictureThatFitsExactlyPassesAndOneByteMoreStops) {
    char text[VIREO_ERRTEXT_MAX] = {};
    const vireo_coding_entry e = core().loop.plan[1];
    // The limit itself still fits. At attempt 3 a CBR overflow gives -2, where attempt 0 would
    // give -1.
    EXPECT_GE(vireo_vbv_check(text, 3, e, picture(1), 5.0f, 40000), 0);
    EXPECT_EQ(vireo_vbv_check(text, 3, e, picture(1), 5.0f, 40001), -2);
    const double fp = rate().half_over_bpf;
    char want[512];
    std::snprintf(want, sizeof want,
                  "CBR VBV ovf frame# 1 (01:02:03:04) P 40001(%.1f) max 40000.00(%.1f) rel 1.00 "
                  "1.00 qsv 5.00->5.00",
                  40001 * fp, 40000 * fp);
    EXPECT_STREQ(text, want);
}

TEST_F(Check, CbrOverflowBeforeTheLimitAsksForARecodeWithAHigherScale) {
    char text[VIREO_ERRTEXT_MAX] = {};
    const vireo_coding_entry e = core().loop.plan[1];
    EXPECT_EQ(vireo_vbv_check(text, 0, e, picture(1), 5.0f, 40001), -1);
    EXPECT_GT(rate().s, 1.0f);
    EXPECT_FLOAT_EQ(rate().o, 0.1f);
}

// A first attempt that leaves the rest of its GOP less than their smallest sizes is coded again
// coarser by about what it overshot, not at the type's largest quantiser.
TEST_F(Check, CbrGopOverrunIsRecodedCoarserNotAtTheLargestQuantiser) {
    vireo_rate_control& R = rate();
    // Raising the picture's own limit to 100000 leaves the GOP as the limit that 60000 bytes
    // breaks. Its room is the bytes of 8 fields, less those already spent and the size m for each
    // of the 4 pictures still to come.
    R.upper = 100000.0f;
    R.fields_at_gop_end = 8;
    const int rest = R.gop_end - R.n - 1;
    const double room = R.fields_at_gop_end * R.bpf - R.bytes_before - rest * double(R.m);
    const int32_t b = 60000;
    ASSERT_LT(room, b);
    char text[VIREO_ERRTEXT_MAX] = {};
    EXPECT_EQ(vireo_vbv_check(text, 0, core().loop.plan[1], picture(1), 5.0f, b), -1);
    EXPECT_GE(R.s, 1.2f);
    EXPECT_LT(R.s * 5.0f * 1.0125f + R.o, 5.0f * 3.0f);  // far below 62 or 112
}

TEST_F(Check, CbrStuffingAtTheGopEndComesInWholeWords) {
    core().params.ve_vbv_option = 1;
    vireo_rate_control& R = rate();
    R.n = 5;  // last picture of the GOP
    R.last_gop = 1;
    R.field_pos = 10;
    R.field_count = 2;
    R.bytes_before = 0;
    // The picture ends at field 10 + 2 = 12, so the gap to fill is 12 fields of bytes less the
    // 1000 coded. The result is that gap rounded up to a multiple of 4.
    const double ex = 12 * R.bpf - 1000;
    char text[VIREO_ERRTEXT_MAX] = {};
    const int st = vireo_vbv_check(text, 1, core().loop.plan[5], picture(5), 5.0f, 1000);
    ASSERT_GE(st, 0) << text;
    EXPECT_EQ(st % 4, 0);
    EXPECT_GE(st, std::nearbyint(ex));
    EXPECT_LT(st, std::nearbyint(ex) + 4);
}

}  // namespace
}  // namespace vireo::test

namespace vireo::test {
namespace {

TEST_F(Check, MultipassChecksStuffToTheLowerLimitRetryAndFinallyStop) {
    struct Case {
        int mode;
        const char* tag;
    } cases[] = {{VE_EXEC_MODE_MULTIPASS_VBR, "VBR"}, {VE_EXEC_MODE_MULTIPASS_CBR, "MPC"}};
    for (const Case& c : cases) {
        // The mode is changed in the core's parameters because the set-up has already run in CBR
        // mode.
        core().params.ve_exec_mode = c.mode;
        vireo_rate_control& R = rate();
        R.correction = 1.0;
        R.mp_gop_length = 12, R.mp_gop_position = 3;  // not the GOP's last picture
        R.lower = 1001.0f, R.upper = 40000.0f;
        R.fullness = R.vbv_bytes = 100000;
        char text[VIREO_ERRTEXT_MAX] = {};
        const vireo_coding_entry e = core().loop.plan[1];
        // 900 bytes are 101 short of the lower limit, and whole words of 4 raise that to 104.
        EXPECT_EQ(vireo_vbv_check(text, 0, e, picture(1), 5.0f, 900), 104) << c.tag;  // to 1004
        EXPECT_EQ(vireo_vbv_check(text, 4, e, picture(1), 5.0f, 40001), -1) << c.tag;
        EXPECT_GT(R.correction, 1.0) << c.tag;
        // Multipass modes still recode at attempt 4 and stop at 5, later than CBR, which stops at
        // 3.
        EXPECT_EQ(vireo_vbv_check(text, 5, e, picture(1), 5.0f, 40001), -2) << c.tag;
        EXPECT_EQ(
            std::string(text).rfind(
                std::string(c.tag) + " VBV ovf frame# 1 (01:02:03:04) P 40001 max 40000.00 pln", 0),
            0u)
            << text;
    }
}

}  // namespace
}  // namespace vireo::test
