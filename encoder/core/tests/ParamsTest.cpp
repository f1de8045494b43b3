/*
 * Checks the parameter block in three stages: the values vireo_params_default writes, the
 * corrections applyRules makes, and the blocks validateParams refuses. Apart from the frame-rate
 * lookups, the tests start from defaults(), change a few fields and run one stage. applyRules
 * edits the block in place and gives its reasons in the log, which LogCapture collects;
 * validateParams returns 0 or -1 and puts its reason in the caller's text. Validation of MPEG
 * audio also depends on the sampling rate of the shared test host, so the tests that need it reset
 * that host.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "vireo/params.h"
#include "vireo/testing/test_host.h"
#include "vireo/vireo.h"

using namespace vireo;
using vireo::test::LogCapture;

namespace {

// Returns a fresh block for each call, so a test may change its own freely. The fill byte is not
// zero, so a field the default forgets shows up as a wrong value instead of passing as 0.
std::unique_ptr<vireo_params> defaults() {
    auto p = std::make_unique<vireo_params>();
    std::memset(p.get(), 0x5a, sizeof *p);  // every byte the default leaves must be written
    vireo_params_default(p.get());
    return p;
}

}  // namespace

// The expected values belong together: 15000 units of 400 bit/s are 6,000,000 bit/s, and 4 P with
// 2 B pictures between anchors give (4 + 1) * (2 + 1) = 15, the GOP length. A changed default has
// to be changed here too.
TEST(ParamsDefault, DescribesA720x480Mpeg2ConstantRateStream) {
    auto p = defaults();
    struct Field {
        const char* name;
        // 64 bits hold both the signed fields and the unsigned time code keys without a change of
        // value, so one table serves for all of them.
        int64_t value, expected;
    } fields[] = {
        {"ve_range_start_valid", p->ve_range_start_valid, 0},
        {"ve_range_start_tc", p->ve_range_start_tc, VIREO_KEY(1, 0, 0, 0)},
        {"ve_range_end_tc", p->ve_range_end_tc, VIREO_KEY(1, 0, 0, 0)},
        {"ve_gop_tc_start", p->ve_gop_tc_start, VIREO_KEY(1, 0, 0, 0)},
        {"xe_exec_mode", p->xe_exec_mode, 0},
        {"xe_scr_offset", p->xe_scr_offset, 0},
        {"xe_packet_size", p->xe_packet_size, 2048},
        {"xe_packets_per_pack", p->xe_packets_per_pack, 1},
        {"ve_w", p->ve_w, 720},
        {"ve_h", p->ve_h, 480},
        {"ve_offset_line", p->ve_offset_line, 1},
        {"ve_exec_mode", p->ve_exec_mode, VE_EXEC_MODE_CBR},
        {"ve_CBR_brate_avg_idx", p->ve_CBR_brate_avg_idx, 15000},
        {"ve_OPV_brate_min_idx", p->ve_OPV_brate_min_idx, 5000},
        {"ve_OPV_brate_max_idx", p->ve_OPV_brate_max_idx, 22500},
        {"ve_OPV_q_factor", p->ve_OPV_q_factor, 60},
        {"ve_VBR_brate_avg_idx", p->ve_VBR_brate_avg_idx, 15000},
        {"ve_VBR_exponent_pct", p->ve_VBR_exponent_pct, 30},
        {"ve_gop_p_count", p->ve_gop_p_count, 4},
        {"ve_gop_b_count", p->ve_gop_b_count, 2},
        {"ve_gop_length", p->ve_gop_length, 15},
        {"ve_seq_header_interval", p->ve_seq_header_interval, 1},
        {"ve_VBV_buffer_size_idx", p->ve_VBV_buffer_size_idx, 112},
        {"ve_seq_end_code", p->ve_seq_end_code, 1},
        {"ve_aspect_ratio", p->ve_aspect_ratio, 2},
        {"ve_DVD", p->ve_DVD, 1},
        {"ve_q_scale_type", p->ve_q_scale_type, 1},
        {"ve_adjust_q_matrix", p->ve_adjust_q_matrix, 1},
        {"ve_closed_gop", p->ve_closed_gop, 0},
        {"ve_frame_rate_idx", p->ve_frame_rate_idx, 4},
        {"ve_mpeg1", p->ve_mpeg1, 0},
        {"ve_mpeg1_cpf", p->ve_mpeg1_cpf, 1},
        {"ve_video_format", p->ve_video_format, 2},
        {"ve_colour_primaries", p->ve_colour_primaries, 6},
        {"ve_display_h_size", p->ve_display_h_size, 720},
        {"ve_display_v_size", p->ve_display_v_size, 480},
        {"ae_exec_mode", p->ae_exec_mode, 2},
        {"ae_mpg_mode", p->ae_mpg_mode, 2},
        {"ae_mpg_brate", p->ae_mpg_brate, 224},
        {"ae_mpg_crc", p->ae_mpg_crc, 1},
        {"q_char_f", p->ve_zone.q_char_f, 25},
        {"alternate_scan", p->ve_zone.alternate_scan, 1},
        {"h_filter_idx", p->ve_zone.h_filter_idx, 8},
        {"h_filter_param", p->ve_zone.h_filter_param, 100},
        {"h_filter2_idx", p->ve_zone.h_filter2_idx, 6},
        {"h_filter2_param", p->ve_zone.h_filter2_param, 25},
        {"v_filter_val", p->ve_zone.v_filter_val, 4},
        {"dither_max", p->ve_zone.dither_max, 8},
        {"intra_dc_prec2_below", p->ve_zone.intra_dc_prec2_below, 113},
        {"intra_dc_prec1_below", p->ve_zone.intra_dc_prec1_below, 113},
        {"zone_start_tc", p->ve_zone.zone_start_tc, 0},
        {"ve_vinfo_enable", p->ve_vinfo_enable, 0},
        {"ve_video_enable", p->ve_video_enable, 1},
        {"ae_audio_enable", p->ae_audio_enable, 0},
        {"ve_coder_option", p->ve_coder_option, 0},
    };
    for (const Field& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(p->ve_intra_matrix[0], 8);
    EXPECT_EQ(p->ve_intra_matrix[7], 34);
    EXPECT_EQ(p->ve_intra_matrix[63], 83);
    EXPECT_EQ(0, std::memcmp(p->ve_nonintra_matrix, kDefaultNonIntraMatrix, 64));
    EXPECT_EQ(p->ve_nonintra_matrix[63], 33);
    // The last entries of the three lists are read because defaults() filled them with 0x5a: a
    // zero key there shows that clearing reached the end of each array.
    EXPECT_EQ(p->ve_zones[127].zone_start_tc, 0u);
    EXPECT_EQ(p->ve_marks[511].key, 0u);
    EXPECT_EQ(p->ve_pulldown_list[8191].frame_key, 0u);
    EXPECT_EQ(p->ve_vinfo_path[0], '\0');
    // The name pointer refers to text inside the same block. A bytewise copy of a block therefore
    // still points into the original, which must outlive it or have the pointer set anew.
    EXPECT_EQ(p->ve_vinfo_source_name, p->ve_vinfo_source_text);
}

// Valid indices run from 1 to 8. Outside them frameRate gives -1 and frameRateName, at 9,
// "reserved", so callers must not divide by the result unchecked. Time codes count whole frames:
// index 4 is 29.97 Hz but counts 30.
TEST(ParamsDefault, FrameRatesByIndexIncludeSixty) {
    EXPECT_FLOAT_EQ(vireo_frame_rates[4], 29.97003f);
    EXPECT_FLOAT_EQ(vireo_frame_rates[7], 59.94006f);
    EXPECT_FLOAT_EQ(vireo_frame_rates[8], 60.0f);
    EXPECT_EQ(timeCodeFramesPerSecond(8), 60);
    EXPECT_EQ(timeCodeFramesPerSecond(4), 30);
    EXPECT_STREQ(frameRateName(8), "60.0");
    EXPECT_STREQ(frameRateName(9), "reserved");
    EXPECT_EQ(frameRate(0), -1.0);
    EXPECT_EQ(frameRate(9), -1.0);
}

// Gives each test its own default block and a capture. The members are built in this order, so the
// log starts after the defaults are written and holds what applyRules says.
class Rules : public ::testing::Test {
protected:
    std::unique_ptr<vireo_params> p = defaults();
    LogCapture log;
};

TEST_F(Rules, DefaultBlockIsUnchangedAndSilent) {
    auto before = defaults();
    // Each block's name pointer refers to its own text, so two equal blocks differ in that
    // pointer. Taking it over lets the bytewise comparison below cover the whole block.
    before->ve_vinfo_source_name = p->ve_vinfo_source_name;
    applyRules(*p);
    EXPECT_EQ(0, std::memcmp(before.get(), p.get(), sizeof *p));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Rules, VideoCdInItsFormatGetsVideoCdSettings) {
    p->xe_exec_mode = XE_EXEC_MODE_VCD;
    // The format decides whether the Video CD settings apply: 352x240 at rate index 1 is accepted,
    // while the default 720x480 falls back in the next test.
    p->ve_w = 352, p->ve_h = 240, p->ve_frame_rate_idx = 1;
    applyRules(*p);
    EXPECT_EQ(p->xe_exec_mode, XE_EXEC_MODE_VCD);
    EXPECT_EQ(p->ae_exec_mode, 0);
    EXPECT_EQ(p->ae_mpg_mode, AE_MPG_MODE_STEREO);
    EXPECT_EQ(p->ae_mpg_brate, 224);
    EXPECT_EQ(p->ae_mpg_crc, 0);
    EXPECT_EQ(p->ve_mpeg1, 1);
    // 1150000 / 400 = 2875; the default was 15000, so the rule has really written the field.
    EXPECT_EQ(p->ve_CBR_brate_avg_idx, 2875);
    EXPECT_TRUE(
        log.contains("Vireo:ae_exec_mode will be set to AE_EXEC_MODE_MPG. reason: xe_exec_mode == "
                     "XE_EXEC_MODE_VCD\n"));
    EXPECT_TRUE(
        log.contains("Vireo:ve_CBR_brate_avg_idx will be set to 1150000 / 400. reason: "
                     "xe_exec_mode == XE_EXEC_MODE_VCD\n"));
    // ae_mpg_brate was already 224: a forcing rule logs only a change.
    EXPECT_FALSE(log.contains("ae_mpg_brate will be set"));
}

TEST_F(Rules, VideoCdInAnotherFormatFallsBackToAnMpeg1SystemStream) {
    p->xe_exec_mode = XE_EXEC_MODE_VCD;
    // 192 differs from both the default and the Video CD rate of 224, so finding it afterwards
    // shows that the fallback leaves the audio rate alone. The video rate likewise stays at 15000
    // instead of 2875.
    p->ae_mpg_brate = 192;
    applyRules(*p);
    EXPECT_EQ(p->xe_exec_mode, XE_EXEC_MODE_MPEG1_SYSTEM);
    EXPECT_EQ(p->ve_mpeg1, 1);
    EXPECT_EQ(p->ae_mpg_brate, 192);
    EXPECT_EQ(p->ve_CBR_brate_avg_idx, 15000);
    EXPECT_TRUE(log.contains(
        "Vireo:xe_exec_mode will be set to XE_EXEC_MODE_MPEG1_SYSTEM.\n reason: 720x480 / 29.97 "
        "Hz Video format is not allowed in VCD.\n"));
    // Then the MPEG-1 rules and the constrained parameters: width passes, 1350 macroblocks fail.
    EXPECT_TRUE(log.contains("ve_exec_mode will be set to VE_EXEC_MODE_CBR. reason: ve_mpeg1\n") ==
                false);  // already CBR
    EXPECT_TRUE(log.contains("Vireo:ve_q_scale_type will be set to 0. reason: ve_mpeg1\n"));
    EXPECT_TRUE(log.contains("Vireo:ve_DVD will be set to 0. reason: ve_mpeg1\n"));
    EXPECT_TRUE(log.contains("Vireo:ve_adjust_q_matrix be set to 0. reason: ve_mpeg1\n"));
    EXPECT_FALSE(log.contains("ve_w[=720] > 768"));
    // In whole macroblocks, (720 + 15) / 16 = 45 and (480 + 15) / 16 = 30, and 45 * 30 = 1350.
    EXPECT_TRUE(
        log.contains("(((ve_w[=720] + 15) / 16) * ((ve_h[=480] + 15) / 16))[=1350] > 396\n"));
    EXPECT_EQ(p->ve_mpeg1_cpf, 0);
    EXPECT_EQ(p->ve_q_scale_type, 0);
}

TEST_F(Rules, SuperVideoCdFallsBackToAProgramStreamKeepingItsAudio) {
    p->xe_exec_mode = XE_EXEC_MODE_SVCD;
    // 480x576 is asked for at index 4, 29.97 Hz, a pairing the rule rejects; 480x480 at that same
    // rate is accepted in the next test.
    p->ve_w = 480, p->ve_h = 576, p->ve_frame_rate_idx = 4;
    // Both audio values are ones the Super Video CD settings would overwrite, so their survival
    // shows that the fallback happens before those settings are applied.
    p->ae_exec_mode = 2, p->ae_mpg_crc = 0;
    applyRules(*p);
    EXPECT_EQ(p->xe_exec_mode, XE_EXEC_MODE_PS);
    EXPECT_EQ(p->ae_exec_mode, 2);
    EXPECT_EQ(p->ae_mpg_crc, 0);
    EXPECT_TRUE(
        log.contains("Vireo:xe_exec_mode will be set to XE_EXEC_MODE_PS.\n reason: "
                     "480x576 / 29.97 Hz Video format is not allowed in SVCD.\n"));
}

TEST_F(Rules, SuperVideoCdInItsFormatGetsItsSettings) {
    p->xe_exec_mode = XE_EXEC_MODE_SVCD;
    p->ve_w = 480, p->ve_h = 480;
    // Starts at 0 because the default is already 1: the check below then proves that the rule
    // writes it. Video CD forces the same field the other way, to 0.
    p->ae_mpg_crc = 0;
    applyRules(*p);
    EXPECT_EQ(p->xe_exec_mode, XE_EXEC_MODE_SVCD);
    EXPECT_EQ(p->ae_exec_mode, AE_EXEC_MODE_MPG);
    EXPECT_EQ(p->ae_mpg_crc, 1);
    EXPECT_EQ(p->ve_DVD, 0);
    EXPECT_TRUE(
        log.contains("Vireo:ve_DVD will be set to 0. reason: xe_exec_mode == XE_EXEC_MODE_SVCD\n"));
}

TEST_F(Rules, Mpeg1DropsMpeg2OnlyFeatures) {
    p->ve_mpeg1 = 1;
    // The default mode is CBR, which would leave the rule nothing to change or log, so the test
    // starts from another mode.
    p->ve_exec_mode = VE_EXEC_MODE_OPV;
    p->ve_i32_pulldown = 1;
    applyRules(*p);
    EXPECT_EQ(p->ve_exec_mode, VE_EXEC_MODE_CBR);
    EXPECT_EQ(p->ve_i32_pulldown, 0);
    EXPECT_EQ(p->ve_adjust_q_matrix, 0);
    EXPECT_TRUE(
        log.contains("Vireo:ve_exec_mode will be set to VE_EXEC_MODE_CBR. reason: ve_mpeg1\n"));
    EXPECT_TRUE(log.contains("Vireo:ve_i32_pulldown will be set to 0. reason: ve_mpeg1\n"));
}

// An anchor period is B + 1 pictures. Where B pictures are used, the resulting length is (P + 1) *
// (B + 1): lengths 20 and 14 with 4 P and 2 B both become 5 * 3 = 15. Pulldown together with DVD
// shortens the GOP, 15 to 4 * 3 = 12, and without DVD it stays 15. With 12 B pictures a single
// period is already 13, so P drops to 0 and the length remains 13.
TEST(RulesGop, RoundsToWholeAnchorPeriods) {
    struct Case {
        int p, b, length, pulldown, dvd;
        int wantP, wantLength;
    } cases[] = {
        {4, 2, 15, 1, 1, 3, 12}, {4, 2, 15, 0, 1, 4, 15}, {4, 2, 20, 0, 1, 4, 15},
        {4, 2, 14, 0, 1, 4, 15}, {4, 5, 15, 1, 1, 1, 12}, {4, 12, 15, 1, 1, 0, 13},
        {4, 2, 15, 1, 0, 4, 15}, {0, 0, 7, 0, 0, 0, 7},
    };
    // The names in the failure text are the case's inputs, P, B and length; pulldown and DVD are
    // not printed, so cases that differ in those alone look the same there.
    for (const Case& c : cases) {
        auto p = defaults();
        p->ve_gop_p_count = c.p, p->ve_gop_b_count = c.b, p->ve_gop_length = c.length;
        p->ve_i32_pulldown = c.pulldown, p->ve_DVD = c.dvd;
        applyRules(*p);
        EXPECT_EQ(p->ve_gop_p_count, c.wantP) << c.p << " " << c.b << " " << c.length;
        EXPECT_EQ(p->ve_gop_length, c.wantLength) << c.p << " " << c.b << " " << c.length;
    }
}

// For MPEG-1 the size grows with the macroblock count: 396 give 23 and 1620 give 96. Small
// pictures share a lower bound, as 330 and 99 macroblocks both give 20. MPEG-2 gets 112 whatever
// the picture.
TEST(RulesVbv, SizeFollowsMpeg1PictureArea) {
    struct Case {
        int mpeg1, w, h, want;
    } cases[] = {{0, 720, 480, 112}, {1, 352, 288, 23}, {1, 352, 240, 20},
                 {1, 720, 576, 96},  {1, 176, 144, 20}, {1, 768, 640, 112}};
    for (const Case& c : cases) {
        auto p = defaults();
        p->ve_mpeg1 = c.mpeg1, p->ve_w = c.w, p->ve_h = c.h;
        // No case expects 7, so a pass shows that the rule replaces the caller's value, for MPEG-2
        // as well.
        p->ve_VBV_buffer_size_idx = 7;
        applyRules(*p);
        EXPECT_EQ(p->ve_VBV_buffer_size_idx, c.want) << c.w << "x" << c.h;
    }
}

// Each row with a reason breaks the limit it names, and may break others: 480x480 also has 30 * 30
// = 900 macroblocks, above 396. The test therefore looks for its reason anywhere in the log. The
// size in bits is the index times 16384, so 20 is the largest that fits 327680. The rate 4641 is
// one unit too high, since 1856000 / 400 = 4640.
TEST(RulesCpf, ConstrainedParameterChecks) {
    struct Case {
        int w, h, rate, brate;
        const char* reason;  // null: the flag stays
    } cases[] = {
        // 396 macroblocks at exactly 9900 a second pass; its VBV size of 23 does not.
        {352, 288, 3, 2875, "reason: ve_VBV_buffer_size_idx[=23] 376832 bit > 327680\n"},
        {352, 240, 4, 2875, nullptr},
        {784, 240, 4, 2875, "reason: ve_w[=784] > 768\n"},
        {352, 592, 3, 2875, "reason: ve_h[=592] > 576\n"},
        {352, 288, 4, 2875, "> 9900.0\n"},
        {176, 144, 6, 2875, "reason: frame_rate[=50.000000] > 30.0\n"},
        {352, 240, 4, 4641, "reason: ve_CBR_brate_avg_idx[=4641] > 1856000/400\n"},
        {480, 480, 4, 2875, "reason: ve_VBV_buffer_size_idx[=53] 868352 bit > 327680\n"},
    };
    for (const Case& c : cases) {
        auto p = defaults();
        p->ve_mpeg1 = 1, p->ve_w = c.w, p->ve_h = c.h, p->ve_frame_rate_idx = c.rate;
        p->ve_CBR_brate_avg_idx = c.brate;
        // Made anew for each case, so a reason logged for an earlier row cannot satisfy this one.
        LogCapture log;
        applyRules(*p);
        if (c.reason == nullptr) {
            EXPECT_EQ(p->ve_mpeg1_cpf, 1) << c.w << "x" << c.h << " " << log.all();
        } else {
            EXPECT_EQ(p->ve_mpeg1_cpf, 0) << c.reason;
            EXPECT_TRUE(log.contains(std::string("Vireo:ve_mpeg1_cpf will be set to 0. ")))
                << c.reason;
            EXPECT_TRUE(log.contains(c.reason)) << log.all();
        }
    }
}

// 352x288 is 22 * 18 = 396 macroblocks, and at 25 Hz 396 * 25 = 9900 a second, both exactly at the
// limit. The flag itself is still cleared because of the buffer size, so the test checks that
// these two reasons are absent instead of reading the flag.
TEST(RulesCpf, MacroblockLimitsAreInclusive) {
    auto p = defaults();
    p->ve_mpeg1 = 1, p->ve_w = 352, p->ve_h = 288, p->ve_frame_rate_idx = 3;
    LogCapture log;
    applyRules(*p);
    EXPECT_FALSE(log.contains("> 396"));
    EXPECT_FALSE(log.contains("> 9900.0"));
}

// Both matrices are zeroed but one is marked custom. The marked one keeps its zeros, and the other
// is replaced by the default, so a caller who fills a matrix must also set its flag.
TEST(RulesMatrices, CustomFlagKeepsTheCallersMatrixEvenIfZero) {
    auto p = defaults();
    std::memset(p->ve_intra_matrix, 0, 64);
    std::memset(p->ve_nonintra_matrix, 0, 64);
    p->ve_intra_matrix_custom = 1;
    applyRules(*p);
    EXPECT_EQ(p->ve_intra_matrix[0], 0);
    EXPECT_EQ(0, std::memcmp(p->ve_nonintra_matrix, kDefaultNonIntraMatrix, 64));
}

// Each change is made to a valid default block, so the refusal comes from that change. applyRules
// is not run first: GOP counts and lengths are judged as the caller gave them, before any
// rounding. The message must contain the field and its value, or the figures of the GOP.
TEST(ParamsValidate, RefusesWhatWouldOverrunOrDivideByZero) {
    vireo::test::host().reset();
    struct Case {
        const char* what;
        std::function<void(vireo_params&)> change;
        const char* message;
    } cases[] = {
        {"rate 0", [](vireo_params& p) { p.ve_frame_rate_idx = 0; }, "ve_frame_rate_idx 0"},
        {"rate 9", [](vireo_params& p) { p.ve_frame_rate_idx = 9; }, "ve_frame_rate_idx 9"},
        {"width 0", [](vireo_params& p) { p.ve_w = 0; }, "ve_w 0"},
        {"width 784", [](vireo_params& p) { p.ve_w = 784; }, "ve_w 784"},
        {"width 721", [](vireo_params& p) { p.ve_w = 721; }, "ve_w 721"},
        {"height 8", [](vireo_params& p) { p.ve_h = 8; }, "ve_h 8"},
        {"height 656", [](vireo_params& p) { p.ve_h = 656; }, "ve_h 656"},
        {"height 641", [](vireo_params& p) { p.ve_h = 641; }, "ve_h 641"},
        {"width mode 3", [](vireo_params& p) { p.ve_coded_width_mode = 3; }, "ve_coded_width_mode"},
        {"narrowed DV input", [](vireo_params& p) { p.ve_coded_width_mode = 1, p.ve_dv_input = 1; },
         "ve_coded_width_mode 1 is not allowed with ve_dv_input"},
        {"B count 3", [](vireo_params& p) { p.ve_gop_b_count = 3; }, "GOP of 4 P and 3 B"},
        {"P count -1", [](vireo_params& p) { p.ve_gop_p_count = -1; }, "GOP of -1 P"},
        {"GOP 2000", [](vireo_params& p) { p.ve_gop_length = 2000; }, "GOP length 2000"},
        {"sequence interval 0", [](vireo_params& p) { p.ve_seq_header_interval = 0; },
         "ve_seq_header_interval 0"},
        {"packet 0",
         [](vireo_params& p) { p.xe_exec_mode = XE_EXEC_MODE_PS, p.xe_packet_size = 0; },
         "xe_packet_size 0"},
        {"packets per pack 0",
         [](vireo_params& p) { p.xe_exec_mode = XE_EXEC_MODE_PS, p.xe_packets_per_pack = 0; },
         "xe_packets_per_pack 0"},
        {"audio bit rate",
         [](vireo_params& p) { p.ae_audio_enable = 1, p.ae_exec_mode = 0, p.ae_mpg_brate = 100; },
         "MPEG/AUDIO: bitrate 100 kbps is not allowed phase 1/layer 2"},
        {"audio mode",
         [](vireo_params& p) { p.ae_audio_enable = 1, p.ae_exec_mode = 0, p.ae_mpg_mode = 7; },
         "ae_mpg_mode 7"},
    };
    for (const Case& c : cases) {
        auto p = defaults();
        c.change(*p);
        // Emptied for each case, so a message left by the previous one cannot pass for this one's.
        char text[VIREO_ERRTEXT_MAX] = "";
        EXPECT_EQ(validateParams(text, *p, true), -1) << c.what;
        EXPECT_NE(std::string(text).find(c.message), std::string::npos) << c.what << ": " << text;
    }
    // The accepting side: the untouched defaults pass, which also shows that the refusals above
    // were not caused by the starting block. The later changes add up on this one block, so the DV
    // check runs with rate index 8 and height 488 still set.
    auto p = defaults();
    char text[VIREO_ERRTEXT_MAX] = "";
    EXPECT_EQ(validateParams(text, *p, true), 0) << text;
    p->ve_frame_rate_idx = 8;
    p->ve_h = 488;  // rounded up to 512 coded lines
    EXPECT_EQ(validateParams(text, *p, true), 0) << text;
    p->ve_dv_input = 1, p->ve_w = 5000;  // DV fixes 720 x 480
    EXPECT_EQ(validateParams(text, *p, true), 0) << text;
}

// The sampling rate comes from the host and not from the block, so the same block passes at 32000,
// 44100 and 48000 Hz and is refused at 22050 Hz.
TEST(ParamsValidate, RefusesAnAudioRateOutsideLayerTwoWithTheRealRate) {
    vireo::test::host().reset();
    auto p = defaults();
    p->ae_audio_enable = 1, p->ae_exec_mode = AE_EXEC_MODE_MPG;
    char text[VIREO_ERRTEXT_MAX] = "";
    for (int rate : {32000, 44100, 48000}) {
        vireo::test::host().audio_rate = rate;
        EXPECT_EQ(validateParams(text, *p, true), 0) << rate;
    }
    vireo::test::host().audio_rate = 22050;
    EXPECT_EQ(validateParams(text, *p, true), -1);
    EXPECT_STREQ(text, "MPEG/AUDIO: sampling frequency 22050 Hz is not allowed phase 1");
    // PCM output takes any rate.
    p->ae_exec_mode = 2;
    // The host still reports 22050 Hz here, so the changed audio mode alone turns the refusal into
    // acceptance.
    EXPECT_EQ(validateParams(text, *p, true), 0);
    // The host is shared between tests; without this the odd rate would carry over into later ones
    // that do not reset it themselves.
    vireo::test::host().reset();
}
