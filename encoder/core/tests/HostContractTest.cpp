// A host written from vireo/vireo.h alone, as a new user would write one: a ring of
// VIREO_FRAME_RING frame buffers of exactly the documented size, memory writers, and a wait for
// app_notify_encoding_stop. It checks the contract the header promises: every frame handed
// out comes back once, before the pass's last callback, whatever ended the pass.
#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vireo/vireo.h"

namespace {

constexpr int kWidth = 352, kHeight = 288, kOffset = 2;

struct Host {
    std::mutex lock;
    std::condition_variable changed;
    // Source.
    int frames = 0;
    int fail_at = -1;  // app_video_frame_get reports an error at this frame
    int stop_at = -1;  // the host stops the pass once this frame was handed out
    std::unique_ptr<uint8_t[]> ring[VIREO_FRAME_RING];
    size_t frame_bytes = 0;
    bool held[VIREO_FRAME_RING] = {};
    int got = 0, released = 0, holding = 0, most_held = 0;
    std::vector<std::string> faults;        // contract breaches seen by the callbacks
    std::set<std::vector<int>> placements;  // processors of each thread that asked for frames
    // Pass.
    int starts = 0, stops = 0, releases_after_stop = 0;
    bool stop_wanted = false;
    // Output and log.
    std::vector<uint8_t> out, room;
    std::vector<std::string> log;

    void reset(int count, int offset) {
        frames = count, fail_at = stop_at = -1;
        frame_bytes = size_t(offset + kHeight) * 2 * kWidth;
        for (auto& b : ring) b.reset();
        std::fill(std::begin(held), std::end(held), false);
        got = released = holding = most_held = 0;
        faults.clear();
        placements.clear();
        starts = stops = releases_after_stop = 0;
        stop_wanted = false;
        out.clear();
        log.clear();
    }
};

Host& host() {
    static Host h;
    return h;
}

void fault(const std::string& what) {
    host().faults.push_back(what);
}

std::vector<int> processorsOf(const cpu_set_t& set) {
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

std::vector<int> processorsOfThisThread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    return processorsOf(set);
}

}  // namespace

extern "C" {

void app_log_line(const char* line) {
    std::lock_guard<std::mutex> g(host().lock);
    host().log.emplace_back(line);
}

void app_notify_encoding_start(void) {
    std::lock_guard<std::mutex> g(host().lock);
    ++host().starts;
}

void app_notify_encoding_stop(void) {
    std::lock_guard<std::mutex> g(host().lock);
    ++host().stops;
    host().changed.notify_all();
}

int app_video_frame_get(char* text, void*, int n, uint8_t** frame, uint32_t* key, int* flag) {
    Host& h = host();
    std::lock_guard<std::mutex> g(h.lock);
    if (n == h.fail_at) {
        std::strcpy(text, "the tape is torn");
        return 2;
    }
    if (n >= h.frames) return 1;
    const int slot = n % VIREO_FRAME_RING;
    if (h.held[slot]) fault("slot of frame " + std::to_string(n) + " still held");
    // A fresh buffer of exactly the documented size: AddressSanitizer sees any read beyond it.
    h.ring[slot] = std::make_unique<uint8_t[]>(h.frame_bytes);
    uint8_t* b = h.ring[slot].get();
    for (size_t i = 0; i < h.frame_bytes; ++i)
        b[i] = i % 2 ? uint8_t(16 + (i / 2 % kWidth + 2 * size_t(n)) % 200) : uint8_t(128);
    h.held[slot] = true;
    ++h.got;
    h.placements.insert(processorsOfThisThread());
    h.most_held = std::max(h.most_held, ++h.holding);
    *frame = b;
    *key = VIREO_KEY(10, 0, n / 25, n % 25);
    *flag = 0;
    if (n == h.stop_at) {
        h.stop_wanted = true;
        h.changed.notify_all();
    }
    return 0;
}

int app_video_frame_release(void*, int n, uint8_t* frame) {
    Host& h = host();
    std::lock_guard<std::mutex> g(h.lock);
    const int slot = n % VIREO_FRAME_RING;
    if (n < 0 || !h.held[slot] || frame != h.ring[slot].get())
        fault("release of frame " + std::to_string(n) + " that is not held");
    h.held[slot] = false;
    ++h.released;
    --h.holding;
    if (h.stops > 0) ++h.releases_after_stop;
    return 0;
}

// Layer II needs no audio here: elementary video only.
void* fexp_get_buffer(vireo_writer, char*, int count) {
    Host& h = host();
    std::lock_guard<std::mutex> g(h.lock);
    h.room.assign(size_t(count), 0);
    return h.room.data();
}

int fexp_commit(vireo_writer, char*, int count) {
    Host& h = host();
    std::lock_guard<std::mutex> g(h.lock);
    h.out.insert(h.out.end(), h.room.begin(), h.room.begin() + count);
    return 0;
}
}

