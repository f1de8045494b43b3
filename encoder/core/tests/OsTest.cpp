#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// Two callers at once, groups of every size and groups started from inside a task (as the
// analysis does): every task runs once, and each call returns only after its tasks have ended.
TEST(HelperPool, EveryTaskRunsOnceAndEndsBeforeItsCallReturns) {
    const int threads = vireo::helpers_threads();
    vireo::helpers_set_threads(8);
    std::atomic<int> wrong{0};
    auto caller = [&](int seed) {
        for (int round = 0; round < 400; ++round) {
            const int count = 1 + (round + seed) % 9;
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            vireo::helpers_run(count, [&](int i) {
                if (i % 3 == 0) {
                    std::atomic<int> inner{0};
                    vireo::helpers_run(2, [&](int) { inner.fetch_add(1); });
                    if (inner.load() != 2) wrong.fetch_add(1);
                }
                runs[static_cast<size_t>(i)].fetch_add(1);
            });
            for (const std::atomic<int>& r : runs)
                if (r.load() != 1) wrong.fetch_add(1);
        }
    };
    std::thread other(caller, 5);
    caller(0);
    other.join();
    vireo::helpers_set_threads(threads);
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
