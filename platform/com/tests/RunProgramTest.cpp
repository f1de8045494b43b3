// The tests run outside programs with paths of wherever the checkout lies:
// every word must arrive as it was given, and how the program ended and what
// it wrote must come back whole.
#include <com/testing/RunProgram.h>
#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using com::testing::RunOptions;
using com::testing::RunProgram;
using com::testing::ShellLine;

// Words no shell would leave alone, and one byte that is no UTF-8.
const std::vector<std::string> kAwkwardWords = {
    "with space", "zintra é", "it's",     "say \"hi\"", "$HOME", "${PATH}", "`id`",
    "$(id)",      "a\nb",     "\xff\xfe", "",           "*",     "~",       "a\\b",
    "; exit 9 #", "-n",       "\t",       "'",          "\"",    "|",       "&",
};

// What `printf '%s\0'` printed, one word per NUL.
std::vector<std::string> Split(const std::string& out) {
    std::vector<std::string> words;
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find('\0', start);
        words.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

TEST(RunProgram, EveryWordReachesTheProgramUnchanged) {
    std::vector<std::string> words = {"printf", "%s\\0"};
    words.insert(words.end(), kAwkwardWords.begin(), kAwkwardWords.end());
    const auto r = RunProgram(words);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Split(r.out), kAwkwardWords);

    // The same words through the one shell line a pipeline needs.
    const auto shell = RunProgram({"sh", "-c", ShellLine(words) + " | cat"});
    EXPECT_EQ(shell.status, 0) << shell.err;
    EXPECT_EQ(Split(shell.out), kAwkwardWords);
}

TEST(RunProgram, GivesBackHowTheProgramEndedAndWhatItWrote) {
    const struct {
        const char* what;
        std::vector<std::string> words;
        RunOptions options;
        int status, signal;
        std::string out, err;
    } cases[] = {
        {"exit status with both outputs apart",
         {"sh", "-c", "printf out; printf err >&2; exit 3"},
         {},
         3,
         0,
         "out",
         "err"},
        {"standard error into the output",
         {"sh", "-c", "printf 1; printf 2 >&2; printf 3"},
         {.errIntoOut = true},
         0,
         0,
         "123",
         ""},
        {"ended by a signal", {"sh", "-c", "printf x; kill -TERM $$"}, {}, -1, SIGTERM, "x", ""},
        {"an environment added and one replaced",
         {"sh", "-c", "printf '%s|%s' \"$ZINTRA_RUN_A\" \"$HOME\""},
         {.env = {{"ZINTRA_RUN_A", "a b $c"}, {"HOME", "/nowhere é"}}},
         0,
         0,
         "a b $c|/nowhere é",
         ""},
        {"standard input, then its end",
         {"cat"},
         {.input = "line one\nline two"},
         0,
         0,
         "line one\nline two",
         ""},
        {"no input: an end at once", {"cat"}, {}, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram(c.words, c.options);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.signal, c.signal) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST(RunProgram, ProgramThatCannotStartEndsAs127AndSaysWhy) {
    const auto missing = RunProgram({"zintra-no-such-program", "x"});
    EXPECT_EQ(missing.status, 127);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.err.find("zintra-no-such-program"), std::string::npos) << missing.err;

    com::testing::TempDir dir;
    const auto gone = RunProgram({"pwd"}, {.folder = dir.file("no such folder")});
    EXPECT_NE(gone.status, 0);
}

TEST(RunProgram, RunsInAFolderWhoseNameHoldsASpaceAndANonAsciiLetter) {
    com::testing::TempDir dir;
    const std::filesystem::path folder = dir.path() / "with space" / "zintra é";
    std::filesystem::create_directories(folder);
    const auto r = RunProgram({"pwd", "-P"}, {.folder = folder.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::filesystem::canonical(folder).string() + "\n");
}

// More than a pipe holds each way at once: a runner that wrote all input
// before reading, or read one output to its end before the other, would hang.
TEST(RunProgram, LargeInputAndBothLargeOutputsDoNotStall) {
    std::string input;
    for (int i = 0; input.size() < (1 << 20); ++i) input += std::to_string(i) + "\n";
    const auto r = RunProgram({"sh", "-c", "tee /dev/stderr"}, {.input = input});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), input.size());
    EXPECT_TRUE(r.out == input);
    EXPECT_TRUE(r.err == input);

    // A program that stops reading early does not take the test with it.
    const auto early = RunProgram({"head", "-c", "1"}, {.input = input});
    EXPECT_EQ(early.status, 0);
    EXPECT_EQ(early.out, "0");
}

}  // namespace
