// The converter's reading of a file from elsewhere in a reader process of
// its own: a reader that never ends is stopped at its limit and the read
// refused with a message that says so.
#include "../src/ReadInChild.h"

#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

namespace documents::testing {
namespace {

using namespace std::chrono_literals;

TEST(ReadInChild, AReaderThatNeverEndsIsStoppedAtItsLimit) {
    com::testing::TempDir dir;
    const std::string reader = dir.file("reader");
    std::ofstream(reader) << "#!/bin/sh\nexec sleep 30\n";
    ASSERT_EQ(::chmod(reader.c_str(), 0700), 0);
    for (const bool fromMemory : {false, true}) {
        SCOPED_TRACE(fromMemory);
        LibraryRead read{dir.file("model.lwo"), 0, 1.0, std::nullopt, ""};
        if (fromMemory) read.bytes = std::string(1000, 'x'), read.hint = "lwo";
        std::string scene, why;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadInChild(read, reader, 300ms, &scene, &why));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_EQ(why,
                  "the model library did not finish reading it: no end after 300 ms, the time "
                  "given to a file of its size");
        EXPECT_TRUE(scene.empty());
    }
}

// A reader that is missing, or that ends with no answer, refuses the read.
TEST(ReadInChild, AReaderThatCannotAnswerRefusesTheRead) {
    com::testing::TempDir dir;
    const std::string silent = dir.file("silent");
    std::ofstream(silent) << "#!/bin/sh\nexit 0\n";
    ASSERT_EQ(::chmod(silent.c_str(), 0700), 0);
    const struct {
        std::string reader, why;
    } cases[] = {
        {"", "no process could be started to read it: no readmodel beside the program"},
        {dir.file("missing"), "no process could be started to read it: No such file or directory"},
        {silent, "the model library's reader gave no answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        std::string scene, why;
        LibraryRead read;
        read.path = dir.file("model.lwo");
        EXPECT_FALSE(ReadInChild(read, c.reader, 10s, &scene, &why));
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace documents::testing
