#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vireo/core.h"
#include "vireo/steps.h"
#include "vireo/testing/test_host.h"
#include "vireo/vireo.h"

#include <com/testing/TimeScale.h>

using namespace vireo;
using vireo::test::host;
using vireo::test::LogCapture;

namespace {

std::mutex g_dispatchLock;
std::vector<std::pair<int, int>> g_dispatched;  // worker, picture (display number)
std::atomic<int> g_failWorker{-2}, g_failPicture{-1};

int recordDispatch(int worker, char* error_text) {
    const vireo_loop_state& L = core().loop;
    const int frame = L.plan[L.coding_index & (kPlanEntries - 1)].frame;
    {
        std::lock_guard<std::mutex> g(g_dispatchLock);
        g_dispatched.emplace_back(worker, frame);
    }
    if (worker == g_failWorker && frame == g_failPicture) {
        std::strcpy(error_text, "injected failure");
        return -1;
    }
    return 0;
}

template <typename Pred>
bool waitFor(Pred pred, int ms = 10000) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ms * com::testing::kTimeScale);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class Lifecycle : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        host().reset();
        vireo_loop_steps = vireo_default_steps();
        // The loop's threading and bookkeeping with a recorder in place of the coders: the
        // display-order decision and the plain commit fit a dispatch that codes nothing.
        vireo_loop_steps.decide = vireo_decide_default;
        vireo_loop_steps.commit = vireo_commit_default;
        vireo_loop_steps.dispatch = recordDispatch;
        g_dispatched.clear();
        g_failWorker = -2;
        g_failPicture = -1;
        params = std::make_unique<vireo_params>();
        vireo_params_default(params.get());
        params->ve_gop_length = 6, params->ve_gop_p_count = 1, params->ve_gop_b_count = 2;
    }
    void TearDown() override {
        char text[VIREO_ERRTEXT_MAX];
        vireo_encoding_stop(text);
        if (core().created) vireo_terminate(text);
        vireo_loop_steps = vireo_default_steps();
    }

    int processors() const { return GetParam(); }

    // create, init and start with the host's first writer as the video writer.
    void start() {
        ASSERT_EQ(vireo_create(text, processors(), 0, 0), 0) << text;
        ASSERT_EQ(vireo_get_processor_count(), std::min(processors(), os::processorCount()));
        ASSERT_EQ(
            vireo_encoding_init(text, params.get(), 0, &host().writers[0], &host().writers[1]), 0)
            << text;
        ASSERT_EQ(vireo_encoding_start(text), 0) << text;
    }

    // What a host does when the core tells it the loop has ended.
    void finish() {
        ASSERT_TRUE(waitFor([] { return host().encoding_stops.load() == 1; }));
        EXPECT_EQ(vireo_encoding_stop(text), 0);
        EXPECT_EQ(vireo_encoding_stop_sync(text), 0);
    }

    std::vector<int> picturesOf(int worker) {
        std::vector<int> v;
        for (auto [w, f] : g_dispatched)
            if (w == worker) v.push_back(f);
        return v;
    }

    std::unique_ptr<vireo_params> params;
    char text[VIREO_ERRTEXT_MAX] = "";
    LogCapture log;
};

}  // namespace

