/*
 * Checks the text rules behind the number boxes of the option dialogs, without creating any
 * widget. Key filters decide which characters may be typed, check functions turn the text left in
 * a box into an acceptable one, and step functions apply an arrow click, checking unreadable text
 * first. Text that is already in range comes back exactly as typed, and only a replaced or stepped
 * value is formatted anew. Snap intervals also depend on the user locale, which is shared state
 * that a test must set before it calls them.
 */
#include <options/ValueFields.h>

#include <util/VbNumber.h>

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>
#include <optional>
#include <string>

namespace {

using namespace options;

// Puts the locale back to C before each test, because some tests below switch it and do not
// restore it themselves.
class ValueFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { vb::SetUserLocale(QLocale::c()); }
};

// Codes 8, 9 and 13 are Backspace, Tab and Enter, which pass even though they are not digits.
// Escape, 27, is filtered out.
TEST_F(ValueFieldsTest, KeyFiltersKeepTheirClassAndTheEditingKeys) {
    struct Case {
        KeyClass keys;
        char32_t c;
        bool kept;
    } cases[] = {
        {KeyClass::Digits, U'7', true},
        {KeyClass::Digits, U'-', false},
        {KeyClass::Digits, U'.', false},
        {KeyClass::Digits, 8, true},
        {KeyClass::Digits, 9, true},
        {KeyClass::Digits, 13, true},
        {KeyClass::Digits, 27, false},
        {KeyClass::Digits, U'a', false},
        {KeyClass::DigitsMinus, U'-', true},
        {KeyClass::DigitsMinus, U',', false},
        {KeyClass::DigitsSeparators, U'.', true},
        {KeyClass::DigitsSeparators, U',', true},
        {KeyClass::DigitsSeparators, U'-', false},
        {KeyClass::DigitsSeparators, U' ', false},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyAllowed(c.keys, c.c), c.kept) << int(c.c);
}

