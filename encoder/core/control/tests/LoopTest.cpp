/*
 * Drives the whole encoding loop against a fake host, from creation to stop, once for each of the
 * worker values 1 and 2. A test sets the host's frame count, the parameters and the step table,
 * then calls run(), which waits until the host has counted an encoding stop. The results are read
 * afterwards from the host's counters, its first writer and the core's error state. Host, core,
 * step table and frame source are global, so whatever a test changes has to be put back before the
 * next one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "vireo/control/analysis.h"
#include "vireo/control/control.h"
#include "vireo/control/dispatch.h"
#include "vireo/control/fetch.h"
#include "vireo/core.h"
#include "vireo/steps.h"
#include "vireo/testing/test_host.h"

#include <com/testing/TimeScale.h>

namespace vireo::test {
namespace {

class Loop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        host().reset();
        vireo_loop_steps = vireo_default_steps();
        params = std::make_unique<vireo_params>();
        vireo_params_default(params.get());
        params->ve_w = 720;
        params->ve_h = 480;
        params->ve_gop_length = 12, params->ve_gop_p_count = 3, params->ve_gop_b_count = 2;
        params->ve_seq_end_code = 1;
    }
    // Also runs after an assertion has cut run() short, so the encoding is stopped before the core
    // goes. The check of `created` covers a core that was never made or that the test has already
    // terminated.
    void TearDown() override {
        char t[VIREO_ERRTEXT_MAX];
        vireo_encoding_stop(t);
        if (core().created) vireo_terminate(t);
        // A test may have put its own lambda into the global table, and the next one must not
        // inherit it.
        vireo_loop_steps = vireo_default_steps();
    }
    // A failed ASSERT returns from this helper only: the calling test carries on with its own
    // checks and clean-up.
    void run() {
        ASSERT_EQ(vireo_create(text, GetParam(), 0, 0), 0) << text;
        ASSERT_EQ(
            vireo_encoding_init(text, params.get(), 0, &host().writers[0], &host().writers[1]), 0)
            << text;
        ASSERT_EQ(vireo_encoding_start(text), 0) << text;
        // The deadline turns a loop that hangs into a failed test. It is stretched by the time
        // scale for slow builds.
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::seconds(60 * com::testing::kTimeScale);
        while (host().encoding_stops.load() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(host().encoding_stops.load(), 1) << "the loop did not end";
        EXPECT_EQ(vireo_encoding_stop(text), 0);
        EXPECT_EQ(vireo_encoding_stop_sync(text), 0);
    }
    std::unique_ptr<vireo_params> params;
    char text[VIREO_ERRTEXT_MAX] = "";
};

// The range starts at two hours and the five frames end before it, so each one is read and given
// back uncoded. Start and stop still succeed; the reason is found only in the error state.
TEST_P(Loop, SourceEndingBeforeTheRangeWritesNothingAndSaysWhy) {
    host().frames = 5;
    params->ve_range_start_valid = 1;
    params->ve_range_start_tc = VIREO_KEY(2, 0, 0, 0);
    run();
    EXPECT_GE(vireo_get_error_count(), 1);
    EXPECT_STREQ(core().error.text, "The source holds no frame to encode");
    EXPECT_EQ(host().last_pictures_coded, 0);
    EXPECT_EQ(host().frames_released, 5);
    EXPECT_TRUE(host().writers[0].data.empty());
}

TEST_P(Loop, StillSourceCodesEveryPictureIntoAnElementaryStream) {
    // The control steps go over the defaults that SetUp stored, so this has to come before run().
    vireo_control_install(vireo_loop_steps);
    host().frames = 30;
    run();
    EXPECT_EQ(vireo_get_error_count(), 0) << core().error.text;
    EXPECT_EQ(host().last_pictures_coded, 30);
    EXPECT_EQ(host().last_fields_coded, 60);
    EXPECT_EQ(host().frames_released, 30);
    const std::vector<uint8_t>& s = host().writers[0].data;
    ASSERT_GT(s.size(), 100u);
    // 00 00 01 B3 is the MPEG sequence header code, which has to open the stream.
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 4),
              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB3}));
    // B7 is the sequence end code, expected because SetUp turned ve_seq_end_code on.
    EXPECT_EQ(std::vector<uint8_t>(s.end() - 4, s.end()),
              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB7}));
    // One GOP header every 12 pictures.
    int gops = 0;
    for (size_t i = 0; i + 3 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && s[i + 3] == 0xB8) ++gops;
    // Thirty pictures make groups of 12, 12 and 6, hence three headers.
    EXPECT_EQ(gops, 3);
}

TEST_P(Loop, EveryOnePassRateModeFinishesWithoutError) {
    vireo_control_install(vireo_loop_steps);
    for (int mode : {VE_EXEC_MODE_OPV, VE_EXEC_MODE_CBR, VE_EXEC_MODE_ANALYSIS}) {
        SCOPED_TRACE(mode);
        // run() expects exactly one encoding stop, so the host's counters must start from zero in
        // each round.
        host().reset();
        params->ve_exec_mode = mode;
        // The index counts units of 400 bit/s: 6000000 / 400 = 15000.
        params->ve_CBR_brate_avg_idx = 6000000 / 400;
        host().frames = 40;
        run();
        EXPECT_EQ(vireo_get_error_count(), 0) << core().error.text;
        EXPECT_EQ(host().last_pictures_coded, 40);
        // 40 frames last about 1.33 s, which at 6 Mbit/s is about 1.0 million bytes; the bounds
        // below allow 20 % either way.
        const double seconds = 40 / 29.97;
        if (mode == VE_EXEC_MODE_CBR) {
            // The decoder buffer line: stuffing fills the channel's bytes.
            EXPECT_GT(host().writers[0].data.size(), 0.8 * 6e6 / 8 * seconds);
            EXPECT_LT(host().writers[0].data.size(), 1.2 * 6e6 / 8 * seconds);
        }
        char t[VIREO_ERRTEXT_MAX];
        vireo_terminate(t);
    }
}

TEST_P(Loop, NoiseCodesWithoutVectorRangeErrors) {
    vireo_control_install(vireo_loop_steps);
    host().frames = 24;
    // Main level's largest rate, so that even pure noise fits the decoder buffer at the largest
    // quantiser: what is checked here is the vectors, not the rate control.
    params->ve_CBR_brate_avg_idx = 15000000 / 400;
    // Every frame a new pattern, shifted far to the side: the search reaches its window edges.
    host().on_frame_get = [](int n) {
        std::vector<uint8_t>& b = host().frame_buffer;
        // Unsigned arithmetic wraps, and the seed depends only on the frame number, so the noise
        // is the same in every run.
        uint32_t x = 12345u + 977u * n;
        for (size_t i = 0; i < b.size(); ++i) {
            x = x * 1103515245u + 12345u;
            // Takes the top eight bits and folds them into 16 to 235: 219 gives 235, 220 gives 16
            // again.
            b[i] = static_cast<uint8_t>(16 + (x >> 24) % 220);
        }
    };
    run();
    EXPECT_EQ(vireo_get_error_count(), 0) << core().error.text;
    EXPECT_EQ(host().last_pictures_coded, 24);
}

TEST_P(Loop, PanningTextureFindsItsMotion) {
    vireo_control_install(vireo_loop_steps);
    // Static because the hooks below are plain function pointers and cannot capture locals. Both
    // are set again below, as they outlive the run with the other worker value.
    static int panned = 0;
    static std::vector<std::vector<uint8_t>> frames;
    panned = 0;
    frames.assign(20, {});
    // A smooth texture moving 6 samples a frame, each frame in its own buffer.
    vireo_frame_source.get = [](char*, void*, int n, uint8_t** frame, uint32_t* key, int* flag) {
        if (n >= int(frames.size())) return 1;
        std::vector<uint8_t>& b = frames[size_t(n)];
        const int row = 2 * 720;
        b.resize(size_t(row) * 482);
        for (size_t i = 0; i < b.size(); ++i) {
            // Two bytes make one pixel, so both get the same x. Adding 6 * n shifts the texture by
            // six pixels with each frame.
            const int x = static_cast<int>(i % row) / 2 + 6 * n, y = static_cast<int>(i / row);
            b[i] = static_cast<uint8_t>(128 + 60 * std::sin(x * 0.07) * std::cos(y * 0.05));
        }
        *frame = b.data();
        *key = VIREO_KEY(1, 0, 0, n);
        *flag = 0;
        return 0;
    };
    // The static vectors own the buffers, so there is nothing to free here.
    vireo_frame_source.release = [](void*, int, uint8_t*) { return 0; };
    vireo_loop_steps.commit = [](char* text) {
        const vireo_loop_state& L = core().loop;
        // The plan is a ring; the mask finds the entry only while kPlanEntries is a power of two.
        const vireo_coding_entry& e = L.plan[L.coding_index & (kPlanEntries - 1)];
        const kernels::vector_summary* v = vector_candidates(e.frame, kFwdField);
        // Outside probes, counts P pictures (type 2) whose candidate 200 has a horizontal vector
        // other than zero. That one candidate stands for the picture.
        if (!L.probe && e.picture_type == 2 && v != nullptr && v[200].frame_x != 0) ++panned;
        return vireo_picture_commit(text);
    };
    run();
    // TearDown restores only the step table, so the frame source has to be put back here.
    vireo_frame_source = vireo_host_frame_source();
    EXPECT_EQ(vireo_get_error_count(), 0) << core().error.text;
    EXPECT_EQ(host().last_pictures_coded, 20);
    EXPECT_GT(panned, 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, Loop, ::testing::Values(1, 2),
                         [](const auto& i) { return i.param == 1 ? "One" : "Two"; });

}  // namespace
}  // namespace vireo::test
