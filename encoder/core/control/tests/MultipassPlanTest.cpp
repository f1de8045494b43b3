/*
 * Checks the VBR and CBR planners on synthetic record files. open() writes such a file and opens
 * it; a plan then fills the header's plan fields and each record's working area, and a commit
 * copies the working areas into the committed ones. The tests reach header and records by
 * reference, both to prepare special cases and to read the outcome, so open() has to come first.
 * Expected values are worked out here from the requested rate, the number of fields and the group
 * layout.
 */
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "vinfo_test_support.h"
#include "vireo/core.h"

namespace vireo::test {
namespace {

constexpr double kFps = 29.97003;  // as the core's table holds 30000/1001

// Bytes per field: dividing by 8 for bytes and by 2 for fields gives the factor 0.0625. 4 Mbit/s
// come to about 8341.7 bytes. The frame rate goes through float to match the precision of the
// core's table.
double perField(double rate) {
    return rate * 0.0625 / double(float(kFps));
}

class PlanTest : public VinfoTest {
protected:
    void open(const SynthOptions& o = {}) {
        ASSERT_EQ(writeVinfo(err_, path(), synthRecords(o)), 0) << err_;
        ASSERT_EQ(openScan(path()), 0) << err_;
    }
    // The reference points into the open file's records, so tests also use it to set limits, locks
    // and measurements before planning.
    vinfo_frame_record& rec(int n) {
        vinfo_frame_record* r = nullptr;
        EXPECT_EQ(vinfo_get_record(err_, n, &r), 0);
        return *r;
    }
    vinfo_header& header() { return *vinfo_get_header(); }
    // Adds up the working area, so it gives the new plan's total even before a commit.
    double plannedTotal() {
        double sum = 0.0;
        for (int i = 0; i < vinfo_record_count(); ++i) sum += rec(i).working.planned;
        return sum;
    }
};

// Follows one plan from request to commit: the total against the budget, the summary, then every
// record and the sharing between groups.
TEST_F(PlanTest, VbrPlanMeetsTheBudgetAndCommitsIt) {
    open();
    ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
    // The budget covers the whole file: its number of fields times the bytes per field at the
    // average rate.
    const double target = header().fields * perField(4e6);
    EXPECT_NEAR(plannedTotal() / target, 1.0, 0.02);
    EXPECT_EQ(header().plan_avg, 4e6f);
    EXPECT_EQ(header().plan_min, 1e6f);
    EXPECT_EQ(header().plan_max, 8e6f);
    EXPECT_EQ(header().plan_exponent_pct, 30.0f);
    EXPECT_GT(header().plan_x1, 0.0f);
    EXPECT_GT(header().plan_x2, 0.0f);

    // Nothing reaches the committed area before the commit.
    EXPECT_EQ(rec(5).committed.estimate, 0.0f);
    int64_t total = -1;
    double x = 0.0;
    ASSERT_EQ(vinfo_get_summary(err_, &total, &x, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr),
              0);
    // Starting from -1 shows that the summary really wrote the zero: without a commit there is no
    // total.
    EXPECT_EQ(total, 0);
    ASSERT_EQ(vinfo_commit_plan(err_), 0);

    double min160 = 0, max160 = 0, min164 = 0, max164 = 0;
    int min160i = -1, max160i = -1, min164i = -1, max164i = -1;
    ASSERT_EQ(vinfo_get_summary(err_, &total, &x, &min160, &min160i, &max160, &max160i, &min164,
                                &min164i, &max164, &max164i),
              0);
    // The summary hands out a double but the header holds a float, so the value is narrowed for an
    // exact comparison.
    EXPECT_EQ(float(x), header().plan_x2);
    // The summary's total is a whole number of bytes, hence the small absolute tolerance.
    EXPECT_NEAR(double(total), plannedTotal(), 2.0);
    // Each extreme comes with the index of its record, which must lead back to the same value.
    EXPECT_EQ(min160, rec(min160i).working.group_rate);
    EXPECT_EQ(max164, rec(max164i).working.x);
    EXPECT_LT(min160, max160);

    double running = 0.0;
    for (int i = 0; i < vinfo_record_count(); ++i) {
        const vinfo_frame_record& r = rec(i);
        ASSERT_EQ(std::memcmp(&r.committed, &r.working, sizeof r.working), 0) << i;
        running += r.working.planned;
        // total_done is a float, so its rounding error grows with the sum and the tolerance has to
        // be relative.
        EXPECT_NEAR(r.working.total_done, running, running * 1e-5) << i;
        EXPECT_GE(r.working.quantiser, 1.0f);
        EXPECT_LE(r.working.quantiser, 100.0f);
        EXPECT_EQ(r.working.group_pictures, 15);
        EXPECT_EQ(r.working.group_fields, 30);
        if (r.gop_position == 14) {  // the last of its group: nothing left after it
            EXPECT_NEAR(r.working.group_rest, 0.0f, 1.0f);
            // At the last picture the group has spent its whole allowance: the rate per field
            // times 30 fields.
            EXPECT_NEAR(r.working.group_done, r.working.group_rate * 30, 2.0f);
        }
    }
    // A harder group gets more of the budget per field than an easier one.
    int hard = 0, easy = 0;
    // The first picture's complexity stands for its group of 15; on a tie the earlier group stays.
    for (int g = 0; g < 40; ++g) {
        if (rec(g * 15).complexity > rec(hard * 15).complexity) hard = g;
        if (rec(g * 15).complexity < rec(easy * 15).complexity) easy = g;
    }
    EXPECT_GT(rec(hard * 15).working.group_rate, rec(easy * 15).working.group_rate);
}

TEST_F(PlanTest, RequestLimitsAreClamped) {
    open({.pictures = 60});
    struct Case {
        double avg, min, max;
        int dvd;
        double lower, upper;  // bit/s the group limits come from
        float storedMax;
    } const cases[] = {
        {4e6, 1e6, 20e6, 0, 1e6, 16e6, 16e6f},   // maximum lowered to 4 x average
        {4e6, 6e6, 8e6, 0, 4e6, 8e6, 8e6f},      // minimum above the average
        {4e6, 0.1e6, 8e6, 0, 0.5e6, 8e6, 8e6f},  // minimum raised to average / 8
        {4e6, 1e6, 3e6, 0, 1e6, 4e6, 3e6f},      // maximum below the average
        {4e6, 1e6, 15e6, 1, 1e6, 9.6e6, 15e6f},  // DVD caps the maximum
        {12e6, 11e6, 20e6, 1, 9.6e6, 9.6e6, 20e6f},
    };
    for (const Case& c : cases) {
        // The sum serves only as a label; it differs for each case.
        SCOPED_TRACE(c.avg + c.min + c.max + c.dvd);
        vireo::core().params.ve_DVD = c.dvd;
        ASSERT_EQ(vinfo_plan_vbr(err_, c.avg, c.min, c.max, 30, nullptr), 0);
        // The header keeps the maximum after the limit of 4 x average but before the DVD cap: 15e6
        // is stored although the groups are held to 9.6e6.
        EXPECT_EQ(header().plan_max, c.storedMax);
        const vinfo_plan& w = rec(20).working;
        // The group limits sit 0.5 % inside the requested ones.
        const float upper = float(perField(c.upper)) * 0.99502486f;
        // With both limits at 9.6e6 (20020 bytes a field) the raised lower one, 20120, would pass
        // the upper one, 19920, so it is cut to that.
        const float lower = std::min(float(perField(c.lower)) * 1.005f, upper);
        EXPECT_NEAR(w.group_lower, lower, lower * 1e-5);
        EXPECT_NEAR(w.group_upper, upper, upper * 1e-5);
    }
}

TEST_F(PlanTest, LockedPicturesKeepTheirMeasuredQuantiserAndBytes) {
    open();
    // The first two values are the quantiser and the bytes that the locked pictures must keep.
    // They are set before the lock, over one whole group.
    for (int i = 30; i < 45; ++i) rec(i).measurements[0] = {6.0f, 20000.0f, 0, 0, 500.0f};
    ASSERT_EQ(vinfo_lock_range(err_, 30, 45), 0);
    for (int round = 0; round < 2; ++round) {
        // Plans at 3 and then 5 Mbit/s: the locked pictures must not follow the budget.
        ASSERT_EQ(vinfo_plan_vbr(err_, 3e6 + round * 2e6, 1e6, 8e6, 30, nullptr), 0);
        for (int i = 30; i < 45; ++i) {
            EXPECT_EQ(rec(i).working.quantiser, 6.0f) << i;
            EXPECT_EQ(rec(i).working.estimate, 20000.0f) << i;
        }
        // The picture just before the range is still free to be planned.
        EXPECT_NE(rec(29).working.quantiser, 6.0f);
    }
}

TEST_F(PlanTest, TheSameRequestAgainStartsFromTheStoredResult) {
    open();
    ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
    const float x2 = header().plan_x2;
    header().plan_x1 = 123.0f;  // stage 1 would overwrite this
    ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
    // The marker survived, so the first stage was skipped and the search went on from the stored
    // x2.
    EXPECT_EQ(header().plan_x1, 123.0f);
    EXPECT_NEAR(header().plan_x2, x2, 0.05f);

    // Any change of the request plans from the start again.
    struct {
        double avg, min, max;
        int exponent;
    } const changes[] = {
        {5e6, 1e6, 8e6, 30}, {4e6, 2e6, 8e6, 30}, {4e6, 1e6, 9e6, 30}, {4e6, 1e6, 8e6, 40}};
    for (const auto& c : changes) {
        // Stores the base request again first, so that each change differs from it in a single
        // value.
        ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
        header().plan_x1 = 123.0f;
        ASSERT_EQ(vinfo_plan_vbr(err_, c.avg, c.min, c.max, c.exponent, nullptr), 0);
        EXPECT_NE(header().plan_x1, 123.0f);
        EXPECT_GT(header().plan_x1, 0.0f);
    }
    // A higher rate needs a finer quantiser.
    ASSERT_EQ(vinfo_plan_vbr(err_, 6e6, 1e6, 12e6, 30, nullptr), 0);
    EXPECT_LT(header().plan_x2, x2);
}

// A cancel flag that is already set must stop both planners before they write anything.
TEST_F(PlanTest, ACancelledPlanReturnsMinusOneAndTouchesNothing) {
    open({.pictures = 90});
    rec(3).locked = 1;
    // Header and records lie in one block of memory, so a single copy up to the end of record 89
    // holds the whole state.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(vinfo_get_header()),
                                      reinterpret_cast<uint8_t*>(&rec(89) + 1));
    const int cancel = 1;
    EXPECT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, &cancel), -1);
    EXPECT_EQ(vinfo_plan_cbr(err_, 4e6, &cancel), -1);
    EXPECT_EQ(std::memcmp(before.data(), vinfo_get_header(), before.size()), 0);
    // A pointer to zero does not cancel: the flag's value counts, not its presence.
    const int go = 0;
    EXPECT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, &go), 0);
}

