// A later multipass pass: the file's steps in the encoding and the quantiser drawn from the
// committed plan.
#include <cstring>

#include "vinfo_test_support.h"
#include "vireo/control/multipass_quantiser.h"
#include "vireo/control/multipass_steps.h"
#include "vireo/core.h"

namespace vireo::test {
namespace {

// Adds to the file fixture the two things a pass needs: the path in the core's parameters and
// access to single records of the open file.
class PassTest : public VinfoTest {
protected:
    // The pass steps take no path argument and read it from the core, so this must come before the
    // first of them.
    void usePath(const std::string& p) {
        std::strncpy(vireo::core().params.ve_vinfo_path, p.c_str(),
                     sizeof vireo::core().params.ve_vinfo_path - 1);
    }
    // Returns a reference into the open file's records, so a write through it changes what the
    // planner reads. EXPECT is used because ASSERT cannot leave a function that returns a value.
    vinfo_frame_record& rec(int n) {
        vinfo_frame_record* r = nullptr;
        EXPECT_EQ(vinfo_get_record(err_, n, &r), 0);
        return *r;
    }
};

TEST_F(PassTest, AnAnalysisPassCreatesTheFileThatALaterPassPlans) {
    vireo_params& p = vireo::core().params;
    usePath(path());
    p.ve_exec_mode = VE_EXEC_MODE_ANALYSIS;
    ASSERT_EQ(vinfo_step_pass_start(err_), 0) << err_;
    // Stands in for the encoder: each record is fetched by its coding number, filled in and
    // appended, as a real pass would do picture by picture.
    for (const vinfo_frame_record& src : synthRecords({.pictures = 90})) {
        vinfo_frame_record* r = nullptr;
        ASSERT_EQ(vinfo_get_record(err_, src.coding_number, &r), 0);
        *r = src;
        ASSERT_EQ(vinfo_append_record(err_, src.coding_number, r), 0) << err_;
    }
    ASSERT_EQ(vinfo_step_pass_end(err_), 0) << err_;
    EXPECT_EQ(readAll(path()).size(), size_t(VINFO_HEADER_BYTES + 90 * VINFO_RECORD_BYTES));

    // Both modes run on the same file, so the second one plans over what the first has left there.
    for (int mode : {VE_EXEC_MODE_MULTIPASS_VBR, VE_EXEC_MODE_MULTIPASS_CBR}) {
        SCOPED_TRACE(mode);
        p.ve_exec_mode = mode;
        ASSERT_EQ(vinfo_step_multipass_plan(err_), 0) << err_;
        EXPECT_EQ(vinfo_step_frames(), 90);
        EXPECT_GT(rec(10).committed.estimate, 0.0f);
        // The plan step also commits: both areas of the record must match byte for byte.
        EXPECT_EQ(std::memcmp(&rec(10).committed, &rec(10).working, sizeof(vinfo_plan)), 0);
        p.ve_vinfo_source_name = "take two.avi";
        ASSERT_EQ(vinfo_step_pass_start(err_), 0) << err_;
        EXPECT_STREQ(vinfo_get_header()->source_name, "take two.avi");
        ASSERT_EQ(vinfo_step_pass_end(err_), 0);
        // No records stay open after the end of the pass, so the next mode has to open the file
        // again.
        EXPECT_EQ(vinfo_step_frames(), 0);
    }
    // The plan was flushed into the file.
    std::vector<uint8_t> bytes = readAll(path());
    EXPECT_GT(recordOf(bytes, 10).committed.estimate, 0.0f);
}

TEST_F(PassTest, ALaterPassWithoutItsFileFailsAndLeavesNothingOpen) {
    vireo_params& p = vireo::core().params;
    p.ve_exec_mode = VE_EXEC_MODE_MULTIPASS_VBR;
    usePath(path("missing.vinfo"));
    EXPECT_EQ(vinfo_step_multipass_plan(err_), -1);
    // rfind from position 0 tests for a prefix only; the path that follows is not compared.
    EXPECT_EQ(std::string(err_).rfind("*** Could not open the file <", 0), 0u) << err_;
    EXPECT_EQ(vinfo_step_pass_start(err_), -1);

    // A file without records opens but cannot be planned.
    ASSERT_EQ(writeVinfo(err_, path(), {}), 0);
    usePath(path());
    EXPECT_EQ(vinfo_step_multipass_plan(err_), -1);
    EXPECT_EQ(std::string(err_), "Bad data frames=0<" + path() + ">\n");
    // The file had been opened before the plan failed, so a null header shows that the failure
    // closed it again.
    EXPECT_EQ(vinfo_get_header(), nullptr);
}

// Tests the decisions alone: 150 records are planned for 4 Mbit/s between 1 and 8 and then
// committed, since the decisions draw on the committed area.
class QuantiserTest : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        ASSERT_EQ(writeVinfo(err_, path(), synthRecords({.pictures = 150})), 0) << err_;
        ASSERT_EQ(openScan(path()), 0) << err_;
        ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
        ASSERT_EQ(vinfo_commit_plan(err_), 0);
    }
    // Picture n of the pass exactly on plan.
    mp_rate_input onPlan(int n) {
        const vinfo_frame_record& r = rec(n);
        // Going back by the position in the group gives its first picture: record 22 at position 7
        // gives 15.
        const int first = n - r.gop_position;
        mp_rate_input in{};
        in.coding_index = n;
        in.decided_type = r.picture_type;
        in.gop_first = first;
        // total_done includes the picture itself, so its estimate is taken off to get the bytes
        // before it. Adding 0.5 makes the cast round to nearest.
        in.bytes_before = int64_t(r.committed.total_done - r.committed.estimate + 0.5);
        in.bytes_at_gop_first =
            int64_t(rec(first).committed.total_done - rec(first).committed.estimate + 0.5);
        in.correction = 1.0;
        in.picture_min = 500.0;
        in.picture_max = 200000.0;
        // Equal to vbv_bytes below: the decoder buffer is full.
        in.fullness = 229376.0;
        in.bytes_per_field = rec(n).committed.group_rate;
        in.initial_fullness = 200000.0;
        in.vbv_bytes = 229376;
        return in;
    }
    mp_rate_decision out_{};
};

