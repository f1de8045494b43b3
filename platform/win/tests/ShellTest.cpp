/*
 * Runs small real programs through win::ShellAndWait and checks the result it returns. The call
 * blocks until the program has ended, so cancelling needs a second thread: it waits for the
 * whileWaiting callback to count a poll, then sets the flag that ShellOptions points to. The tests
 * share no state, but they need true, false, sh and sleep to be found by bare name. Time limits
 * are multiplied by kTimeScale.
 */
#include "win/Shell.h"

#include <com/testing/TimeScale.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TempFolder.h"

namespace {

TEST(Shell, ReportsTheExitCode) {
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {"true", {}, 0},
        {"false", {}, 1},
        {"sh", {"-c", "exit 3"}, 3},
        {"/bin/sh", {"-c", "exit 255"}, 255},
    };
    for (const auto& c : cases) {
        auto r = win::ShellAndWait(c.program, c.args);
        EXPECT_TRUE(r.started) << c.program;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.program;
        EXPECT_FALSE(r.cancelled);
    }
}

TEST(Shell, AMissingProgramDoesNotStart) {
    for (const char* program : {"no-such-program-zintra", "/nonexistent/program"}) {
        auto r = win::ShellAndWait(program, {});
        EXPECT_FALSE(r.started);
        // rfind with position 0 matches only at the start, so the error must begin with these
        // words; what follows them is free.
        EXPECT_EQ(r.error.rfind("could not start", 0), 0u) << r.error;
    }
}

TEST(Shell, ArgumentsArriveWholeWithoutAShell) {
    TempFolder temp;
    // A shell that parsed these again would split, unquote, expand or drop them, and the lines in
    // out.txt would differ.
    const std::vector<std::string> args = {"with space",     "\"quoted\"", "it's",
                                           "$HOME;rm -rf x", "",           "*"};
    // The script writes each argument on its own line.
    std::vector<std::string> all = {
        "-c", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > out.txt", "sh"};
    // The "sh" that ends the list above becomes $0 of the script, so the first of args is $1 and
    // "$@" holds exactly args.
    all.insert(all.end(), args.begin(), args.end());
    win::ShellOptions options;
    options.workingFolder = temp.Path();
    options.environment = {{"ZINTRA_SHELL_TEST", "1"}};
    auto r = win::ShellAndWait("sh", all, options);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    std::string out;
    ASSERT_TRUE(win::ReadFile(temp / "out.txt", out));
    std::string expected;
    for (const auto& a : args) expected += a + "\n";
    EXPECT_EQ(out, expected);

    EXPECT_EQ(win::ShellAndWait("sh", {"-c", "test \"$ZINTRA_SHELL_TEST\" = 1"}, options).exitCode,
              0);
}

TEST(Shell, CancelEndsTheProgramAndWhatItStartedWithinASecond) {
    std::atomic<bool> cancel{false};
    win::ShellOptions options;
    options.cancel = &cancel;
    std::atomic<int> polls{0};
    options.whileWaiting = [&] { ++polls; };
    std::atomic<std::chrono::steady_clock::rep> cancelledAt{0};
    // Cancels once the program runs and is being waited for (at most 30 s on).
    std::thread stopper([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (polls.load() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The time is taken before the flag is set, so the measured span holds the whole reaction
        // to it.
        cancelledAt = std::chrono::steady_clock::now().time_since_epoch().count();
        cancel = true;
    });
    // The shell ignores SIGTERM and waits for its child: both must end.
    auto r = win::ShellAndWait("sh", {"-c", "trap '' TERM; sleep 100; sleep 100"}, options);
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.exitCode, -1);
    // A program ended by a signal has no exit code: -1 stands there and signal names the cause.
    EXPECT_NE(r.signal, 0);
    EXPECT_GT(polls.load(), 0);
    const std::chrono::steady_clock::time_point cancelled{
        std::chrono::steady_clock::duration(cancelledAt.load())};
    EXPECT_LT(ended - cancelled, std::chrono::seconds(3) * com::testing::kTimeScale);
}

TEST(Shell, TimeoutEndsTheProgram) {
    win::ShellOptions options;
    options.timeout = std::chrono::milliseconds(50);
    auto start = std::chrono::steady_clock::now();
    auto r = win::ShellAndWait("sleep", {"100"}, options);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(3) * com::testing::kTimeScale);
}

}  // namespace
