/*
 * Turns numbers into user texts and typed texts into numbers by VB's rules. Format first makes a
 * Decimal from the shortest or 7-digit text of the value, then rounds those decimal digits and
 * lays them out by the parsed pattern, so binary fractions do not disturb a half. CStr, CLng and
 * CInt take their results from the com functions, and typed decimal boxes are read by
 * win::ReadTypedNumber. The only shared state is the optional user locale, read whenever a caller
 * leaves out the locale.
 */
#include "util/VbNumber.h"

#include <com/Error.h>
#include <com/Variant.h>
#include <win/DecimalText.h>

#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

namespace vb {

namespace {

std::optional<QLocale>& UserLocaleSlot() {
    // Empty until SetUserLocale is called; until then UserLocale builds a default QLocale at each
    // call.
    static std::optional<QLocale> slot;
    return slot;
}

// Parses the scientific text of std::to_chars ("-1.2345e+03").
Decimal FromScientificText(std::string_view text) {
    Decimal d;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    std::string mantissa;
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.') mantissa += text[i];
    int exponent = 0;
    // from_chars accepts a leading "-" but no "+", so a plus is stepped over together with the
    // "e".
    if (i < text.size())
        std::from_chars(text.data() + i + (text[i + 1] == '+' ? 2 : 1), text.data() + text.size(),
                        exponent);
    // For "1.2345e+03" the mantissa is "12345" and first is 0, so exp10 becomes 3 + 1 = 4: 0.12345
    // x 10^4.
    size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{d.negative, {}, 0};
    size_t last = mantissa.find_last_not_of('0');
    d.digits = mantissa.substr(first, last - first + 1);
    // mantissa is d.ddd: one digit before the point.
    d.exp10 = exponent + 1 - static_cast<int>(first);
    return d;
}

// A numeric pattern taken apart. The Zeros counts are the digits that are shown at least,
// fracPlaces is the most decimals shown; whole digits are never cut to intPlaces.
struct Pattern {
    std::string prefix, suffix;
    int intZeros = 0, intPlaces = 0;
    bool point = false;
    int fracZeros = 0, fracPlaces = 0;
    bool exponent = false;
    char expLetter = 'E';
    bool expPlus = false;
    int expDigits = 0;
};

Pattern ParsePattern(std::string_view text) {
    Pattern p;
    // Just the first section of a pattern with ";" is used, for negative values and zero as well.
    text = text.substr(0, text.find(';'));
    size_t first = text.find_first_of("0#.");
    if (first == std::string_view::npos) {
        p.prefix = std::string(text);
        return p;
    }
    p.prefix = std::string(text.substr(0, first));
    size_t i = first;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '0' || c == '#') {
            bool zero = c == '0';
            if (p.point) {
                p.fracPlaces++;
                // A "0" makes the "#" places before it fixed too: ".0#0" always shows three
                // decimals.
                if (zero) p.fracZeros = p.fracPlaces;
            } else {
                p.intPlaces++;
                if (zero) p.intZeros++;
            }
        } else if (c == '.' && !p.point) {
            p.point = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            // An E is an exponent only with a sign behind it, and it ends the scan. Without one it
            // starts the suffix.
            p.exponent = true;
            p.expLetter = c;
            p.expPlus = text[i + 1] == '+';
            i += 2;
            while (i < text.size() && (text[i] == '0' || text[i] == '#')) {
                if (text[i] == '0') p.expDigits++;
                ++i;
            }
            break;
        } else if (c != ',') {
            // Commas are passed over and give no group separators; any other character starts the
            // suffix.
            break;
        }
    }
    p.suffix = std::string(text.substr(i));
    return p;
}

// The digits of a non-negative decimal in fixed notation, as pattern p wants.
std::string FixedDigits(const Decimal& d, const Pattern& p, const std::string& separator) {
    // The first exp10 digits are the whole part, filled up with zeros when there are fewer. Below
    // 1 it stays empty, so ".0##" shows 0.5 as ".5".
    std::string whole;
    for (int k = 0; k < d.exp10; ++k)
        whole += k < static_cast<int>(d.digits.size()) ? d.digits[k] : '0';
    if (static_cast<int>(whole.size()) < p.intZeros)
        whole.insert(0, p.intZeros - whole.size(), '0');
    std::string fraction;
    for (int k = 0; k < p.fracPlaces; ++k) {
        // A negative position is a zero between the point and the first digit: 0.05 is "5" with
        // exp10 -1, so the places are -1 and 0 and give "05".
        int at = d.exp10 + k;
        fraction += at >= 0 && at < static_cast<int>(d.digits.size()) ? d.digits[at] : '0';
    }
    while (static_cast<int>(fraction.size()) > p.fracZeros && fraction.back() == '0')
        fraction.pop_back();
    if (!p.point) return whole;
    // The separator stays even when no decimals are left: "0.#" shows 3 as "3.".
    return whole + separator + fraction;
}

bool ShowsNonZero(const std::string& text) {
    return text.find_first_of("123456789") != std::string::npos;
}

}  // namespace

QLocale UserLocale() {
    auto& slot = UserLocaleSlot();
    return slot ? *slot : QLocale();
}

void SetUserLocale(const QLocale& locale) {
    UserLocaleSlot() = locale;
}

std::string DecimalSeparator(const QLocale& locale) {
    return locale.decimalPoint().toStdString();
}

Decimal Decimal::FromDouble(double value) {
    // Infinity and NaN have no decimal digits, so they raise Overflow, and so does a Format of
    // them.
    if (!std::isfinite(value)) com::Raise(com::err::Overflow, "vb");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return FromScientificText(std::string_view(buf, r.ptr - buf));
}

