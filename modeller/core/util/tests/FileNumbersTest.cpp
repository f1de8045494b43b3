/*
 * Checks the reading and writing of numbers in files under the C locale and a German one, with the
 * same expected results for both. The fixture changes the C library's locale and the user locale
 * together, so a dependence on either one shows as a failure.
 */
#include "util/FileNumbers.h"

#include "util/VbNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The user's locale must not change what a file means.
class FileNumbers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, GetParam());
        // Cuts the encoding off the name: "de_DE.UTF-8" becomes "de_DE", and "C" stays as it is.
        vb::SetUserLocale(QLocale(QString::fromLatin1(GetParam()).section('.', 0, 0)));
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previous_.c_str());
        vb::SetUserLocale(QLocale::system());
    }

private:
    std::string previous_;
};

TEST_P(FileNumbers, DotIsTheDecimalPointAndNothingElseSeparates) {
    // An empty value means the text is refused as a whole. "1e39" is refused because a Single ends
    // near 3.4e38.
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"1.5", 1.5f}, {" -0.25 ", -0.25f}, {"2e3", 2000.0f}, {"+7", 7.0f},
        {".5", 0.5f},  {"1,5", {}},         {"1 000", {}},    {"abc", {}},
        {"", {}},      {"inf", {}},         {"nan", {}},      {"-inf", {}},
        {"1e39", {}},  {"--1", {}},         {"0x10", {}},     {"1.5abc", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(util::ParseFileSingle(c.text), c.value) << c.text;
}

TEST_P(FileNumbers, NumberTypes) {
    // Type 1 is a whole number, 2 one with a fraction and 0 no usable number. "3000000000" gives 0
    // because it lies beyond a Long, while "1e3" counts as whole.
    const struct {
        const char* text;
        int32_t type;
    } cases[] = {
        {"12", 1},         {"12.5", 2},          {"-7", 1},  {"abc", 0},
        {"", 0},           {"1,5", 0},           {"1e3", 1}, {"3000000000", 0},
        {"2147483647", 1}, {"-2147483648.4", 2}, {"nan", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(util::FileNumberType(c.text), c.type) << c.text;
}

// As printf writes them in the C locale, whatever the locale now.
TEST_P(FileNumbers, TextsForFilesWriteTheDot) {
    using F = std::chars_format;
    // 0.25 at one place is an exact tie and goes to the even digit, 0.2. A negative value that
    // rounds to zeros keeps its sign here. 2 to the power 300 has 91 digits before the point, so a
    // short fixed buffer would not hold it.
    const struct {
        double value;
        F format;
        int precision;
        std::string text;
    } cases[] = {
        {4.5, F::general, 15, "4.5"},
        {1.0 / 3, F::general, 7, "0.3333333"},
        {12345678, F::general, 7, "1.234568e+07"},
        {-0.00001, F::fixed, 4, "-0.0000"},
        {10.5, F::fixed, 1, "10.5"},
        {0.25, F::fixed, 1, "0.2"},
        {1234.5, F::scientific, 14, "1.23450000000000e+03"},
        {0x1p300, F::fixed, 1,
         "20370359763344860862684456884093781610514683936659362506361404493543812997633367061833973"
         "76.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(util::FileNumberText(c.value, c.format, c.precision), c.text) << c.text;
    // The shortest text reads back exactly.
    for (const double v : {0.1, -2.5e-7, 1.0 / 3, 3.75, 1e21})
        EXPECT_EQ(util::ParseFileDouble(util::FileNumberText(v)), v) << v;
    EXPECT_EQ(util::FileNumberText(0.5), "0.5");
}

// The number a text begins with, and how much of it is the number.
TEST_P(FileNumbers, ANumberAtTheStartOfAText) {
    // The used count covers just the characters of the number: "1.#IND" takes "1." and "3e" stops
    // before an exponent without digits. A value too large gives no number and 0 used, while one
    // too small reads as zero with all 7 characters used.
    const struct {
        const char* text;
        std::optional<double> value;
        size_t used;
    } cases[] = {
        {"10.5", 10.5, 4}, {"-0.25,", -0.25, 5}, {"1e-3}", 1e-3, 4}, {"+.5x", 0.5, 3},
        {"1.#IND", 1, 2},  {"3e", 3, 1},         {"1,5", 1, 1},      {"abc", {}, 0},
        {"-", {}, 0},      {"inf", {}, 0},       {"1e999", {}, 0},   {"-1e-400]", -0.0, 7},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        size_t used = 0;
        EXPECT_EQ(util::ParseFileDoublePrefix(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, FileNumbers, ::testing::Values("C", "de_DE.UTF-8"));

}  // namespace
