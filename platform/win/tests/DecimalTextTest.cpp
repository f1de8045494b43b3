#include "win/DecimalText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <cmath>

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(DecimalText, TheLocaleGivesItsSigns) {
    EXPECT_EQ(win::NumberSignsOf(kGerman).decimal, ",");
    EXPECT_EQ(win::NumberSignsOf(kGerman).group, ".");
    EXPECT_EQ(win::NumberSignsOf(kEnglish).decimal, ".");
    EXPECT_EQ(win::NumberSignsOf(kEnglish).group, ",");
    EXPECT_EQ(win::NumberSignsOf(QLocale::c()).decimal, ".");
    EXPECT_EQ(win::NumberSignsOf(QLocale::c()).group, "");
}

// Each text's number under German, English and C, or none: a single sign is
// the decimal point unless it is the locale's group sign with three digits
// after it, and more signs are the locale's own grouping or nothing.
TEST(DecimalText, TypedTextsUnderGermanEnglishAndC) {
    using N = std::optional<double>;
    const N no;
    const struct {
        const char* text;
        N german, english, c;
    } cases[] = {
        // Grouped thousands: the user's group sign with three digits after it.
        {"1,000", 1, 1000, 1},
        {"1.000", 1000, 1, 1},
        {"12,345", 12.345, 12345, 12.345},
        {"1.500", 1500, 1.5, 1.5},
        {" -1,000 ", -1, -1000, -1},
        {"999.999", 999999, 999.999, 999.999},
        // No grouping can be meant: either sign is the decimal point.
        {"0,5", 0.5, 0.5, 0.5},
        {"0.5", 0.5, 0.5, 0.5},
        {"1,5", 1.5, 1.5, 1.5},
        {"2.25", 2.25, 2.25, 2.25},
        {"0.500", 0.5, 0.5, 0.5},
        {"0,500", 0.5, 0.5, 0.5},
        {"-.125", -0.125, -0.125, -0.125},
        {"1.2345", 1.2345, 1.2345, 1.2345},
        {"7.", 7, 7, 7},
        // A group sign with three digits after it that is no grouping.
        {"1234,567", 1234.567, no, 1234.567},
        {"1234.567", no, 1234.567, 1234.567},
        {"01.500", no, 1.5, 1.5},
        // More signs: the locale's full grouping, the decimal sign last.
        {"1,000,000", no, 1e6, no},
        {"1.000.000", 1e6, no, no},
        {"12,345.5", no, 12345.5, no},
        {"12.345,5", 12345.5, no, no},
        {"1.000,", 1000, no, no},
        {"1,00,000", no, no, no},
        {"1.000.00", no, no, no},
        {"0.000,5", no, no, no},
        {"1,5.5", no, no, no},
        {"1.2.3", no, no, no},
        // Signs, exponents and what is no number.
        {"+2", 2, 2, 2},
        {"1e3", 1000, 1000, 1000},
        {"1,5e2", 150, 150, 150},
        {"2.5E-1", 0.25, 0.25, 0.25},
        {"+-1", no, no, no},
        {"-+1", no, no, no},
        {"--1", no, no, no},
        {"1-", no, no, no},
        {"nan", no, no, no},
        {"inf", no, no, no},
        {"-infinity", no, no, no},
        {"1e999", no, no, no},
        {"0x10", no, no, no},
        {"1e", no, no, no},
        {"1 000", no, no, no},
        {",", no, no, no},
        {"-", no, no, no},
        {"", no, no, no},
        {"abc", no, no, no},
    };
    const win::NumberSigns german = win::NumberSignsOf(kGerman),
                           english = win::NumberSignsOf(kEnglish),
                           c = win::NumberSignsOf(QLocale::c());
    for (const auto& k : cases) {
        EXPECT_EQ(win::ReadTypedNumber(k.text, german), k.german) << "de_DE \"" << k.text << '"';
        EXPECT_EQ(win::ReadTypedNumber(k.text, english), k.english) << "en_US \"" << k.text << '"';
        EXPECT_EQ(win::ReadTypedNumber(k.text, c), k.c) << "C \"" << k.text << '"';
    }
}

// A group sign of more than one byte (French groups with U+202F) groups too.
TEST(DecimalText, AWideGroupSignGroups) {
    const win::NumberSigns french = win::NumberSignsOf(QLocale(QLocale::French, QLocale::France));
    ASSERT_EQ(french.decimal, ",");
    ASSERT_GT(french.group.size(), 1u);
    const std::string g = french.group;
    EXPECT_EQ(win::ReadTypedNumber("1" + g + "000", french), 1000);
    EXPECT_EQ(win::ReadTypedNumber("1" + g + "000" + g + "000,25", french), 1000000.25);
    EXPECT_EQ(win::ReadTypedNumber("1" + g + "00", french), std::nullopt);
    EXPECT_EQ(win::ReadTypedNumber("1,5", french), 1.5);
    EXPECT_EQ(win::ReadTypedNumber("1.5", french), 1.5);
}