// The range is 0.01 to 1. A value outside it is replaced by the nearer limit written with two
// decimals, so 1.5 gives "1.00", while "1" stays "1". Empty text counts as too small, whereas text
// made only of points yields no value.
TEST_F(ValueFieldsTest, SnapIntervalCheck) {
    // No text: not a number, so the box keeps its last value.
    const std::pair<const char*, const char*> cases[] = {
        {"", "0.01"},     {"0", "0.01"},  {"0.005", "0.01"},  {"1.5", "1.00"}, {"1", "1"},
        {"0.01", "0.01"}, {"0.5", "0.5"}, {"0.125", "0.125"}, {"..", nullptr}, {".", nullptr},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(CheckSnapInterval(in), out ? std::optional<std::string>(out) : std::nullopt)
            << in;
}

// Steps are taken on whole hundredths: 0.125 goes to 0.13 or 0.11, as if it started from 12
// hundredths. The result is then held between 0.01 and 1.00.
TEST_F(ValueFieldsTest, SnapArrowsStepWholeHundredthsWithinRange) {
    struct Case {
        const char* in;
        bool up;
        const char* out;
    } cases[] = {
        {"1.00", true, "1.00"},
        {"0.01", false, "0.01"},
        {"0.99", true, "1.00"},
        {"0.5", false, "0.49"},
        {"0.125", true, "0.13"},
        {"0.125", false, "0.11"},
        // Unreadable: checked first, then stepped.
        {"", true, "0.02"},
        {"..", false, "0.01"},
        {"99999999999", false, "0.99"},
    };
    // Empty text is first checked to 0.01 and then stepped to 0.02. The huge number is first cut
    // to 1.00, so one step down gives 0.99.
    for (const Case& c : cases) EXPECT_EQ(StepSnapInterval(c.in, c.up), c.out) << c.in;
}

// The text for an empty box belongs to the rule and need not be its minimum: undo entries give 100
// although the lowest allowed is 2. Overlong input also differs by rule, falling back to 0 for the
// grid origin but going to the maximum of 1000 for undo entries. Leading zeros survive, as "007"
// shows.
TEST_F(ValueFieldsTest, WholeNumberChecks) {
    struct Case {
        const WholeRule* rule;
        const char* in;
        const char* out;
    } cases[] = {
        {&kGridOriginRule, "", "0"},
        {&kGridOriginRule, "-", "0"},
        {&kGridOriginRule, "1500", "1000"},
        {&kGridOriginRule, "-1500", "-1000"},
        {&kGridOriginRule, "1000", "1000"},
        {&kGridOriginRule, "-1000", "-1000"},
        {&kGridOriginRule, "12345678901", "0"},
        {&kGridOriginRule, "5-", "0"},
        {&kGridSizeRule, "", "1000"},
        {&kGridSizeRule, "0", "1"},
        {&kGridSizeRule, "20000", "10000"},
        {&kGridSizeRule, "10000", "10000"},
        {&kGridSizeRule, "007", "007"},
        {&kUndoEntriesRule, "", "100"},
        {&kUndoEntriesRule, "0", "2"},
        {&kUndoEntriesRule, "1", "2"},
        {&kUndoEntriesRule, "2", "2"},
        {&kUndoEntriesRule, "5000", "1000"},
        {&kUndoEntriesRule, "99999999999", "1000"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckWhole(c.in, *c.rule), c.out) << c.in;
}

TEST_F(ValueFieldsTest, AttachedArrowsKeepTheirOwnRange) {
    // The fields are step, lowest and highest value. The interval's arrows stop at 100 although
    // the rule for typed text allows up to 10000.
    const ArrowRange interval{1, 1, 100}, origin{10, -1000, 1000};
    EXPECT_EQ(StepWhole("100", true, interval, kGridSizeRule), "100");
    // 5000 is valid as typed text, yet an upward click brings it down to the arrows' own limit of
    // 100.
    EXPECT_EQ(StepWhole("5000", true, interval, kGridSizeRule), "100");
    EXPECT_EQ(StepWhole("99", true, interval, kGridSizeRule), "100");
    EXPECT_EQ(StepWhole("1", false, interval, kGridSizeRule), "1");
    // 995 + 10 would be 1005, so the result is held at 1000. On the next line a lone minus is
    // first checked to 0 and then stepped to 10.
    EXPECT_EQ(StepWhole("995", true, origin, kGridOriginRule), "1000");
    EXPECT_EQ(StepWhole("-", true, origin, kGridOriginRule), "10");
}

// Each check takes the edited box first and the other box second, and only the edited one is
// changed: a start above the maximum is lowered to it, and a maximum below the start is raised to
// it.
TEST_F(ValueFieldsTest, FogBoxesKeepStartAndMaximumInOrder) {
    EXPECT_EQ(CheckFogStart("50", "20"), "20");
    EXPECT_EQ(CheckFogMaximum("3", "5"), "5");
    // The other box does not lift the fixed ceiling: even with 99999 as the maximum, the start is
    // cut to 9999.
    EXPECT_EQ(CheckFogStart("10000", "99999"), "9999");
    EXPECT_EQ(CheckFogStart("007", "20"), "007");
    EXPECT_EQ(CheckFogStart("", "20"), "0");
    EXPECT_EQ(CheckFogStart("-", ""), "0");
    EXPECT_EQ(CheckWhole("150", kFogDensityRule), "100");
    EXPECT_EQ(CheckWhole("", kFogDensityRule), "0");
    EXPECT_EQ(CheckWhole("100", kFogDensityRule), "100");
}

TEST_F(ValueFieldsTest, ScatterFrequencyAndExtinction) {
    const std::pair<float, int32_t> shown[] = {{0.11f, 3},
                                               {1.0f, 1},
                                               {0.25f, 2},
                                               {0.04f, 5},
                                               {0.0f, 3},
                                               {-1.0f, 3},
                                               {std::numeric_limits<float>::infinity(), 3},
                                               {std::numeric_limits<float>::quiet_NaN(), 3}};
    for (auto [extinction, f] : shown) EXPECT_EQ(ScatterFrequency(extinction), f) << extinction;
    EXPECT_DOUBLE_EQ(ScatterExtinction(1), 1.0);
    EXPECT_DOUBLE_EQ(ScatterExtinction(2), 0.25);
    EXPECT_DOUBLE_EQ(ScatterExtinction(5), 0.04);
    EXPECT_DOUBLE_EQ(ScatterExtinction(3), 1.0 / 9);
}

// The replacement for empty text and the stepped value are written with the locale's comma, while
// "0,5" is in range and comes back as typed.
TEST_F(ValueFieldsTest, CommaLocaleWritesAndReadsItsSeparator) {
    vb::SetUserLocale(QLocale(QLocale::German));
    EXPECT_EQ(CheckSnapInterval(""), "0,01");
    EXPECT_EQ(CheckSnapInterval("0,5"), "0,5");
    EXPECT_EQ(StepSnapInterval("0,125", true), "0,13");
}

// Either decimal sign where the text holds one separator, under either
// locale; a grouped text only in the locale's own form.
TEST_F(ValueFieldsTest, SnapIntervalsTakeEitherDecimalSign) {
    const QLocale german(QLocale::German, QLocale::Germany),
        english(QLocale::English, QLocale::UnitedStates), c = QLocale::c();
    // Under German, "1.234,5" is read as 1234.5 and cut to "1,00", while under C it is not a
    // number. Text in range keeps the sign it was typed with, but stepping rewrites it in the
    // locale's form, so "0.5" becomes "0,51" under German. The locale member is a reference, so
    // the QLocale objects above must outlive the table.
    const struct {
        const QLocale& locale;
        const char* text;
        const char* left;  // none: not a number
        const char* up;
    } cases[] = {
        {german, "0.5", "0.5", "0,51"},
        {german, "0,25", "0,25", "0,26"},
        {german, "1.234,5", "1,00", "1,00"},
        {german, "0,5.1", nullptr, "0,02"},
        {c, "1,5", "1.00", "1.00"},
        {c, "0,25", "0,25", "0.26"},
        {c, "1.234,5", nullptr, "0.02"},
        // A thousand grouped as the user's locale groups it, never one.
        {english, "1,000", "1.00", "1.00"},
        {german, "1.000", "1,00", "1,00"},
        {english, "0,125", "0,125", "0.13"},
        {english, "1234,567", nullptr, "0.02"},
    };
    for (const auto& k : cases) {
        // Has to come before both calls, since they take the locale from this shared setting and
        // not from an argument.
        vb::SetUserLocale(k.locale);
        SCOPED_TRACE(std::string(k.text) + " " + k.locale.name().toStdString());
        EXPECT_EQ(CheckSnapInterval(k.text),
                  k.left ? std::optional<std::string>(k.left) : std::nullopt);
        // Where the check finds no number, stepping up still gives two hundredths, because it
        // starts from the lowest value.
        EXPECT_EQ(StepSnapInterval(k.text, true), k.up);
    }
}

}  // namespace