TEST_F(PlanTest, ACancelWhilePlanningStopsThePlanUncommitted) {
    // So many pictures keep the planner busy long enough for the cancel to arrive while it works.
    open({.pictures = 100000});
    for (const bool cbr : {false, true}) {
        SCOPED_TRACE(cbr);
        // Cleared in each round, or the thread would see the groups of the previous plan and
        // cancel too early.
        rec(0).working.group_pictures = 0;
        int cancel = 0;
        // The dialog's thread cancels once the plan has formed its groups. It watches them
        // through the file, not the planner's memory, which the planner writes unsynchronised.
        const off_t formedAt = reinterpret_cast<const uint8_t*>(&rec(0).working.group_pictures) -
                               reinterpret_cast<const uint8_t*>(&header());
        std::thread dialog([&] {
            const int fd = ::open(path().c_str(), O_RDONLY);
            uint16_t formed = 0;
            // A failed open or a short read ends the wait as well, so the cancel is still sent and
            // join() cannot hang.
            while (fd >= 0 && ::pread(fd, &formed, sizeof formed, formedAt) == sizeof formed &&
                   formed == 0)
                std::this_thread::yield();
            if (fd >= 0) ::close(fd);
            // The planner takes a plain int, so the store is made atomic through a reference to
            // it.
            std::atomic_ref<int>(cancel).store(1);
        });
        const int result = cbr ? vinfo_plan_cbr(err_, 4e6, &cancel)
                               : vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, &cancel);
        // The thread uses locals of this round by reference and must be finished before they go
        // out of scope.
        dialog.join();
        EXPECT_EQ(result, -1);
        EXPECT_EQ(header().plan_avg, 0.0f);  // the request is recorded only by a finished plan
        EXPECT_EQ(rec(99999).committed.estimate, 0.0f);
    }
}

