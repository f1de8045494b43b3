// The converter's reading of a file from elsewhere in a reader process of
// its own: a reader that never ends is stopped at its limit and the read
// refused with a message that says so.
#include "../src/ReadInChild.h"
#include "documents/ReaderMemory.h"

#include <com/RunInChild.h>
#include <com/testing/CommaLocale.h>
#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace documents::testing {
namespace {

using namespace std::chrono_literals;

const std::string kReader = std::string(ZINTRA_BIN_DIR) + "/readmodel";

TEST(ReadInChild, AReaderThatNeverEndsIsStoppedAtItsLimit) {
    com::testing::TempDir dir;
    const std::string reader = dir.file("reader");
    std::ofstream(reader) << "#!/bin/sh\nexec sleep 30\n";
    ASSERT_EQ(::chmod(reader.c_str(), 0700), 0);
    for (const bool fromMemory : {false, true}) {
        SCOPED_TRACE(fromMemory);
        LibraryRead read{dir.file("model.lwo"), 0, 1.0, std::nullopt, "", {}};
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

// The reader, which reads its arguments in the C locale, is given the scale
// it reads back exactly, also by a program whose C library writes ",".
TEST(ReadInChild, TheScaleReachesTheReaderWhateverTheLocale) {
    com::testing::TempDir dir;
    const std::string reader = dir.file("reader"), given = dir.file("given");
    std::ofstream(reader) << "#!/bin/sh\nprintf '%s\\n' \"$4\" >> '" << given << "'\n";
    ASSERT_EQ(::chmod(reader.c_str(), 0700), 0);
    const double scales[] = {2.5, 0.01, 1.0 / 3, -1e-7, 1};
    {
        com::testing::CommaLocale comma;
        REQUIRE_COMMA_LOCALE(comma);
        for (const double scale : scales) {
            std::string scene, why;
            EXPECT_FALSE(ReadInChild({dir.file("model.lwo"), 0, scale, std::nullopt, ""}, reader,
                                     10s, &scene, &why));
        }
    }
    std::ifstream in(given);
    for (const double scale : scales) {
        std::string text;
        ASSERT_TRUE(std::getline(in, text));
        char* end = nullptr;
        EXPECT_EQ(std::strtod(text.c_str(), &end), scale) << text;
        EXPECT_EQ(*end, '\0') << text;
    }
}

// How a reader ended, in words: its own status when its memory ran out, a
// kill from outside as such, a signal of its own as damage, and an answer
// larger than the converter's bound for it refused; each bound named.
TEST(ReadInChild, HowTheReaderEndedIsNamed) {
    com::testing::TempDir dir;
    const std::string model = dir.file("model.cob");
    std::ofstream(model) << "Caligari V00.01ALH";
    const reader::Bound bound = reader::BoundFor(18, {}, reader::ThisMachine());
    const std::string outOfMemory =
        "the model library needs more memory to read it than " + reader::Described(bound);
    const struct {
        const char* script;
        std::string why;
    } cases[] = {
        {"exit 71", outOfMemory},
        {"kill -KILL $$",
         "the model library's reader was ended from outside (SIGKILL), as the system ends a "
         "process when memory runs short"},
        {"kill -SEGV $$", "the file is damaged: the model library stopped on it (SIGSEGV)"},
        {"printf =; head -c 2000000 /dev/zero",
         "the model library's reader answered with more than the converter's bound of " +
             std::to_string(reader::AnswerBytes(18, {}, bound) >> 20) + " MiB for its answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string reader = dir.file("reader");
        std::ofstream(reader, std::ios::trunc) << "#!/bin/sh\n" << c.script << "\n";
        ASSERT_EQ(::chmod(reader.c_str(), 0700), 0);
        LibraryRead read;
        read.path = model;
        std::string scene, why;
        EXPECT_FALSE(ReadInChild(read, reader, 30s, &scene, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(scene.empty());
    }
}

// Whether `pid`, a child of this process, has ended; it is reaped then.
bool Ended(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// Waits for `done` by polling, for as long as a loaded machine could need.
template <class Done>
bool Within(std::chrono::seconds most, Done done) {
    const auto end = std::chrono::steady_clock::now() + most;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The child of `parent` (the first one listed), or 0 while it has none.
pid_t ChildOf(pid_t parent) {
    const std::string task =
        "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    std::ifstream in(task);
    pid_t child = 0;
    return in >> child ? child : 0;
}

// A program killed while its reader waits on a file that never comes (a
// FIFO no one writes): the reader is gone with it, not left reading with
// no one to answer. Orphans come to this process, which waits for it.
TEST(ReadInChild, TheReaderEndsWithTheProgramThatStartedIt) {
    const std::string reader = kReader;
    com::testing::TempDir dir;
    const std::string fifo = dir.file("slow.cob");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        LibraryRead read;
        read.path = fifo;
        std::string scene, why;
        ReadInChild(read, reader, 600s, &scene, &why);
        ::_exit(0);
    }
    pid_t child = 0;
    ASSERT_TRUE(Within(60s, [&] { return (child = ChildOf(program)) != 0; }));
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    const bool gone = Within(60s, [&] { return Ended(child); });
    if (!gone) ::kill(child, SIGKILL), ::waitpid(child, &status, 0);
    EXPECT_TRUE(gone);
}

// A reader whose program has gone before it could note it ends at once.
TEST(ReadInChild, AReaderWhoseProgramHasGoneEndsAtOnce) {
    const std::string reader = kReader;
    com::testing::TempDir dir;
    const std::string fifo = dir.file("slow.cob");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Its parent is this process, not the one named.
    const com::ChildRun run = com::RunInChild(
        {reader, {"--parent=" + std::to_string(::getppid()), "0", "0x1p+0", fifo}, -1}, 600s);
    EXPECT_EQ(run.Ending, com::ChildRun::End::Finished) << run.How;
    EXPECT_TRUE(run.Said.empty());
}

}  // namespace
}  // namespace documents::testing