Decimal Decimal::FromSingle(float value) {
    if (!std::isfinite(value)) com::Raise(com::err::Overflow, "vb");
    char buf[64];
    // Precision 6 means six digits after the first one, 7 in all.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
    return FromScientificText(std::string_view(buf, r.ptr - buf));
}

void Decimal::RoundToDigits(int keep) {
    if (keep >= static_cast<int>(digits.size())) return;
    // The value is below a tenth of the last place kept, so it is zero. With keep 0 the first
    // digit still decides: 0.5 without decimals becomes 1.
    if (keep < 0) {
        digits.clear();
        exp10 = 0;
        return;
    }
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    // The carry runs left through the nines. 9.996 to two decimals is "9996" with keep 3: "999"
    // turns into "000", a "1" goes in front and exp10 rises from 1 to 2, giving 10.
    if (up) {
        int k = keep - 1;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k >= 0) {
            digits[k]++;
        } else {
            digits.insert(digits.begin(), '1');
            exp10++;
        }
    }
    // Restores the rule that digits has no trailing zeros, and that zero is the empty text with
    // exp10 0.
    size_t last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
    if (digits.empty()) exp10 = 0;
}

std::string Format(const Decimal& value, std::string_view patternText, const QLocale& locale) {
    Pattern p = ParsePattern(patternText);
    std::string separator = DecimalSeparator(locale);
    Decimal d = value;
    std::string body;
    if (p.exponent) {
        int intDigits = std::max(1, p.intPlaces);
        int e = 0;
        if (!d.IsZero()) {
            // Moves the point behind the pattern's whole places and puts the difference in the
            // exponent: 1234.5 with "0.00E+00" has exp10 4, so e is 3 and the mantissa 1.23.
            e = d.exp10 - intDigits;
            d.exp10 = intDigits;
            d.RoundToFraction(p.fracPlaces);
            // For example, 9.996 with "0.00E+00" rounds to 10, which is shown as "1.00E+01".
            if (d.exp10 > intDigits) {  // rounding carried into a new digit
                d.exp10 = intDigits;
                e++;
            }
        }
        Pattern mantissa = p;
        // Zero has no digits of its own, so the whole places are filled with zeros even under "#".
        mantissa.intZeros = std::max(mantissa.intZeros, intDigits);
        body = FixedDigits(d, mantissa, separator);
        std::string exponent = std::to_string(std::abs(e));
        if (static_cast<int>(exponent.size()) < p.expDigits)
            exponent.insert(0, p.expDigits - exponent.size(), '0');
        body += p.expLetter;
        if (e < 0)
            body += '-';
        else if (p.expPlus)
            body += '+';
        body += exponent;
    } else {
        d.RoundToFraction(p.fracPlaces);
        body = FixedDigits(d, p, separator);
    }
    // Judged on the finished digits, after rounding: -0.001 with "0.00" shows "0.00".
    bool negative = value.negative && ShowsNonZero(body);
    return p.prefix + (negative ? "-" : "") + body + p.suffix;
}

std::string Format(double value, std::string_view pattern, const QLocale& locale) {
    return Format(Decimal::FromDouble(value), pattern, locale);
}

std::string Format(float value, std::string_view pattern, const QLocale& locale) {
    // Widening to double instead would bring out digits the Single does not hold, such as
    // 0.10000000149 for 0.1.
    return Format(Decimal::FromSingle(value), pattern, locale);
}

namespace {
// The invariant text with the user's decimal separator.
std::string Localised(std::string text, const QLocale& locale) {
    std::string separator = DecimalSeparator(locale);
    // The invariant text has at most one ".", so replacing the first is enough.
    if (separator == ".") return text;
    size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, separator);
    return text;
}
}  // namespace

std::string CStrInvariant(float value) {
    return com::CStr(value);
}
std::string CStrInvariant(double value) {
    return com::CStr(value);
}
std::string CStr(float value, const QLocale& locale) {
    return Localised(CStrInvariant(value), locale);
}
std::string CStr(double value, const QLocale& locale) {
    return Localised(CStrInvariant(value), locale);
}

int32_t CLng(double value) {
    return com::RoundToLong(value);
}
int16_t CInt(double value) {
    return com::RoundToInteger(value);
}
double Int(double value) {
    return std::floor(value);
}
// The two differ for negative fractions: Int(-2.5) is -3, Fix(-2.5) is -2.
double Fix(double value) {
    return std::trunc(value);
}

std::optional<double> ParseDouble(std::string_view text, const QLocale& locale) {
    bool ok = false;
    double value = locale.toDouble(QString::fromUtf8(text.data(), text.size()).trimmed(), &ok);
    // QLocale also reads "inf" and "nan" as numbers, so ok alone is not enough.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> ParseSingle(std::string_view text, const QLocale& locale) {
    auto value = ParseDouble(text, locale);
    // Checked before the cast, as a double beyond the float range has no defined conversion.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<int32_t> ParseLong(std::string_view text, const QLocale& locale) {
    auto value = ParseDouble(text, locale);
    if (!value) return std::nullopt;
    try {
        // Rounds a half to even, so a typed 2.5 gives 2. The Overflow raised out of range becomes
        // "no value", the same answer as for malformed text.
        return com::RoundToLong(*value);
    } catch (const com::Error&) {
        return std::nullopt;
    }
}

std::optional<double> ParseTypedDouble(std::string_view text, const QLocale& locale) {
    return win::ReadTypedNumber(text, win::NumberSignsOf(locale));
}

std::optional<float> ParseTypedSingle(std::string_view text, const QLocale& locale) {
    // Reads through ParseTypedDouble, so a Single box and a Double box understand a text alike and
    // differ only in range.
    auto value = ParseTypedDouble(text, locale);
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

std::string NotANumberText(std::string_view text) {
    return "'" + std::string(text) + "' is not a number.";
}

}  // namespace vb
