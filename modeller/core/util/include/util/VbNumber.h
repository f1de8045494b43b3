// VB's number rules, written once for the whole modeller: the Format patterns,
// CStr of a Single and a Double, CLng/CInt rounding, Int and Fix, and the
// locale-aware conversion of what a user types.
//
// Texts for the user follow the user's locale (its decimal separator); texts
// for files are made with FormatExport and friends (modGenerallyUseful), which
// always write ".".
#pragma once

#include <QLocale>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// The locale of user-facing number texts: the system's until SetUserLocale
// chooses another (tests use it to run under a "," locale).
QLocale UserLocale();
void SetUserLocale(const QLocale& locale);

// The locale's decimal separator as UTF-8 ("." or "," for most locales).
std::string DecimalSeparator(const QLocale& locale);

// A number as decimal digits: value = 0.digits x 10^exp10, digits without
// leading or trailing zeros (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exp10 = 0;

    bool IsZero() const { return digits.empty(); }
    static Decimal FromDouble(double value);  // the shortest text that reads back the same
    static Decimal FromSingle(
        float value);  // rounded to 7 significant digits, as VB shows a Single
    // Rounds, half away from zero, so that at most `keep` digits remain.
    void RoundToDigits(int keep);
    void RoundToFraction(int decimals) { RoundToDigits(exp10 + decimals); }
};

// Format(value, pattern) for numeric patterns: "0" and "#" digit places, one
// ".", an exponent part "E+00", "E-0", "e+00"; other characters before the
// first or after the last place are copied. Rounds half away from zero on the
// decimal value; a result that shows only zeros carries no "-". A Single is
// formatted from its 7 significant digits.
std::string Format(const Decimal& value, std::string_view pattern, const QLocale& locale);
std::string Format(double value, std::string_view pattern, const QLocale& locale = UserLocale());
std::string Format(float value, std::string_view pattern, const QLocale& locale = UserLocale());

// CStr (com::CStr with the locale's decimal separator): at most 7
// up and below 1E-04), 15 for a Double (from 1E+15 up and below 1E-04),
// no trailing zeros, no leading blank, "-0" written as "0".
std::string CStr(float value, const QLocale& locale = UserLocale());
std::string CStr(double value, const QLocale& locale = UserLocale());
// The same in the C locale (decimal separator ".").
std::string CStrInvariant(float value);
std::string CStrInvariant(double value);

// CLng and CInt: rounded to the nearest whole number, a half to the even
// neighbour; out of range (or NaN) raises error 6, "Overflow".
int32_t CLng(double value);
int16_t CInt(double value);
// Int rounds towards minus infinity, Fix towards zero.
double Int(double value);
double Fix(double value);

// What a user typed, read with the locale: surrounding blanks, a sign, group
// separators and an exponent are accepted. Empty or malformed text, and values
// outside the target type, give no value.
std::optional<double> ParseDouble(std::string_view text, const QLocale& locale = UserLocale());
std::optional<float> ParseSingle(std::string_view text, const QLocale& locale = UserLocale());
std::optional<int32_t> ParseLong(std::string_view text, const QLocale& locale = UserLocale());

// What a user typed into a decimal box, where either convention's decimal
// sign may come: "0.5" and "0,5" alike, unless the one separator is the
// locale's group sign with three digits after it ("1,000" is a thousand
// under English, "1.000" under German); a text grouped in full reads as the
// locale groups it ("1.234,5" under German). No "nan" or "inf". The rules
// are win::ReadTypedNumber's, with the locale's signs.
std::optional<double> ParseTypedDouble(std::string_view text, const QLocale& locale = UserLocale());
std::optional<float> ParseTypedSingle(std::string_view text, const QLocale& locale = UserLocale());
// What a decimal box says of a text it cannot read: "'abc' is not a number."
std::string NotANumberText(std::string_view text);

}  // namespace vb
