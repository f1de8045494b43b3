/*
 * Checks the log as a host receives it: LogCapture collects the lines, the tests write through the
 * vireo_log calls or the core's create and terminate, then compare whole lines. A capture must
 * exist before the first write it is to see. The cases cover the prefix, the greeting and
 * farewell, the length limit and writers on several threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vireo/core.h"
#include "vireo/log.h"
#include "vireo/testing/test_host.h"
#include "vireo/vireo.h"

using vireo::test::LogCapture;

TEST(Log, LinesCarryTheirPrefix) {
    LogCapture log;
    vireo_log("value %d\n", 42);
    vireo_log_text("plain");
    vireo_log_text("");
    vireo_log_error("bad %s\n", "thing");
    vireo_log_error_text("worse");
    const std::vector<std::string> want = {"Vireo:value 42\n", "Vireo:plain\n", "Vireo:\n",
                                           "Vireo:***ERROR*** bad thing\n",
                                           "Vireo:***ERROR*** worse\n"};
    EXPECT_EQ(log.lines(), want);
}

TEST(Log, GreetingAtCreateAndFarewellAtTerminate) {
    LogCapture log;
    char text[VIREO_ERRTEXT_MAX];
    ASSERT_EQ(vireo_create(text, 1, 0, 0), 0);
    ASSERT_EQ(vireo_terminate(text), 0);
    const std::vector<std::string> lines = log.lines();
    // With fewer than two lines, front() and back() could be the same line, or read an empty
    // vector.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(),
              "Vireo:***** Hello. How are you ? (Framewright(R) Encoder ver:2.67 Vireo Core "
              "build:Nov 13 2002 18:45:37) *****\n");
    EXPECT_EQ(lines.back(), "Vireo:***** See you again. *****\n");
}

TEST(Log, OverlongLinesAreCutNotOverrun) {
    LogCapture log;
    const std::string huge(100000, 'y');
    vireo_log_text(huge.c_str());
    vireo_log("%s", huge.c_str());
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), size_t(vireo::kLogLineMax - 1));
    EXPECT_EQ(lines[0].back(), '\n');
    EXPECT_EQ(lines[1].size(), size_t(vireo::kLogLineMax - 1));
}

TEST(Log, ConcurrentWritersNeverInterleave) {
    LogCapture log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            const std::string body(200, static_cast<char>('a' + t));
            for (int i = 0; i < 200; ++i) vireo_log_text(body.c_str());
        });
    for (std::thread& t : threads) t.join();
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 800u);
    for (const std::string& l : lines) {
        // 6 characters of "Vireo:", 200 of body and 1 newline make 207; a merged or split line has
        // another length.
        ASSERT_EQ(l.size(), 6u + 200u + 1u);
        // l[6] is the first body letter, so the first differing character must be the newline at 6
        // + 200 = 206.
        EXPECT_EQ(l.find_first_not_of(l[6], 6), 206u) << l;
    }
}
