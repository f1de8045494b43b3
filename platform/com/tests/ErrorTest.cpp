/*
 * Checks that errors raised through com::Raise arrive as com::Error with number, description and
 * source, and how the two wrappers treat them: WithSource rethrows under its own source,
 * ResumeNext hands the error back as a value.
 */
#include "com/Error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Error, RaiseTakesTheDefaultTextOfTheNumber) {
    try {
        com::Raise(9, "modIndex");
        // Reached only if Raise returns, which would otherwise let the test pass with no check
        // run.
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), 9);
        EXPECT_EQ(e.Description(), "Subscript out of range");
        EXPECT_EQ(e.Source(), "modIndex");
    }
}

TEST(Error, ReRaiseKeepsNumberAndDescriptionAndTakesMySource) {
    try {
        com::WithSource("Zintra Scene Graph",
                        [] { com::Raise(1234, "inner", "Something failed"); });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), 1234);
        EXPECT_EQ(e.Description(), "Something failed");
        EXPECT_EQ(e.Source(), "Zintra Scene Graph");
    }
}

TEST(Error, WithSourceMapsForeignExceptionsAndPassesValues) {
    EXPECT_EQ(com::WithSource("m", [] { return 42; }), 42);
    try {
        // The declared int matters: a lambda that only throws would deduce void and not exercise
        // the value-returning form.
        com::WithSource("m", []() -> int { throw std::runtime_error("boom"); });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::InvalidProcedureCall);
        EXPECT_EQ(e.Description(), "boom");
        EXPECT_EQ(e.Source(), "m");
    }
}

TEST(Error, ResumeNextSwallowsOneCall) {
    int after = 0;
    // The error comes back in an optional, which is empty when the call raises nothing.
    auto e = com::ResumeNext([] { com::Raise(11, "x"); });
    after = 1;
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->Number(), 11);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(com::ResumeNext([] {}).has_value());
}

}  // namespace