TEST_F(PlanTest, CbrPlanKeepsTheChannelBufferAndItsRate) {
    open({.pictures = 600, .gop = 15, .sequence = 10});
    const double rate = 2e6;
    ASSERT_EQ(vinfo_plan_cbr(err_, rate, nullptr), 0);
    // 2e6 * 171 / 4096000 = 83.5, cut to 83 units of 2048 bytes: a buffer of 169984 bytes.
    const int index = int(rate * 171 / 4096000);
    // The CBR plan sets the buffer size in the core's parameters as a side effect.
    EXPECT_EQ(vireo::core().params.ve_VBV_buffer_size_idx, index);
    // CBR has no search for x1 and x2, so the header gets these fixed values in their place.
    EXPECT_EQ(header().plan_x1, -1.0f);
    EXPECT_EQ(header().plan_x2, 1.0f);
    EXPECT_EQ(header().plan_avg, float(rate));

    const double r = perField(rate), v = index * 2048.0;
    EXPECT_NEAR(plannedTotal() / (header().fields * r), 0.985, 0.03);
    double c = 0.0, running = 0.0;
    for (int i = 0; i < vinfo_record_count(); ++i) {
        const vinfo_frame_record& x = rec(i);
        EXPECT_EQ(x.working.group_rate, float(r));
        // Look-ahead window of (4 + 1) x (2 + 1) pictures, cut at the next sequence start.
        const int toSequence = 150 - i % 150;
        // Sequences start every 10 groups of 15 pictures. Picture 140 has 10 left before the next
        // start, so its window is 10 rather than 15.
        EXPECT_EQ(x.working.window_pictures, std::min(15, toSequence)) << i;
        // The bytes spent restart at each group from what the channel has delivered by then, as if
        // earlier groups had used exactly their share.
        if (x.gop_start) c = x.field_pos * r;
        // No picture may empty the decoder buffer that the channel has filled.
        const double room = (0.85 * v + x.field_pos * r - c - 256.0) * 0.9259259;
        // At the start of a group the two channel terms cancel out: (0.85 * 169984 - 256) *
        // 0.9259259 allows about 133547 bytes.
        EXPECT_LE(x.working.planned, room + 1.0) << i;
        c += x.working.planned;
        // A group that starts behind the channel has its running total lifted to the channel's
        // level; one that is ahead keeps its total.
        if (x.gop_position == 0) running = std::max(running, x.field_pos * r);
        running += x.working.planned;
        EXPECT_NEAR(x.working.total_done, running, running * 1e-5) << i;
    }
    ASSERT_EQ(vinfo_commit_plan(err_), 0);
    double x = 0;
    ASSERT_EQ(vinfo_get_summary(err_, nullptr, &x, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(x, 1.0);

    // A small rate still gives a buffer the stream can signal.
    ASSERT_EQ(vinfo_plan_cbr(err_, 8000.0, nullptr), 0);
    // 8000 * 171 / 4096000 is below one and would be cut to zero, so the index is raised to 1.
    EXPECT_EQ(vireo::core().params.ve_VBV_buffer_size_idx, 1);
}

TEST_F(PlanTest, LongGroupsEndAfter1024PicturesAndTakeTheLimitsOfTheirLast) {
    open({.pictures = 2500, .gop = 0});
    // Picture 1023 is the last of the first group, so its limits have to apply to all 1024
    // pictures.
    rec(1023).lower_limit = 5000.0f;
    rec(1023).upper_limit = 6000.0f;
    rec(1024).upper_limit = 1.0f;  // starts the next group: not the first group's limit
    ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
    EXPECT_EQ(rec(0).working.group_pictures, 1024);
    EXPECT_EQ(rec(0).working.group_fields, 2048);
    EXPECT_EQ(rec(2047).working.group_pictures, 1024);
    // 2500 - 2 * 1024 leaves 452 pictures for the last group.
    EXPECT_EQ(rec(2048).working.group_pictures, 452);
    // Limits stored in a record are already bytes per field, so only the 0.5 % margin is applied:
    // 5000 becomes 5025.
    EXPECT_FLOAT_EQ(rec(0).working.group_lower, 5000.0f * 1.005f);
    EXPECT_FLOAT_EQ(rec(1023).working.group_upper, 6000.0f * 0.99502486f);
    // The second group takes its limit from picture 2047, which has none of its own, so the
    // requested maximum applies.
    EXPECT_FLOAT_EQ(rec(1024).working.group_upper, float(perField(8e6)) * 0.99502486f);
    // The group's plan stays within its own limits.
    EXPECT_GE(rec(0).working.group_rate, 5000.0f * 0.99f);
    EXPECT_LE(rec(0).working.group_rate, 6000.0f * 1.01f);
}

TEST_F(PlanTest, ARangeRateBindsItsGroups) {
    open();
    ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
    // The rate this group gets without a limit, for comparison after the second plan.
    const float free = rec(150).working.group_rate;
    // Pictures 150 to 179 are exactly two groups, starting at 150 and 165. The limits act only
    // once a new plan is made.
    ASSERT_EQ(vinfo_set_range_rate(err_, 150, 180, 0.5e6, 1.5e6), 0);
    ASSERT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
    // 1.5 Mbit/s is about 3128 bytes a field; the check below allows 1 % above it.
    const float upper = float(perField(1.5e6));
    for (int i : {150, 165}) {
        EXPECT_LT(rec(i).working.group_rate, free);
        EXPECT_LE(rec(i).working.group_rate, upper * 1.01f) << i;
    }
    // The rest of the file takes up what those groups gave back.
    EXPECT_NEAR(plannedTotal() / (header().fields * perField(4e6)), 1.0, 0.02);
}

}  // namespace
}  // namespace vireo::test
