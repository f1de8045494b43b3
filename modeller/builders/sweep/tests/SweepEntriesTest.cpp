#include <sweep/SweepEntries.h>

#include <com/testing/CommaLocale.h>

#include <gtest/gtest.h>

namespace sweep {
namespace {

TEST(SweepEntriesTest, LeavingABoxCorrectsItsText) {
    struct Case {
        std::string text, rotate, scale;
    };
    const Case cases[] = {
        {"", "0", "1"},  {"150", "100", "150"}, {"5000", "100", "1000"}, {"word", "1", "0"},
        {"0", "0", "0"}, {"-3", "-3", "-3"},    {"2.5", "2.5", "2.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RotateFocusLost(c.text), c.rotate) << c.text;
        EXPECT_EQ(ScaleFocusLost(c.text), c.scale) << c.text;
    }
}

TEST(SweepEntriesTest, ArrowsStepAndHoldTheirRange) {
    struct Case {
        std::string text, up, down;
    };
    const Case rotate[] = {{"1", "1.1", "0.9"},
                           {"100.0", "100.0", "99.9"},
                           {"0.0", "0.1", "0.0"},
                           // An empty or unreadable box takes its focus-loss value first.
                           {"", "0.1", "0.0"},
                           {"abc", "1.1", "0.9"}};
    const Case scale[] = {{"95", "100", "80"}, {"1", "10", "1"},   {"1000", "1000", "990"},
                          {"15", "20", "1"},   {"10", "20", "1"},  {"100", "110", "90"},
                          {"", "10", "1"},     {"word", "10", "1"}};
    const auto check = [&] {
        for (const Case& c : rotate) {
            EXPECT_EQ(RotateUp(c.text), c.up) << c.text;
            EXPECT_EQ(RotateDown(c.text), c.down) << c.text;
        }
        for (const Case& c : scale) {
            EXPECT_EQ(ScaleUp(c.text), c.up) << c.text;
            EXPECT_EQ(ScaleDown(c.text), c.down) << c.text;
        }
    };
    check();
    // The same on a desktop whose C library writes ",".
    com::testing::CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    check();
}

TEST(SweepEntriesTest, KeyFiltersLetNumbersThrough) {
    for (int key : {int('0'), int('9'), 8, 9, 13}) {
        EXPECT_TRUE(RotateKeyPasses(key)) << key;
        EXPECT_TRUE(ScaleKeyPasses(key)) << key;
    }
    for (int key : {'.', ','}) {
        EXPECT_TRUE(RotateKeyPasses(key));
        EXPECT_FALSE(ScaleKeyPasses(key));
    }
    for (int key : {'-', 'a', ' '}) {
        EXPECT_FALSE(RotateKeyPasses(key)) << key;
        EXPECT_FALSE(ScaleKeyPasses(key)) << key;
    }
}

}  // namespace
}  // namespace sweep