// Texts of the locales that write their own digits, signs or grouping, and
// what they read as there; C, German and English keep their table above.
TEST(DecimalText, TextsInTheLocalesOwnForms) {
    using N = std::optional<double>;
    const N no;
    const struct {
        const char* locale;
        const char* text;
        N value;
    } cases[] = {
        // India groups by two after the last three digits.
        {"en_IN", "1,00,000", 1e5},
        {"hi_IN", "-12,34,567.5", -1234567.5},
        {"en_IN", "12,34,56,789", 123456789},
        {"en_IN", "1,000,000", 1e6},
        {"en_IN", "123,456", 123456},
        {"en_IN", "1,00,00", no},
        {"en_IN", "12,3,456", no},
        {"en_IN", "01,00,000", no},
        {"en_IN", "1,00,000,5", no},
        // Spanish writes four digits before its first group sign, and none
        // in a number of four digits.
        {"es_ES", "1234.567", 1234567},
        {"es_ES", "-1234.567,25", -1234567.25},
        {"es_ES", "1234.567.890", 1234567890},
        {"es_ES", "1000", 1000},
        {"es_ES", "1.000", 1000},
        {"es_ES", "0.500", 0.5},
        {"es_ES", "1,5", 1.5},
        {"es_ES", "12345.678", no},
        {"es_ES", "1234.56", 1234.56},
        // Arabic-Indic digits with the Arabic signs and the letter mark.
        {"ar_EG", "\u0661\u066C\u0660\u0660\u0660", 1000},
        {"ar_EG", "\u061C-\u0661\u066B\u0665", -1.5},
        {"ar_EG", "\u0661\u066B\u0665\u0627\u0633\u061C+\u0660\u0663", 1500},
        {"ar_EG", "1,5", 1.5},
        {"ar_EG", "\u0661\u066C\u0660\u0660", no},
        {"ar_EG", "\u0661\u066B\u0665\u066B\u0665", no},
        // Latin digits there: "," before three digits groups them as Latin digits are
        // written, and is the decimal point by the locale's signs; either sign is the
        // decimal point where no grouping can be meant.
        {"ar_EG", "1,500", no},
        {"ar_EG", "-12,345", no},
        {"fa_IR", "1,500", no},
        {"ar_EG", "1.500", 1.5},
        {"ar_EG", "0,500", 0.5},
        {"ar_EG", "1,50", 1.5},
        {"ar_EG", "1234,567", 1234.567},
        {"ar_EG", "\u0661,\u0665\u0660\u0660", 1.5},
        // Persian digits, the minus sign U+2212 after a left-to-right mark,
        // and "x10^" for the exponent.
        {"fa_IR", "\u200E\u2212\u06F1\u066C\u06F2\u06F3\u06F4\u066B\u06F5", -1234.5},
        {"fa_IR", "\u06F1\u066B\u06F5\u00D7\u06F1\u06F0^\u200E\u2212\u06F0\u06F2", 0.015},
        {"fa_IR", "\u2212\u2212\u06F1", no},
        // The others' own digits and signs are no number here.
        {"en_US", "\u0661\u066C\u0660\u0660\u0660", no},
        {"de_DE", "\u2212\u0031", no},
    };
    for (const auto& k : cases)
        EXPECT_EQ(win::ReadTypedNumber(k.text, win::NumberSignsOf(QLocale(k.locale))), k.value)
            << k.locale << " \"" << k.text << '"';
}

// What each locale writes of whole numbers and decimals, negatives and
// exponents included, reads back as the value the C locale's text of the
// same digits has: a fixed sample over eighteen digits and beyond.
TEST(DecimalText, WhatTheLocaleWritesReadsBack) {
    std::mt19937_64 random(20270103);
    std::vector<long long> wholes = {0,      1,       9,       10,         99,
                                     100,    999,     1000,    1234,       9999,
                                     10000,  12345,   99999,   100000,     123456,
                                     999999, 1000000, 1234567, 2147483647, 999999999999999999LL};
    std::vector<double> decimals = {0.5, 0.125, 1.5, 1234.5, 0.001, 1e-7, 2.5e20, 1e15 + 0.5};
    for (int n = 0; n < 1500; ++n) {
        const int digits = 1 + int(random() % 18);
        long long limit = 1;
        for (int d = 0; d < digits; ++d) limit *= 10;
        wholes.push_back((long long)(random() % uint64_t(limit)));
        decimals.push_back(std::ldexp(double(random() >> 11), int(random() % 60) - 60));
    }
    for (const char* name : {"en_IN", "hi_IN", "es_ES", "ar_EG", "fa_IR", "de_DE", "en_US", "C"}) {
        SCOPED_TRACE(name);
        const QLocale locale(name), c = QLocale::c();
        const win::NumberSigns signs = win::NumberSignsOf(locale);
        int refused = 0, wrong = 0;
        const auto check = [&](const QString& written, const QString& plain) {
            double expected = 0;
            const std::string p = plain.toStdString();
            std::from_chars(p.data(), p.data() + p.size(), expected);
            const auto read = win::ReadTypedNumber(written.toStdString(), signs);
            refused += !read;
            wrong += read && *read != expected;
            if ((!read || *read != expected) && refused + wrong <= 5)
                ADD_FAILURE() << '"' << written.toStdString() << "\" read as "
                              << (read ? std::to_string(*read) : "nothing") << ", not " << p;
        };
        for (long long v : wholes)
            for (long long s : {v, -v}) check(locale.toString(s), c.toString(s));
        for (double v : decimals)
            for (double s : {v, -v}) {
                for (int places : {0, 1, 2, 3, 6})
                    check(locale.toString(s, 'f', places), c.toString(s, 'f', places));
                check(locale.toString(s), c.toString(s));
                check(locale.toString(s, 'e', 4), c.toString(s, 'e', 4));
            }
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(wrong, 0);
    }
}

