// Numbers as a user types them into a box that takes a value: with "." or
// "," as the decimal point, whatever the desktop, so that "0,5" and "0.5" are
// one half everywhere; and with thousands grouped the way the user's locale
// groups them, so that "1,000" on an English desktop and "1.000" on a German
// one are a thousand, never one. Whatever the locale itself writes reads
// back: its own digits, signs and grouping ("1,00,000" in India).
#pragma once

#include <optional>
#include <string>
#include <string_view>

class QLocale;

namespace win {

// The signs a locale writes numbers with: its decimal sign and the sign that
// groups thousands (UTF-8), the group sign empty where the locale groups
// nothing (the C locale).
struct NumberSigns {
    std::string decimal = ".";
    std::string group;
    // How the locale groups a whole number: the size of its last group, of
    // each group before that, and the fewest digits it writes before its
    // first group sign (Spanish writes 1234 and 12.345, India 12,34,567).
    int lastGroup = 3, otherGroups = 3, firstGroup = 1;
    // The locale's zero digit (the other nine follow it), and its minus,
    // plus and exponent signs, direction marks left out and digits as
    // "0" to "9" ("−" and "×10^" in Persian).
    char32_t zero = U'0';
    std::string minus = "-", plus = "+", exponent = "e";
};

// The signs of `locale`.
NumberSigns NumberSignsOf(const QLocale& locale);
// The signs of the desktop's locale, QLocale(): the environment's (LC_ALL,
// LC_NUMERIC, LANG) unless the program chose a default.
NumberSigns UserNumberSigns();

// `text` as a number typed under `signs`, blanks around it aside. It holds
// at most one "+" or "-" in front, digits, and an exponent after them if
// any ("1e3", "1,5e2"); "nan", "inf", hexadecimal and values beyond a
// double are refused. The locale's own digits, signs and exponent stand for
// "0" to "9", "-", "+" and "e"; the direction marks U+200E, U+200F and
// U+061C are left out.
//   - One separator: "." or "," (or the locale's decimal sign) is the
//     decimal point ("0,5", "2.25", "1,5" anywhere), except where it is the
//     locale's group sign with exactly three digits after it. Such a text is
//     a grouping: read as one where 1 to 3 digits stand before the sign
//     ("1,000" and "12,345" under English, "1.500" under German), refused
//     where more or a leading zero do ("1234,567", "01,500") unless the
//     locale itself writes that many ("1234.567" under Spanish). Only a
//     text with nothing but zeros before the sign is no grouping ("0.500"
//     is a half under German).
//   - More separators: the locale's group sign only, then at most the
//     decimal sign and its digits; the groups are threes after 1 to 3
//     digits with no leading zero ("1,000,000" and "12,345.5" under
//     English, "1.000.000" and "12.345,5" under German), or the locale's
//     own grouping ("12,34,567.5" under English (India)). A locale without
//     a group sign takes one separator at most.
//   - Under a locale that writes its own digits, a text in the digits 0 to 9
//     with one "," before three digits after 1 to 3 digits ("1,500") is
//     refused: Latin digits group with ",", the locale's signs make it the
//     decimal point.
// Nothing for any other text.
std::optional<double> ReadTypedNumber(std::string_view text, const NumberSigns& signs);

// ReadTypedNumber under the desktop's signs; false (value untouched) when
// the text is no number.
bool ReadDecimal(std::string_view text, double& value);

// What such a number may look like under `signs`, for a refusal's words:
// `a decimal number, with "." or ","` and, where the locale groups,
// `; "," groups thousands, as in 1,000`; where it writes its own digits, how
// to write "1,500" in the digits 0 to 9.
std::string TypedNumberRule(const NumberSigns& signs);

}  // namespace win
