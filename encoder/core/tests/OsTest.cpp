#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <com/testing/TempDir.h>

#include "vireo/os/helper_pool.h"
#include "vireo/os/os.h"

namespace fs = std::filesystem;
using namespace vireo::os;

TEST(OsEvent, AutoResetWithTimedWait) {
    Event e;
    EXPECT_FALSE(e.wait(5));
    e.set();
    e.set();  // a second set before the wait does not count twice
    EXPECT_TRUE(e.wait(0));
    EXPECT_FALSE(e.wait(5));
    e.set();
    e.reset();
    EXPECT_FALSE(e.wait(0));
}

TEST(OsMappedFile, MapsWritesBackAndRefusesMissingOrEmptyFiles) {
    com::testing::TempDir tmp{"vireo_os"};
    const fs::path& dir = tmp.path();
    const fs::path file = dir / "data.bin", empty = dir / "empty.bin";
    std::ofstream(file, std::ios::binary) << "abcdef";
    std::ofstream(empty, std::ios::binary).flush();

    MappedFile m;
    std::string error;
    ASSERT_TRUE(m.open(file.string(), error)) << error;
    ASSERT_EQ(m.size(), 6u);
    m.data()[0] = 'X';
    EXPECT_TRUE(m.flush());
    m.close();
    std::string back;
    std::ifstream(file, std::ios::binary) >> back;
    EXPECT_EQ(back, "Xbcdef");

    EXPECT_FALSE(m.open((dir / "missing.bin").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(m.open(empty.string(), error));
    EXPECT_EQ(m.data(), nullptr);
}

// Blocks of any size come zeroed and writable to their last byte, and go back by their size.
TEST(OsLargeAlloc, ZeroedAndWritableToTheEnd) {
    for (size_t bytes : {size_t{1}, size_t{4096 * 3 + 5}, (size_t{2} << 20) + 1}) {
        auto* p = static_cast<uint8_t*>(vireo::os::largeAlloc(bytes));
        ASSERT_NE(p, nullptr) << bytes;
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[bytes / 2], 0);
        EXPECT_EQ(p[bytes - 1], 0);
        p[0] = p[bytes - 1] = 7;
        EXPECT_EQ(p[bytes - 1], 7);
        vireo::os::largeFree(p, bytes);
    }
}

TEST(OsThread, RunsAtAnyPriorityAndMask) {
    Thread t;
    std::atomic<int> ran{0};
    t.start([&ran] { ++ran; }, 2, 1);  // a refused priority or mask still runs the body
    t.join();
    t.start([&ran] { ++ran; }, -2, uint64_t{1} << 63);
    t.join();
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(t.running());
}

namespace {

// Runs caller(0) here and caller(seed) on a second thread at once, with the pool at `threads`.
void twoCallers(int threads, int seed, const std::function<void(int)>& caller) {
    const int before = vireo::helpers_threads();
    vireo::helpers_set_threads(threads);
    std::thread other(caller, seed);
    caller(0);
    other.join();
    vireo::helpers_set_threads(before);
}

// Runs body(0) .. body(count - 1) on the pool; the number of tasks that did not run exactly once
// by the time the call returned.
int runCounted(int count, const std::function<void(int)>& body) {
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    vireo::helpers_run(count, [&](int i) {
        body(i);
        runs[static_cast<size_t>(i)].fetch_add(1);
    });
    int wrong = 0;
    for (const std::atomic<int>& r : runs) wrong += r.load() != 1;
    return wrong;
}

}  // namespace

// Two callers at once, groups of every size and groups started from inside a task (as the
// analysis does): every task runs once, and each call returns only after its tasks have ended.
TEST(HelperPool, EveryTaskRunsOnceAndEndsBeforeItsCallReturns) {
    std::atomic<int> wrong{0};
    twoCallers(8, 5, [&](int seed) {
        for (int round = 0; round < 400; ++round) {
            wrong += runCounted(1 + (round + seed) % 9, [&](int i) {
                if (i % 3 == 0) {
                    std::atomic<int> inner{0};
                    vireo::helpers_run(2, [&](int) { inner.fetch_add(1); });
                    if (inner.load() != 2) wrong.fetch_add(1);
                }
            });
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}

// Pauses between groups and tasks outlast any spin, so helpers and callers go to sleep and must
// be woken: task 0 waits for another task to start, which a helper left asleep never does, and
// the caller then waits for the longer tasks the helpers hold.
TEST(HelperPool, SleepingHelpersAndCallersAreWokenForEveryGroup) {
    std::atomic<int> wrong{0};
    twoCallers(4, 1, [&](int seed) {
        for (int round = 0; round < 30 && wrong.load() == 0; ++round) {
            std::this_thread::sleep_for(std::chrono::microseconds(500 + 300 * seed));
            std::atomic<int> started{0};
            wrong += runCounted(2 + (round + seed) % 3, [&](int i) {
                started.fetch_add(1);
                if (i == 0) {
                    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                    while (started.load() < 2 && std::chrono::steady_clock::now() < end)
                        std::this_thread::yield();
                    if (started.load() < 2) wrong.fetch_add(1);
                } else {
                    std::this_thread::sleep_for(std::chrono::microseconds(400 * i));
                }
            });
        }
    });
    EXPECT_EQ(wrong.load(), 0);
}

// Tasks that outlast the caller's polling for them: the call still returns only after the last
// has ended, whichever threads took them.
TEST(HelperPool, SlowTasksEndBeforeTheirCallReturns) {
    const int threads = vireo::helpers_threads();
    vireo::helpers_set_threads(8);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::atomic<int>> ended(6);
        vireo::helpers_run(6, [&](int i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3 + i));
            ended[static_cast<size_t>(i)].store(1);
        });
        for (const std::atomic<int>& e : ended) EXPECT_EQ(e.load(), 1);
    }
    vireo::helpers_set_threads(threads);
}
