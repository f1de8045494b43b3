#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <com/testing/TempDir.h>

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
