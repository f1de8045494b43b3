/*
 * Checks the progress report sent to the application and the guard that accepts or refuses motion
 * vector codes. The report test writes known counters into the loop and dispatch state, triggers
 * one report and reads back what the callback stored in g_progress. The guard tests pass four
 * codes and four vector extents, forward pair first, and take 0 as acceptance.
 */
#include "ControlFixture.h"
#include "vireo/control/dispatch.h"

namespace {
struct ProgressCall {
    int pictures, fields;
    uint32_t low, high;
    double current, average;
    int elapsed, time_code;
    double qi, qp, qb;
    int closed;
} g_progress;
}  // namespace

extern "C" void app_notify_progress(int pictures, int fields, uint32_t low, uint32_t high,
                                    double current, double average, int elapsed, int time_code,
                                    double qi, double qp, double qb, int closed) {
    // Members are filled by position, so this list, the struct and the parameters must keep one
    // order; two swapped values of the same type would still compile.
    g_progress = {pictures, fields,    low, high, current, average,
                  elapsed,  time_code, qi,  qp,   qb,      closed};
}

namespace vireo::test {
namespace {

TEST_F(ControlTest, ProgressReportValues) {
    params->ve_frame_rate_idx = 3;  // 25 frames a second
    setUp();
    vireo_dispatch_reset();
    vireo_loop_state& L = core().loop;
    vireo_dispatch_state& D = dispatch_state();
    L.coding_index = 3000;
    L.fields_coded = 2 * 3725;  // 2 min 4 s 5 frames at the 30-frame count
    L.bytes_written = int64_t(5) << 32 | 1000;
    // 250000 bytes and 50 fields since the last report are 2,000,000 bits in one second at 25
    // frames a second, so the current rate is 2.0.
    D.bytes_at_report = L.bytes_written - 250000;
    D.fields_at_report = L.fields_coded - 50;
    D.last_closed_gop = 1;
    for (int t = 0; t < 4; ++t) L.q_sum[t] = 0, L.q_count[t] = 0;
    // Indices 1, 2 and 3 feed the I, P and B averages: 12.0 / 2 is 6.0, and type 2 with a count of
    // 0 must report 0.0.
    L.q_sum[1] = 12.0, L.q_count[1] = 2;
    L.q_sum[3] = 9.0, L.q_count[3] = 1;
    vireo_progress_report(VIREO_KEY(1, 2, 3, 4));
    EXPECT_EQ(g_progress.pictures, 3000);
    EXPECT_EQ(g_progress.fields, 7450);
    EXPECT_EQ(g_progress.low, 1000u);
    EXPECT_EQ(g_progress.high, 5u);
    EXPECT_NEAR(g_progress.current, 250000 * 1.6e-05 * 25 / 50, 1e-9);
    EXPECT_NEAR(g_progress.average, double(L.bytes_written) * 1.6e-05 * 25 / 7450, 1e-9);
    EXPECT_EQ(g_progress.elapsed, int(VIREO_KEY(0, 2, 4, 5)));
    EXPECT_EQ(g_progress.time_code, int(VIREO_KEY(1, 2, 3, 4)));
    EXPECT_DOUBLE_EQ(g_progress.qi, 6.0);
    EXPECT_DOUBLE_EQ(g_progress.qp, 0.0);
    EXPECT_DOUBLE_EQ(g_progress.qb, 9.0);
    EXPECT_EQ(g_progress.closed, 1);
}

TEST_F(ControlTest, VectorGuardRefusesCodesBeyondTheLevelAndVectorsBeyondTheirCode) {
    setUp();
    char text[VIREO_ERRTEXT_MAX] = {};
    struct Case {
        // A code allows an extent up to and including 16 << (code - 1): 1024 for code 7, 64 for
        // code 3, so 65 in the last row is one too many. A code of -1 marks an unused direction.
        int32_t c[4], v[4];
        bool ok;
    } cases[] = {
        {{7, 5, 7, 5}, {1024, 256, 1024, 256}, true},
        {{8, 5, 8, 5}, {2048, 256, 1408, 0}, true},  // Main level's horizontal limit
        {{9, 5, -1, -1}, {0, 0, 0, 0}, false},
        {{-1, -1, -1, -1}, {0, 0, 0, 0}, true},  // an I picture
        {{7, 5, 7, 6}, {0, 0, 0, 0}, false},     // backward vertical code 6
        {{3, 3, -1, -1}, {65, 64, 0, 0}, false},
    };
    for (const Case& c : cases) {
        text[0] = '\0';
        EXPECT_EQ(vireo_vector_guard(text, c.c, c.v) == 0, c.ok) << c.c[0] << " " << c.c[3];
    }
    // The text is cleared before each case, so this is the last row's message; a case added after
    // it would change what is compared.
    EXPECT_STREQ(text, "Internal error: bad MV detected   3: 65   3: 64 /  -1:  0  -1:  0\n");
}

TEST_F(ControlTest, SignalledCodesReachEveryVectorTheWindowsAllow) {
    for (int width : {352, 720}) {
        params->ve_w = width;
        setUp();
        const vireo_setup& s = core().setup;
        int widest = 0, tallest = 0;
        for (int i = 0; i < s.mb_count; ++i) {
            const mv_window& w = s.mv_windows[i];
            widest = std::max({widest, -int(w.x_min), int(w.x_max)});
            tallest = std::max({tallest, -int(w.y_min), int(w.y_max)});
        }
        const int32_t codes[4] = {kernels::f_code_for_range(widest),
                                  kernels::f_code_for_range(tallest), -1, -1};
        const int32_t reach[4] = {widest, tallest, 0, 0};
        char text[VIREO_ERRTEXT_MAX] = {};
        EXPECT_EQ(vireo_vector_guard(text, codes, reach), 0) << width << ": " << text;
    }
}

}  // namespace
}  // namespace vireo::test
