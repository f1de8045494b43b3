#include <sweep/SweepEntries.h>

#include <com/testing/CommaLocale.h>
#include <util/VbNumber.h>

#include <gtest/gtest.h>

#include <optional>

namespace sweep {
namespace {

// The boxes' texts follow the user's locale: each test names the one it
// runs under.
class SweepEntriesTest : public ::testing::Test {
protected:
    void SetUp() override { vb::SetUserLocale(QLocale::c()); }
    void TearDown() override { vb::SetUserLocale(QLocale::system()); }
};

TEST_F(SweepEntriesTest, LeavingABoxCorrectsItsText) {
    struct Case {
        std::string text;
        std::optional<std::string> rotate;
        std::string scale;
    };
    const Case cases[] = {
        {"", "0", "1"},  {"150", "100", "150"}, {"5000", "100", "1000"}, {"word", {}, "0"},
        {"0", "0", "0"}, {"-3", "-3", "-3"},    {"2.5", "2.5", "2.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RotateFocusLost(c.text), c.rotate) << c.text;
        EXPECT_EQ(ScaleFocusLost(c.text), c.scale) << c.text;
    }
}

TEST_F(SweepEntriesTest, ArrowsStepAndHoldTheirRange) {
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

// The rotation reads either decimal sign where the text holds one separator
// and writes the user's; a grouped text reads with the locale or not at all,
// and a rotation stored with "." reads under either locale.
TEST_F(SweepEntriesTest, RotationInTheUsersDecimalSign) {
    const QLocale german(QLocale::German, QLocale::Germany),
        english(QLocale::English, QLocale::UnitedStates), c = QLocale::c();
    const struct {
        const QLocale& locale;
        std::string typed;
        std::optional<double> value;
        std::optional<std::string> left;
        std::string up;
    } cases[] = {
        {german, "0,5", 0.5, "0,5", "0,6"},
        {german, "0.5", 0.5, "0.5", "0,6"},
        {german, "2,25", 2.25, "2,25", "2,4"},
        {german, "1.234,5", 1234.5, "100", "100,0"},
        {german, "1.2,3", {}, {}, "1,1"},
        {german, "1", 1, "1", "1,1"},
        {c, "1,5", 1.5, "1,5", "1.6"},
        {c, "0.75", 0.75, "0.75", "0.9"},
        {c, "1.234,5", {}, {}, "1.1"},
        // A thousand grouped as the user's locale groups it, never one.
        {english, "1,000", 1000, "100", "100.0"},
        {german, "1.500", 1500, "100", "100,0"},
        {german, "1,000", 1, "1,000", "1,1"},
        {german, "0.500", 0.5, "0.500", "0,6"},
        {english, "1234,567", {}, {}, "1.1"},
    };
    for (const auto& k : cases) {
        vb::SetUserLocale(k.locale);
        SCOPED_TRACE(k.typed + " " + k.locale.name().toStdString());
        EXPECT_EQ(NumberOf(k.typed), k.value);
        EXPECT_EQ(RotateFocusLost(k.typed), k.left);
        EXPECT_EQ(RotateUp(k.typed), k.up);
    }
    vb::SetUserLocale(german);
    EXPECT_EQ(OneDecimal(0.9f), "0,9");
    EXPECT_EQ(RotateDown("1"), "0,9");
    EXPECT_EQ(NumberOf("0.9"), 0.9);
}

TEST_F(SweepEntriesTest, KeyFiltersLetNumbersThrough) {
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