TEST_F(QuantiserTest, APassOnPlanCodesAtThePlannedQuantiser) {
    for (int n : {0, 7, 15, 44}) {
        const float q = mp_vbr_decide(err_, rec(n), onPlan(n), out_);
        EXPECT_NEAR(q, rec(n).committed.quantiser, 0.01f * rec(n).committed.quantiser) << n;
        EXPECT_NEAR(out_.predicted, rec(n).committed.estimate, 1.0f) << n;
        EXPECT_EQ(out_.lower, 0.0f);
        // In VBR the upper limit is the fullness less a margin of 256 bytes, here 229120.
        EXPECT_EQ(out_.upper, 229376.0f - 256.0f);
    }
    const mp_gop g = mp_gop_of_record(rec(15), 15, 30);
    EXPECT_EQ(g.end, 30);
    EXPECT_EQ(g.fields_at_end, 60);
}

TEST_F(QuantiserTest, SpendingAheadOfThePlanCoarsensAndARetryScales) {
    const int n = 20;
    const float planned = rec(n).committed.quantiser;
    float previous = 0.0f;
    // The offsets rise from 40000 bytes under plan to 40000 over it, and the quantiser must rise
    // at each step. Starting `previous` at zero also makes an error result of -1 fail.
    for (int64_t ahead : {-40000, -10000, 0, 10000, 40000}) {
        mp_rate_input in = onPlan(n);
        in.bytes_before += ahead;
        const float q = mp_vbr_decide(err_, rec(n), in, out_);
        EXPECT_GT(q, previous) << ahead;
        previous = q;
    }
    mp_rate_input in = onPlan(n);
    // On a retry the correction multiplies the planned quantiser, here by 1.5.
    in.retry = 1;
    in.correction = 1.5;
    EXPECT_NEAR(mp_vbr_decide(err_, rec(n), in, out_), planned * 1.5f, 0.02f * planned);
    // Far over the group's budget: the ratio stops at its floor.
    in = onPlan(n);
    in.bytes_at_gop_first -= 10000000;
    EXPECT_NEAR(mp_vbr_decide(err_, rec(n), in, out_), std::min(planned * 2.0f, 96.0f),
                0.02f * planned);
    // CBR lets the quantiser grow fourfold where VBR stops at twofold, both up to 96: a planned 10
    // gives 40 here and 20 above.
    EXPECT_NEAR(mp_cbr_decide(err_, rec(n), in, out_), std::min(planned * 4.0f, 96.0f),
                0.02f * planned);
    // An empty buffer leaves only the coarsest quantiser; nothing goes below the finest.
    in = onPlan(n);
    // 100 bytes less the 256 of margin is below zero, so no size would fit.
    in.fullness = 100.0;
    EXPECT_EQ(mp_vbr_decide(err_, rec(n), in, out_), 96.0f);
    in = onPlan(n);
    in.retry = 1;
    in.correction = 1e-6;
    EXPECT_EQ(mp_vbr_decide(err_, rec(n), in, out_), 1.0f);
}

TEST_F(QuantiserTest, CbrTakesTheBufferLimitsAndTheGroupShape) {
    const int n = 22;
    mp_rate_input in = onPlan(n);
    const vinfo_frame_record& r = rec(n);
    // The limits checked below count only if the decision succeeded, so an error ends the test
    // here.
    ASSERT_GT(mp_cbr_decide(err_, r, in, out_), 0.0f);
    EXPECT_EQ(out_.gop_length, 15);
    EXPECT_EQ(out_.gop_position, 7);
    const double bpf = in.bytes_per_field;
    // Upper limit: the initial fullness plus what the channel has delivered by this picture, less
    // the bytes spent and the margin. A larger picture would empty the buffer.
    EXPECT_NEAR(out_.upper, r.field_pos * bpf + 200000.0 - 256.0 - in.bytes_before, 1.0);
    // Lower limit: two fields later the buffer may hold at most 229376 - 256 bytes, so the picture
    // must take out whatever would exceed that.
    EXPECT_NEAR(out_.lower, (2 + r.field_pos) * bpf + 200000.0 - 229376 + 256.0 - in.bytes_before,
                1.0);
}

TEST_F(QuantiserTest, ATypeOtherThanTheRecordedOneStopsThePass) {
    const int n = 17;  // recorded as a B picture with key 01:00:00:17
    mp_rate_input in = onPlan(n);
    in.decided_type = 1;
    EXPECT_EQ(mp_vbr_decide(err_, rec(n), in, out_), -1.0f);
    // The message gives the coding number, the recorded time code, then the recorded type and the
    // decided one. The result -1 cannot be mistaken for a quantiser, as those start at 1.
    EXPECT_STREQ(err_, "Picture type mismatch   17 01:00:00:17 B->I");
    // Zero is not a picture type in MPEG, so it has no letter and is printed as a word.
    in.decided_type = 0;
    EXPECT_EQ(mp_cbr_decide(err_, rec(n), in, out_), -1.0f);
    EXPECT_STREQ(err_, "Picture type mismatch   17 01:00:00:17 B->forbidden");
}

}  // namespace
}  // namespace vireo::test