TEST(Processors, RequestClampedToOneOrTwoAndToTheSystem) {
    struct Case {
        int request, system, nt, want;
    } cases[] = {{0, 4, 1, 1}, {-3, 4, 1, 1}, {1, 4, 1, 1}, {2, 4, 1, 2},
                 {5, 4, 1, 2}, {5, 1, 1, 1},  {2, 2, 0, 1}, {2, 0, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(vireo_processors_used(c.request, c.system, c.nt), c.want)
            << c.request << " " << c.system << " " << c.nt;
}

TEST_P(Lifecycle, TerminateRightAfterCreateEndsEveryThread) {
    ASSERT_EQ(vireo_create(text, processors(), 0, 0), 0);
    EXPECT_EQ(vireo_terminate(text), 0);
    EXPECT_FALSE(core().control.running());
    EXPECT_FALSE(core().workers[0].running());
    EXPECT_FALSE(core().workers[1].running());
    // A second life cycle in the same process works as the first.
    ASSERT_EQ(vireo_create(text, processors(), 0, 0), 0);
    EXPECT_EQ(vireo_terminate(text), 0);
}

TEST_P(Lifecycle, PassCodesEveryPictureOnceInOrder) {
    host().frames = 10;
    start();
    finish();
    std::vector<int> want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (vireo_get_processor_count() == 2) {
        // Each worker codes its band of every picture.
        EXPECT_EQ(picturesOf(0), want);
        EXPECT_EQ(picturesOf(1), want);
    } else {
        EXPECT_EQ(picturesOf(-1), want);
    }
    EXPECT_EQ(vireo_get_error_count(), 0) << core().error.text;
    EXPECT_EQ(vireo_get_error(text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(host().loop_starts, 1);
    EXPECT_EQ(host().encoding_starts, 1);
    EXPECT_EQ(host().sync_hooks, 1);
    EXPECT_EQ(host().frames_got, 10);
    EXPECT_EQ(host().frames_released, 10);
    EXPECT_EQ(host().last_pictures_coded, 10);
    EXPECT_EQ(host().last_fields_coded, 20);
    const std::vector<uint8_t> end = {0x00, 0x00, 0x01, 0xB7};
    EXPECT_EQ(host().writers[0].data, end);
    EXPECT_TRUE(host().writers[1].data.empty());
}

TEST_P(Lifecycle, TwoPassesInOneLifeCycle) {
    host().frames = 5;
    start();
    finish();
    host().reset();
    host().frames = 7;
    ASSERT_EQ(vireo_encoding_init(text, params.get(), 0, &host().writers[0], nullptr), 0);
    g_dispatched.clear();
    ASSERT_EQ(vireo_encoding_start(text), 0);
    finish();
    EXPECT_EQ(host().last_pictures_coded, 7);
    EXPECT_EQ(vireo_get_error_count(), 0);
}

TEST_P(Lifecycle, UnevenWorkersCommitEveryPictureOnceInOrder) {
    static std::vector<int> committed;
    static std::atomic<int> outOfBounds;
    committed.clear();
    outOfBounds = 0;
    vireo_loop_steps.dispatch = [](int worker, char* error_text) {
        const int frame = core().loop.plan[core().loop.coding_index & (kPlanEntries - 1)].frame;
        // Worker B is slow on every third picture, worker A on every fifth.
        if ((worker == 1 && frame % 3 == 0) || (worker == 0 && frame % 5 == 0))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return recordDispatch(worker, error_text);
    };
    vireo_loop_steps.commit = [](char* error_text) {
        const vireo_loop_state& L = core().loop;
        committed.push_back(L.plan[L.coding_index & (kPlanEntries - 1)].frame);
        if (L.row_split < L.row_split_min || L.row_split > L.row_split_max) ++outOfBounds;
        return vireo_commit_default(error_text);
    };
    host().frames = 200;
    start();
    finish();
    std::vector<int> want(200);
    for (int i = 0; i < 200; ++i) want[i] = i;
    EXPECT_EQ(committed, want);
    EXPECT_EQ(outOfBounds, 0);
    EXPECT_EQ(host().frames_released, 200);
}

// An empty source is refused: no stream without a sequence header, and the reason.
TEST_P(Lifecycle, EmptySourceWritesNothingAndSaysWhy) {
    host().frames = 0;
    start();
    finish();
    EXPECT_TRUE(g_dispatched.empty());
    EXPECT_TRUE(host().writers[0].data.empty());
    char text[VIREO_ERRTEXT_MAX];
    EXPECT_GE(vireo_get_error(text), 1);
    EXPECT_STREQ(text, "The source holds no frame to encode");
}

TEST_P(Lifecycle, StopInTheMiddleEndsTheLoopAndStillFinishesTheStream) {
    host().frames = 100000;
    host().on_frame_get = [](int n) {
        char t[VIREO_ERRTEXT_MAX];
        if (n == 30) vireo_encoding_stop(t);
    };
    start();
    finish();
    EXPECT_LT(host().last_pictures_coded, 100);
    EXPECT_EQ(host().writers[0].data.size(), 4u);
    EXPECT_EQ(vireo_get_error_count(), 0);
}

TEST_P(Lifecycle, SourceErrorReachesTheHostWithItsText) {
    host().frames = 50;
    host().fail_frame = 6;
    host().fail_text = "frame 6 unreadable";
    start();
    finish();
    EXPECT_GE(vireo_get_error(text), 1);
    EXPECT_STREQ(text, "frame 6 unreadable");
    EXPECT_TRUE(log.contains("Vireo:***ERROR*** frame 6 unreadable\n"));
}

TEST_P(Lifecycle, ErrorInOneWorkerEndsBothLoops) {
    host().frames = 1000;
    g_failWorker = vireo::os::processorCount() >= 2 && processors() == 2 ? 1 : -1;
    g_failPicture = 4;
    start();
    finish();  // returns only when every loop has set its done event
    EXPECT_GE(vireo_get_error(text), 1);
    EXPECT_STREQ(text, "injected failure");
    for (int w : {-1, 0, 1})
        for (int f : picturesOf(w)) EXPECT_LE(f, 5) << "worker " << w;
    EXPECT_EQ(host().encoding_stops, 1);
    // The next pass starts clean.
    host().reset();
    host().frames = 3;
    g_failWorker = -2;
    ASSERT_EQ(vireo_encoding_init(text, params.get(), 0, &host().writers[0], nullptr), 0);
    ASSERT_EQ(vireo_encoding_start(text), 0);
    finish();
    EXPECT_EQ(vireo_get_error_count(), 0) << core().error.text;
    EXPECT_EQ(host().last_pictures_coded, 3);
}

TEST_P(Lifecycle, RefusedStartHookWakesNoThread) {
    host().frames = 5;
    host().start_hook_result = 1;
    host().start_hook_text = "no room on the target disc";
    ASSERT_EQ(vireo_create(text, processors(), 0, 0), 0);
    ASSERT_EQ(vireo_encoding_init(text, params.get(), 0, &host().writers[0], nullptr), 0);
    EXPECT_EQ(vireo_encoding_start(text), -1);
    EXPECT_STREQ(text, "no room on the target disc");
    EXPECT_EQ(vireo_get_error_count(), 2);
    EXPECT_EQ(host().loop_starts, 0);
    EXPECT_EQ(vireo_encoding_stop_sync(text), 0);  // nothing started: returns at once
    EXPECT_EQ(vireo_terminate(text), 0);
}

TEST_P(Lifecycle, TerminateDuringAPassEndsIt) {
    host().frames = 1000000;
    start();
    ASSERT_TRUE(waitFor([] { return host().frames_got.load() > 10; }));
    EXPECT_EQ(vireo_terminate(text), 0);
    EXPECT_EQ(host().encoding_stops, 1);
    EXPECT_FALSE(core().control.running());
}

TEST_P(Lifecycle, FailingSyncHookIsAThreadError) {
    host().frames = 2;
    host().sync_hook_result = 1;
    start();
    finish();
    EXPECT_GE(vireo_get_error(text), 1);
    EXPECT_STREQ(text, "sync hook refused");
}

TEST_P(Lifecycle, UnchangedFieldCheckSeesThePreviousPictureFinished) {
    static std::atomic<int> linesDone[4096];
    static std::atomic<int> violations;
    for (auto& d : linesDone) d = 0;
    violations = 0;
    vireo_loop_steps.preanalyse = [](int, int frame, char*) {
        // Uneven work so that two workers overtake each other.
        if (frame % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
        linesDone[frame] = 1;
        if (vireo_preanalysis_wait_previous(frame) < 0) return -1;
        if (frame > 0 && linesDone[frame - 1] == 0) ++violations;
        vireo_preanalysis_done(frame);
        return 0;
    };
    host().frames = 300;
    start();
    finish();
    EXPECT_EQ(violations, 0);
    EXPECT_EQ(host().last_pictures_coded, 300);
}

TEST_P(Lifecycle, PulldownListCarriedOverToTheChapters) {
    params->ve_pulldown_list[0] = {VIREO_KEY(1, 0, 0, 5), VIREO_KEY(1, 0, 1, 0), 1, 1, 2, 0};
    params->ve_pulldown_list[1] = {VIREO_KEY(1, 0, 2, 0), VIREO_KEY(1, 0, 3, 0), 0, 0, 2, 0};
    host().frames = 3;
    start();
    finish();
    std::vector<vireo_pulldown_entry> list(8192);
    list[2].frame_key = 99;
    EXPECT_EQ(vireo_get_chapters(list.data()), 0);
    EXPECT_EQ(list[0].frame_key, VIREO_KEY(1, 0, 0, 5));
    EXPECT_EQ(list[0].parity, 1);
    EXPECT_EQ(list[1].second_key, VIREO_KEY(1, 0, 3, 0));
    EXPECT_EQ(list[2].frame_key, 0u);
}

INSTANTIATE_TEST_SUITE_P(Workers, Lifecycle, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "One" : "Two"; });

class CoreInit : public ::testing::Test {
protected:
    void SetUp() override {
        host().reset();
        params = std::make_unique<vireo_params>();
        vireo_params_default(params.get());
    }
    std::unique_ptr<vireo_params> params;
    char text[VIREO_ERRTEXT_MAX] = "";
    LogCapture log;
    int w0 = 0, w1 = 0;
};

TEST_F(CoreInit, BindsWritersByOutputKind) {
    struct Case {
        int mux, video, audio;
        void *video_w, *audio_w, *mux_w;
    } cases[] = {
        {0, 1, 0, &w0, nullptr, nullptr},     {0, 1, 1, &w0, &w1, nullptr},
        {0, 0, 1, nullptr, &w1, nullptr},     {1, 1, 0, nullptr, nullptr, &w0},
        {1, 0, 0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        params->xe_exec_mode = c.mux;
        params->ve_video_enable = c.video;
        params->ae_audio_enable = c.audio;
        ASSERT_EQ(vireo_encoding_init(text, params.get(), 0, &w0, &w1), 0) << text;
        EXPECT_EQ(core().video_writer, c.video_w);
        EXPECT_EQ(core().audio_writer, c.audio_w);
        EXPECT_EQ(core().mux_writer, c.mux_w);
    }
}

TEST_F(CoreInit, RefusalLeavesTheReasonAndLogsIt) {
    params->ve_frame_rate_idx = 0;
    EXPECT_EQ(vireo_encoding_init(text, params.get(), 0, &w0, nullptr), -1);
    EXPECT_STREQ(text, "ve_frame_rate_idx 0 is not allowed (1 to 8)");
    EXPECT_TRUE(log.contains("Vireo:***ERROR*** ve_frame_rate_idx 0 is not allowed"));
    EXPECT_EQ(vireo_set_params(text, params.get()), -1);
    params->ve_frame_rate_idx = 8;
    EXPECT_EQ(vireo_set_params(text, params.get()), 0);
    params->ve_exec_mode = VE_EXEC_MODE_MULTIPASS_VBR;
    EXPECT_EQ(vireo_encoding_init(text, params.get(), 0, &w0, nullptr), -1);
    EXPECT_STRNE(text, "");
}

TEST(ErrorRecord, TwoThreadsFailingAtOnceKeepTheFirstTextAndCountTwo) {
    LogCapture log;
    for (int round = 0; round < 20; ++round) {
        vireo_error_reset();
        std::atomic<int> ready{0};
        auto fail = [&ready](const char* t) {
            ++ready;
            while (ready < 2) {
            }
            vireo_thread_error("test", 0, -1, t);
        };
        std::thread a(fail, "first A"), b(fail, "first B");
        a.join();
        b.join();
        char text[VIREO_ERRTEXT_MAX];
        EXPECT_EQ(vireo_get_error(text), 2);
        EXPECT_TRUE(std::string(text) == "first A" || std::string(text) == "first B") << text;
    }
    // One error line per round: later errors are only counted.
    int errorLines = 0;
    for (const std::string& l : log.lines())
        if (l.rfind("Vireo:***ERROR*** first ", 0) == 0) ++errorLines;
    EXPECT_EQ(errorLines, 20);
    vireo_error_reset();
}

TEST(ErrorRecord, TextCopiedToTheCallerIsBounded) {
    LogCapture log;
    vireo_error_reset();
    std::string longText(20000, 'x');
    vireo_thread_error("test", 0, -1, longText.c_str());
    std::vector<char> text(VIREO_ERRTEXT_MAX + 16, '#');
    EXPECT_EQ(vireo_get_error(text.data()), 1);
    EXPECT_EQ(std::strlen(text.data()), size_t(VIREO_ERRTEXT_MAX - 1));
    EXPECT_EQ(text[VIREO_ERRTEXT_MAX], '#');
    vireo_error_reset();
    EXPECT_EQ(vireo_get_error(text.data()), 0);
    EXPECT_EQ(text[0], '\0');
}

TEST(ErrorRecord, WaitOrAbortGivesUpOnErrorOrAbort) {
    os::Event never;
    vireo_error_reset();
    vireo_abort();
    EXPECT_EQ(vireo_wait_or_abort(never), 0);
    vireo_error_reset();
    LogCapture log;
    std::thread t([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        vireo_thread_error("test", 0, -1, "late");
    });
    EXPECT_EQ(vireo_wait_or_abort(never), -1);
    t.join();
    os::Event set;
    vireo_error_reset();
    set.set();
    EXPECT_EQ(vireo_wait_or_abort(set), 0);
}
