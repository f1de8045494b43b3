/*
 * Checks the conversions between numbers and text that follow Visual Basic's rules: pattern
 * formatting, the general form, rounding to whole numbers and the parsing of user text. Most tests
 * run tables of worked cases, with the locale passed in explicitly instead of taken from the user.
 * The last test compares formatting with printf over many random values, leaving out those where
 * the two may round differently.
 */
#include "util/VbNumber.h"

#include <com/Error.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>

namespace {

const QLocale kDot(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(VbFormat, PatternsOfDoubles) {
    // A 0 in the pattern forces a digit and a # shows one only when needed, so 2 under
    // "0.0############" gives 2.0. A pattern that starts with the point drops a leading zero: 0.5
    // gives .5. Rounding works on the decimal digits, so 0.05 at one place is a tie and goes up to
    // 0.1.
    const FormatCase cases[] = {
        {1234.5, "0.00#######E+00", "1.2345E+03"},
        {0, "0.00#######E+00", "0.00E+00"},
        {-0.5, "0.00#######E+00", "-5.00E-01"},
        {9.9999999999, "0.00#######E+00", "1.00E+01"},  // carry into the exponent
        {1.5e-7, "0.00#######E+00", "1.50E-07"},
        {2, "0.0############", "2.0"},
        {0.25, "0.0############", "0.25"},
        {1e-20, "0.0############", "0.0"},
        {0.5, ".0##", ".5"},
        {2, ".0##", "2.0"},
        {12.345, ".0##", "12.345"},
        {3.14159, ".0#", "3.14"},
        {0, ".0#", ".0"},
        {2.4, "0", "2"},
        {7.6, "0", "8"},
        {2.5, "0", "3"},  // Format rounds half away from zero
        {-2.5, "0", "-3"},
        {1.5, "0.000", "1.500"},
        {0.05, "0.0", "0.1"},
        {-0.04, "0.0", "0.0"},  // no sign on a result of zeros
        {99.96, "0.0", "100.0"},
        {1234.5678, "0.0000", "1234.5678"},
        {7, "0.0\"", "7.0\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.value, c.pattern, kDot), c.expected)
            << c.value << " with " << c.pattern;
}

TEST(VbFormat, SingleIsFormattedFromItsSevenDigits) {
    // Widened to a Double first, 0.1f would show as 0.1000000014901 under this pattern.
    EXPECT_EQ(vb::Format(0.1f, "0.0############", kDot), "0.1");
    EXPECT_EQ(vb::Format(3.048f, "0.0############", kDot), "3.048");
    // A Single cannot hold 16777217 and stores 16777216; its first seven digits round to 1677722,
    // and a zero fills the last place.
    EXPECT_EQ(vb::Format(16777217.0f, "0.0", kDot), "16777220.0");
}

TEST(VbFormat, LocaleGivesTheDecimalSeparator) {
    EXPECT_EQ(vb::Format(1234.5, "0.00#######E+00", kComma), "1,2345E+03");
    EXPECT_EQ(vb::Format(0.5, ".0##", kComma), ",5");
    EXPECT_EQ(vb::Format(1.5, "0.000", kComma), "1,500");
}

struct CStrCase {
    float value;
    const char* expected;
};

TEST(VbCStr, SingleGeneralForm) {
    // Up to seven whole digits are written plainly, so 9999999 stays as it is and 1e7 turns into
    // 1E+07. The largest Single, about 3.40282347E+38, is cut to seven digits and so reads a
    // little smaller than it is.
    const CStrCase cases[] = {
        {0.0001f, "0.0001"},
        {1234567.0f, "1234567"},
        {2.5f, "2.5"},
        {12345678.0f, "1.234568E+07"},
        {1e7f, "1E+07"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {-3.25f, "-3.25"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {9999999.0f, "9999999"},
        {0.00001234f, "1.234E-05"},
        {3.4028235e38f, "3.402823E+38"},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::CStrInvariant(c.value), c.expected) << c.value;
    EXPECT_EQ(vb::CStr(2.5f, kComma), "2,5");
    EXPECT_EQ(vb::CStr(12345678.0f, kComma), "1,234568E+07");
}

TEST(VbCStr, DoubleGeneralForm) {
    EXPECT_EQ(vb::CStrInvariant(0.1), "0.1");
    EXPECT_EQ(vb::CStrInvariant(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(vb::CStrInvariant(123456789012345.0), "123456789012345");
    // A Double shows up to fifteen whole digits plainly; this value has sixteen and takes the
    // exponent form.
    EXPECT_EQ(vb::CStrInvariant(1e15), "1E+15");
    EXPECT_EQ(vb::CStrInvariant(-2.5e-5), "-2.5E-05");
}

TEST(VbConvert, RoundingHalfToEvenAndOverflow) {
    // A half goes to the even neighbour, so 1.5 and 2.5 both give 2, unlike Format, which turns
    // 2.5 into 3. The last case is above the largest Long but rounds back to it.
    const std::pair<double, int32_t> cases[] = {
        {0.5, 0},   {1.5, 2}, {2.5, 2}, {-0.5, 0},  {-1.5, -2},
        {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {2147483647.4, 2147483647}};
    for (auto [in, out] : cases) EXPECT_EQ(vb::CLng(in), out) << in;
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    // Range is judged after rounding: 2147483647.5 goes to the even 2147483648, one too many for a
    // Long. NaN and infinity have no whole number and raise the same error.
    for (double bad :
         {2147483647.5, -2147483649.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        try {
            vb::CLng(bad);
            ADD_FAILURE() << bad;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), com::err::Overflow);
        }
    }
    EXPECT_THROW(vb::CInt(32767.5), com::Error);
    // Int goes down to the next whole number, while Fix cuts the fraction off towards zero.
    EXPECT_EQ(vb::Int(-1.5), -2);
    EXPECT_EQ(vb::Fix(-1.5), -1);
}

TEST(VbParse, UserTextUnderEitherLocale) {
    EXPECT_EQ(vb::ParseDouble("3.14159", kDot), 3.14159);
    EXPECT_EQ(vb::ParseDouble(" -2.5 ", kDot), -2.5);
    EXPECT_EQ(vb::ParseDouble("3,14159", kComma), 3.14159);
    EXPECT_EQ(vb::ParseDouble("1.5e3", kDot), 1500);
    for (const char* bad : {"", "   ", "abc", "1.2.3", "--1"})
        EXPECT_FALSE(vb::ParseDouble(bad, kDot)) << bad;
    EXPECT_FALSE(vb::ParseSingle("1e39", kDot));
    // Both this and the next case are halves that go to the even number: 12.5 to 12 and 13.5 to
    // 14.
    EXPECT_EQ(vb::ParseLong("12.5", kDot), 12);
    EXPECT_EQ(vb::ParseLong("13,5", kComma), 14);
    // A text beyond the range of a Long gives no value here, where CLng would raise an overflow.
    EXPECT_FALSE(vb::ParseLong("12345678901", kDot));
    EXPECT_FALSE(vb::ParseLong("", kDot));
}

// Typed into a decimal box, either sign reads where the text holds one
// separator that cannot be the locale's grouping; a grouped text reads with
// the locale or not at all, and never as the other convention's decimal.
TEST(VbParse, TypedTextTakesEitherDecimalSign) {
    const QLocale c = QLocale::c();
    // A separator followed by three digits may be grouping, so "1,000" is 1000 under the dot
    // locale and 1 under the comma locale. "0,500" reads as 0.5 under the dot locale, since no
    // grouped number begins with a lone zero. "1234,567" is refused there: the grouping is wrong,
    // yet it looks too much like grouping to be read as a decimal.
    const struct {
        const char* text;
        const QLocale& locale;
        std::optional<double> value;
    } cases[] = {
        {"0,5", kComma, 0.5},
        {"0.5", kComma, 0.5},
        {"-2.25", kComma, -2.25},
        {"1,5", c, 1.5},
        {"1.5", c, 1.5},
        {" 1,5e2 ", c, 150},
        {"1.234,5", kComma, 1234.5},
        {"1,234.5", kDot, 1234.5},
        {"1.234,5", c, std::nullopt},
        {"1,234,5", kDot, std::nullopt},
        {"0,5.", kComma, std::nullopt},
        {"7", kComma, 7},
        {"abc", kComma, std::nullopt},
        {",", c, std::nullopt},
        {"", c, std::nullopt},
        {"1,000", kDot, 1000},
        {"1,000", kComma, 1},
        {"1,000", c, 1},
        {"1.000", kComma, 1000},
        {"1.000", kDot, 1},
        {"1.000", c, 1},
        {"12,345", kDot, 12345},
        {"1.500", kComma, 1500},
        {"0.500", kComma, 0.5},
        {"0,500", kDot, 0.5},
        {"1234,567", kDot, std::nullopt},
        {"1.000.000", kComma, 1e6},
        {"12,345.5", kDot, 12345.5},
        {"1,234.5", c, std::nullopt},
        {"+-1", kDot, std::nullopt},
        {"nan", c, std::nullopt},
        {"-inf", kComma, std::nullopt},
    };
    for (const auto& k : cases)
        EXPECT_EQ(vb::ParseTypedDouble(k.text, k.locale), k.value)
            << k.text << " " << k.locale.name().toStdString();
    EXPECT_FALSE(vb::ParseTypedSingle("1,0e39", kComma));
    EXPECT_EQ(vb::NotANumberText("1.2,3"), "'1.2,3' is not a number.");
}

}  // namespace

namespace {

// printf's rounding, as text shaped like the pattern's output.
std::string PrintfFixed(double v, int decimals) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Format writes no sign on a result of zeros, so "-0.000" from printf has to become "0.000"
    // before the two are compared.
    if (s.find_first_of("123456789") == std::string::npos && s[0] == '-') s.erase(0, 1);
    return s;
}

std::string PrintfScientific(double v) {
    char buf[64];
    // Nine decimals match the two 0 and seven # places of the scientific pattern.
    std::snprintf(buf, sizeof buf, "%.9E", v);
    std::string s = buf;
    size_t e = s.find('E');
    // Zeros are dropped down to the second decimal, as the # places would leave them out:
    // "1.234500000" becomes "1.2345" and "5.000000000" becomes "5.00".
    std::string mantissa = s.substr(0, e), exponent = s.substr(e);
    while (mantissa.size() > mantissa.find('.') + 3 && mantissa.back() == '0') mantissa.pop_back();
    return mantissa + exponent;
}

// Where printf (rounding the exact binary value) and VB (rounding the decimal
// text of the value) may legitimately differ: a tie in the shortest decimal
// text, or more digits asked for than a Double holds.
bool MayDiffer(double v, int keepAfterPoint, bool scientific) {
    vb::Decimal d = vb::Decimal::FromDouble(v);
    // The number of significant digits that survive rounding; exp10 counts the digits before the
    // point. A negative result means the value lies below the last place kept.
    int keep = scientific ? keepAfterPoint + 1 : d.exp10 + keepAfterPoint;
    if (keep > 15) return true;
    // A tie is exactly one digit more than is kept, and that digit a 5. For 0.0625 at three places
    // the digits are 625 and two are kept, so the last 5 decides and the value is left out.
    return keep >= 0 && static_cast<int>(d.digits.size()) == keep + 1 && d.digits[keep] == '5';
}

}  // namespace

TEST(VbFormat, AgreesWithPrintfAwayFromTies) {
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 12);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        // Values stay below 1e13 in size, which bounds the printf texts well within their buffers.
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        if (!MayDiffer(v, 3, false)) {
            ASSERT_EQ(vb::Format(v, "0.000", kDot), PrintfFixed(v, 3)) << v;
            ++compared;
        }
        if (!MayDiffer(v, 9, true)) {
            ASSERT_EQ(vb::Format(v, "0.00#######E+00", kDot), PrintfScientific(v)) << v;
        }
    }
    // Guards the filter itself: were MayDiffer to leave out too much, the loop would pass with
    // little compared. Only the fixed pattern is counted.
    EXPECT_GT(compared, 15000);
}
