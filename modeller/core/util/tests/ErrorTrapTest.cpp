/*
 * Checks how a trap reruns a failing step, which handler it asks and what leaves it. Module traps
 * end by raising the error again, while event traps report it and return. The handlers are shared
 * state that the fixture clears after each test.
 */
#include "util/ErrorTrap.h"

#include <gtest/gtest.h>

namespace {

using namespace util;

class ErrorTraps : public ::testing::Test {
protected:
    // The handlers set in the tests capture locals by reference, so they must be gone before the
    // next test runs.
    void TearDown() override {
        SetGeneralErrorHandler({});
        SetApplicationErrorHandler({});
    }
};

TEST_F(ErrorTraps, AResumedStepRunsOnceMoreThenRaisesWithTheModulesSource) {
    int runs = 0;
    EXPECT_EQ(Trapped("modX",
                      [&] {
                          // The first run raises error 6, which the default answer resumes; the
                          // second run returns 42.
                          if (++runs == 1) com::Raise(com::err::Overflow, "inner");
                          return 42;
                      }),
              42);
    EXPECT_EQ(runs, 2);

    runs = 0;  // an error that repeats on every try must not loop
    try {
        Trapped("modX", [&] {
            ++runs;
            com::Raise(com::err::DivisionByZero, "inner", "Division by zero");
        });
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::DivisionByZero);
        EXPECT_EQ(e.Description(), "Division by zero");
        EXPECT_EQ(e.Source(), "modX");
    }
    EXPECT_EQ(runs, 2);

    runs = 0;  // not resumable: raised at once
    EXPECT_THROW(Trapped("modX", [&] { ++runs, com::Raise(com::err::SubscriptOutOfRange, "a"); }),
                 com::Error);
    EXPECT_EQ(runs, 1);
}

TEST_F(ErrorTraps, ModulesAskTheGeneralHandlerWithoutAMessage) {
    std::vector<std::string> asked;
    SetGeneralErrorHandler([&](const com::Error& e, const std::string& location, bool show) {
        asked.push_back(location + ":" + std::to_string(e.Number()) + ":" + (show ? "show" : "-"));
        // Overflow would be resumed by default; this answer ends the step after one question, and
        // the error still reaches the caller.
        return ZGXExitSub;
    });
    EXPECT_THROW(Trapped("modY", [] { com::Raise(com::err::Overflow, "a"); }), com::Error);
    EXPECT_EQ(asked, (std::vector<std::string>{"modY:6:-"}));
}

TEST_F(ErrorTraps, EventHandlersReportShownAndNothingEscapes) {
    std::vector<std::string> asked;
    SetApplicationErrorHandler(
        [&](const com::Error& e, const std::string& location, bool fatal, bool show) {
            asked.push_back(location + ":" + std::to_string(e.Number()) + (fatal ? ":fatal" : "") +
                            (show ? ":show" : ""));
            // The handler answers resume both times, yet the step runs only twice: the second
            // failure ends it whatever the answer.
            return ZGXResume;
        });
    int runs = 0;
    TrappedEvent("Progress", [&] {
        ++runs;
        com::Raise(com::err::PermissionDenied, "a");
    });
    EXPECT_EQ(runs, 2);
    // The second failure after "resume" is reported as fatal, so nothing loops.
    EXPECT_EQ(asked, (std::vector<std::string>{"Progress:70:show", "Progress:70:fatal:show"}));
}

TEST(ErrorClassification, DefaultAnswers) {
    // The cast keeps the bits of a code above 2147483647, which makes it a negative error number.
    for (int32_t n : {6, 11, 16, 3075, 3077, static_cast<int32_t>(0x88760315u)})
        EXPECT_EQ(ClassifyError(n), ZGXResume) << n;
    EXPECT_EQ(ClassifyError(32755), ZGXExitSub);
    EXPECT_EQ(ClassifyError(9), ZGXUnrecoverable);
}

}  // namespace