// ReadDecimal and the refusal's words follow the desktop's locale.
TEST(DecimalText, TheDesktopsLocaleDecides) {
    const QLocale was;
    double v = -99;
    QLocale::setDefault(kGerman);
    EXPECT_TRUE(win::ReadDecimal("1.000", v));
    EXPECT_EQ(v, 1000);
    EXPECT_EQ(win::TypedNumberRule(win::UserNumberSigns()),
              "a decimal number, with \".\" or \",\"; \".\" groups thousands, as in 1.000");
    QLocale::setDefault(kEnglish);
    EXPECT_TRUE(win::ReadDecimal("1.000", v));
    EXPECT_EQ(v, 1);
    v = -99;
    EXPECT_FALSE(win::ReadDecimal("inf", v));
    EXPECT_EQ(v, -99);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(win::TypedNumberRule(win::UserNumberSigns()),
              "a decimal number, with \".\" or \",\"");
    QLocale::setDefault(QLocale("ar_EG"));
    EXPECT_EQ(win::TypedNumberRule(win::UserNumberSigns()),
              "a decimal number, with \".\" or \",\"; \"\u066C\" groups thousands, as in "
              "1\u066C000; in the digits 0 to 9, \",\" before three digits may group or be the "
              "decimal point: write 1500 or 1.5");
    QLocale::setDefault(was);
}

// Random short texts of digits and signs under German, English, Spanish and
// English (India): none that could be a grouping (the group sign, three
// digits after it, a digit other than 0 before it) is read as the other
// convention's decimal, and every text read is read as the C library reads
// it with the decimal sign taken for its point and the group signs left out.
TEST(DecimalText, RandomTextsAreNeverTheOtherConventionsDecimal) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 random(seed);
    const char alphabet[] = "0123456789012345678901234567890123456789.,.,-+";
    std::uniform_int_distribution<size_t> letter(0, sizeof alphabet - 2), length(1, 9);
    for (const QLocale& locale : {kGerman, kEnglish, QLocale("es_ES"), QLocale("en_IN")}) {
        const win::NumberSigns signs = win::NumberSignsOf(locale);
        const char group = signs.group[0], point = signs.decimal[0];
        const std::regex oneGroup(std::string("[+-]?(0*[1-9][0-9]*)\\") + group + "([0-9]{3})");
        int grouped = 0;
        for (int n = 0; n < 200000; ++n) {
            std::string text;
            for (size_t k = length(random); k > 0; --k) text += alphabet[letter(random)];
            const std::optional<double> read = win::ReadTypedNumber(text, signs);
            if (!read) continue;
            std::smatch m;
            if (std::regex_match(text, m, oneGroup)) {
                ++grouped;
                EXPECT_EQ(*read, std::stod(m[1].str() + m[2].str()) * (text[0] == '-' ? -1 : 1))
                    << locale.name().toStdString() << " \"" << text << '"';
                continue;
            }
            // Otherwise one sign is the decimal point, and of more the
            // group signs go and the decimal sign is the point.
            const bool one = text.find_first_of(".,") == text.find_last_of(".,");
            std::string plain;
            for (char ch : text)
                if (one || ch != group) plain += ch == group || ch == point ? '.' : ch;
            if (plain[0] == '+') plain.erase(0, 1);
            double expected = 0;
            const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
            EXPECT_TRUE(r.ec == std::errc() && r.ptr == plain.data() + plain.size() &&
                        *read == expected)
                << locale.name().toStdString() << " \"" << text << '"';
        }
        EXPECT_GT(grouped, 0) << locale.name().toStdString();
    }
}

}  // namespace