namespace {

struct Outcome {
    int init = 0, start = 0;
    std::string error;
    bool ended = false;
};

// One pass as vireo.h describes it: init, start, wait for app_notify_encoding_stop (stopping
// early when asked), then vireo_encoding_stop_sync and the error.
Outcome runPass(int workers) {
    vireo_params* p = new vireo_params;
    vireo_params_default(p);
    p->ve_w = kWidth, p->ve_h = kHeight, p->ve_offset_line = kOffset;
    p->ve_frame_rate_idx = 3;
    p->ve_CBR_brate_avg_idx = 4000000 / 400;
    p->ve_gop_length = 12, p->ve_gop_p_count = 3, p->ve_gop_b_count = 2;
    Outcome o;
    char text[VIREO_ERRTEXT_MAX] = "";
    int writer = 0;
    EXPECT_EQ(vireo_create(text, workers, 0, 0), 0) << text;
    o.init = vireo_encoding_init(text, p, 0, &writer, nullptr);
    delete p;
    if (o.init == 0) o.start = vireo_encoding_start(text);
    if (o.init == 0 && o.start == 0) {
        Host& h = host();
        std::unique_lock<std::mutex> g(h.lock);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (h.stops == 0 && std::chrono::steady_clock::now() < limit) {
            if (h.stop_wanted) {
                h.stop_wanted = false;
                g.unlock();
                vireo_encoding_stop(text);
                g.lock();
            }
            h.changed.wait_for(g, std::chrono::milliseconds(50));
        }
        o.ended = h.stops == 1;
    }
    vireo_encoding_stop_sync(text);
    if (vireo_get_error_count() > 0) {
        vireo_get_error(text);
        o.error = text;
    }
    vireo_terminate(text);
    return o;
}

// The pass ran to its last callback, and every frame handed out came back once before it.
void expectEveryFrameBack(const Outcome& o) {
    ASSERT_EQ(o.init, 0);
    ASSERT_TRUE(o.ended);
    const Host& h = host();
    EXPECT_EQ(h.faults, std::vector<std::string>{});
    EXPECT_EQ(h.released, h.got);
    EXPECT_EQ(h.releases_after_stop, 0);
    EXPECT_LE(h.most_held, VIREO_FRAME_RING);
}

class HostContract : public ::testing::TestWithParam<int> {};

TEST_P(HostContract, WholeSourceIsCodedFromExactBuffersAndEveryFrameComesBack) {
    host().reset(40, kOffset);
    const Outcome o = runPass(GetParam());
    expectEveryFrameBack(o);
    EXPECT_EQ(o.error, "");
    const Host& h = host();
    EXPECT_EQ(h.got, 40);
    EXPECT_EQ(h.starts, 1);
    ASSERT_GT(h.out.size(), 1000u);
    EXPECT_EQ(std::vector<uint8_t>(h.out.begin(), h.out.begin() + 4),
              (std::vector<uint8_t>{0, 0, 1, 0xB3}));
    // The log came through the host's callback.
    ASSERT_FALSE(h.log.empty());
    EXPECT_NE(h.log.front().find("Hello"), std::string::npos) << h.log.front();
}

// A stop at any point of the pass, from the host's own thread: every frame handed out is given
// back before the last callback.
TEST_P(HostContract, StopAtAnyPointGivesEveryFrameBack) {
    for (int at : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89}) {
        SCOPED_TRACE(at);
        host().reset(120, kOffset);
        host().stop_at = at;
        const Outcome o = runPass(GetParam());
        expectEveryFrameBack(o);
        EXPECT_EQ(o.error, "");
        EXPECT_GT(host().got, at);
        EXPECT_EQ(host().starts, 1);
    }
}

// A source error at any frame ends the pass with the host's text, and every frame comes back.
TEST_P(HostContract, SourceErrorEndsThePassAndGivesEveryFrameBack) {
    for (int at : {0, 1, 4, 17, 30, 70}) {
        SCOPED_TRACE(at);
        host().reset(120, kOffset);
        host().fail_at = at;
        const Outcome o = runPass(GetParam());
        expectEveryFrameBack(o);
        EXPECT_NE(o.error.find("the tape is torn"), std::string::npos) << o.error;
        EXPECT_EQ(host().got, at);
    }
}

// The workers run where the process may run: pinned one to a processor of that set only when
// the host asks, else free within it.
TEST(HostPlacement, WorkersStayWithinTheProcessorsTheProcessMayUse) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    const std::vector<int> all = processorsOf(original);
    REQUIRE_OUTSIDE(all.size() >= 3, "a third processor");
    // The last two: a placement by the system's numbering would land on processors 0 and 1.
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    CPU_SET(all[all.size() - 2], &narrowed);
    CPU_SET(all.back(), &narrowed);
    const std::vector<int> allowed = processorsOf(narrowed);
    // Threads inherit this thread's set, as they would a process's.
    ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    for (int pin : {0, 1}) {
        SCOPED_TRACE(pin);
        vireo_set_worker_pinning(pin);
        host().reset(40, kOffset);
        expectEveryFrameBack(runPass(2));
        for (const std::vector<int>& cpus : host().placements) {
            if (pin) {
                ASSERT_EQ(cpus.size(), 1u);
                EXPECT_TRUE(cpus[0] == allowed[0] || cpus[0] == allowed[1]) << cpus[0];
            } else {
                EXPECT_EQ(cpus, allowed);
            }
        }
    }
    vireo_set_worker_pinning(0);
    sched_setaffinity(0, sizeof original, &original);
}

INSTANTIATE_TEST_SUITE_P(Workers, HostContract, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "One" : "Two"; });

}  // namespace
