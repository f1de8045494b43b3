#include "win/DecimalText.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <vector>

namespace win {

namespace {

// Left-to-right, right-to-left and Arabic letter marks: the locales put them
// round their signs to keep a number's direction; they are no part of it.
const char* const kDirectionMarks[] = {"\u200E", "\u200F", "\u061C"};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string Utf8(char32_t c) {
    return QString::fromUcs4(&c, 1).toStdString();
}

// `text` with the direction marks left out and `zero`'s digits as "0" to "9".
std::string AsciiDigits(std::string text, char32_t zero) {
    for (const char* mark : kDirectionMarks) ReplaceAll(text, mark, "");
    if (zero != U'0')
        for (char32_t d = 0; d < 10; ++d)
            ReplaceAll(text, Utf8(zero + d), std::string(1, char('0' + d)));
    return text;
}

qsizetype CodePoints(const QString& text) {
    return text.toUcs4().size();
}

// The group sizes `locale` writes: read off an 18-digit number, and the
// first size off the fewest digits it groups.
void LearnGrouping(const QLocale& locale, NumberSigns& signs) {
    const QString group = locale.groupSeparator();
    const QStringList parts = locale.toString(111111111111111111LL).split(group);
    if (parts.size() < 3) return;
    const int last = int(CodePoints(parts.back())),
              other = int(CodePoints(parts[parts.size() - 2]));
    long long n = 1;
    for (int digits = 1; digits <= 18; ++digits, n *= 10) {
        if (!locale.toString(n).contains(group)) continue;
        const int first = digits - last;
        if (last < 1 || other < 1 || first < 1 || first > other) return;
        signs.lastGroup = last;
        signs.otherGroups = other;
        signs.firstGroup = first;
        return;
    }
}

}  // namespace

NumberSigns NumberSignsOf(const QLocale& locale) {
    QLocale plain(locale);
    plain.setNumberOptions(QLocale::DefaultNumberOptions);
    NumberSigns signs;
    signs.zero = plain.zeroDigit().toUcs4().value(0, U'0');
    const auto own = [&](const QString& sign) {
        return AsciiDigits(sign.toStdString(), signs.zero);
    };
    signs.decimal = own(plain.decimalPoint());
    // Qt gives the C locale a "," it never writes; typed text there groups nothing.
    if (plain.language() != QLocale::C) signs.group = own(plain.groupSeparator());
    if (signs.decimal.empty()) signs.decimal = ".";
    if (signs.group == signs.decimal) signs.group.clear();
    if (!signs.group.empty()) LearnGrouping(plain, signs);
    for (auto [sign, written] : {std::pair{&signs.minus, plain.negativeSign()},
                                 {&signs.plus, plain.positiveSign()},
                                 {&signs.exponent, plain.exponential()}})
        if (std::string text = own(written); !text.empty()) *sign = text;
    return signs;
}

NumberSigns UserNumberSigns() {
    return NumberSignsOf(QLocale());
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWith(std::string_view text, const std::string& sign) {
    return !sign.empty() && text.substr(0, sign.size()) == sign;
}

// The separator `text` starts with, the longest first: the locale's group
// and decimal signs may be longer than one byte (U+202F in French).
std::string_view SeparatorAt(std::string_view text, const NumberSigns& signs) {
    const std::string* longer = &signs.group;
    const std::string* shorter = &signs.decimal;
    if (longer->size() < shorter->size()) std::swap(longer, shorter);
    for (const std::string* sign : {longer, shorter})
        if (StartsWith(text, *sign)) return text.substr(0, sign->size());
    if (!text.empty() && (text[0] == '.' || text[0] == ',')) return text.substr(0, 1);
    return {};
}

bool IsDecimalPoint(std::string_view sign, const NumberSigns& signs) {
    return sign == "." || sign == "," || sign == signs.decimal;
}

// Whether the digit runs 0 to `groups`, a group sign between each two, are
// a whole number grouped in threes after 1 to 3 digits or as the locale
// groups it; neither starts with a zero.
bool IsGrouping(const std::vector<std::string_view>& runs, size_t groups,
                const NumberSigns& signs) {
    const std::string_view first = runs[0];
    if (first.empty() || first[0] == '0') return false;
    bool threes = first.size() <= 3;
    bool own = first.size() >= size_t(signs.firstGroup) &&
               first.size() < size_t(signs.firstGroup + signs.otherGroups);
    for (size_t k = 1; k <= groups; ++k) {
        threes = threes && runs[k].size() == 3;
        own = own && runs[k].size() == size_t(k == groups ? signs.lastGroup : signs.otherGroups);
    }
    return threes || own;
}

// The whole and fractional digits of a mantissa split at its separators, or
// false where the separators make no number under `signs`.
bool Mantissa(const std::vector<std::string_view>& runs,
              const std::vector<std::string_view>& separators, const NumberSigns& signs,
              std::string& whole, std::string& fraction) {
    const bool grouping = !signs.group.empty();
    if (separators.empty()) {
        whole = runs[0];
        return true;
    }
    if (separators.size() == 1) {
        const std::string_view before = runs[0], after = runs[1];
        if (grouping && separators[0] == signs.group &&
            (after.size() == 3 || after.size() == size_t(signs.lastGroup)) &&
            before.find_first_not_of('0') != std::string_view::npos) {
            if (!IsGrouping(runs, 1, signs)) return false;
            whole = std::string(before) + std::string(after);
            return true;
        }
        if (!IsDecimalPoint(separators[0], signs)) return false;
        whole = before;
        fraction = after;
        return true;
    }
    // Several separators: the locale's full grouping, its decimal sign last.
    if (!grouping) return false;
    size_t k = 0;
    while (k < separators.size() && separators[k] == signs.group) ++k;
    if (k == 0 || !IsGrouping(runs, k, signs)) return false;
    for (size_t r = 0; r <= k; ++r) whole += runs[r];
    if (k == separators.size()) return true;
    if (k + 1 != separators.size() || separators[k] != signs.decimal) return false;
    fraction = runs[k + 1];
    return true;
}

// Whether `typed`, in the digits 0 to 9, is one "," before three digits after 1 to 3 digits
// ("1,500"): where a locale writes its own digits, Latin digits are written with "," between
// thousands (as the C library writes them for Arabic), while that locale's signs read the ","
// as a decimal point. Such a text has two readings.
bool LatinThousands(std::string_view typed, const std::vector<std::string_view>& runs,
                    const std::vector<std::string_view>& separators) {
    if (typed.find_first_of("0123456789") == std::string_view::npos) return false;
    if (separators.size() != 1 || separators[0] != ",") return false;
    const std::string_view before = runs[0];
    return runs[1].size() == 3 && !before.empty() && before.size() <= 3 && before[0] != '0';
}

}  // namespace

std::optional<double> ReadTypedNumber(std::string_view typed, const NumberSigns& signs) {
    std::string ascii = AsciiDigits(std::string(typed), signs.zero);
    ReplaceAll(ascii, signs.exponent, "e");
    ReplaceAll(ascii, signs.minus, "-");
    ReplaceAll(ascii, signs.plus, "+");
    std::string_view text = ascii;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string plain;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        if (text[0] == '-') plain = "-";
        text.remove_prefix(1);
    }
    // Digit runs and the separators between them.
    std::vector<std::string_view> runs, separators;
    size_t digits = 0, at = 0;
    for (size_t start = 0;; start = at) {
        while (at < text.size() && IsDigit(text[at])) ++at;
        runs.push_back(text.substr(start, at - start));
        digits += at - start;
        const std::string_view separator = SeparatorAt(text.substr(at), signs);
        if (separator.empty()) break;
        separators.push_back(separator);
        at += separator.size();
    }
    if (digits == 0) return std::nullopt;
    std::string whole, fraction;
    if (!Mantissa(runs, separators, signs, whole, fraction)) return std::nullopt;
    if (signs.zero != U'0' && LatinThousands(typed, runs, separators)) return std::nullopt;
    plain += (whole.empty() ? "0" : whole) + "." + fraction + "0";
    // An exponent: "e" or "E", at most one sign, digits.
    text.remove_prefix(at);
    if (!text.empty() && (text[0] == 'e' || text[0] == 'E')) {
        size_t k = 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        const size_t first = k;
        while (k < text.size() && IsDigit(text[k])) ++k;
        if (k == first) return std::nullopt;
        plain += "e" + std::string(text.substr(1, k - 1));
        text.remove_prefix(k);
    }
    if (!text.empty()) return std::nullopt;
    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto r = std::from_chars(plain.data(), end, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool ReadDecimal(std::string_view text, double& value) {
    const auto read = ReadTypedNumber(text, UserNumberSigns());
    if (!read) return false;
    value = *read;
    return true;
}

std::string TypedNumberRule(const NumberSigns& signs) {
    std::string rule = "a decimal number, with \".\" or \",\"";
    if (!signs.group.empty())
        rule += "; \"" + signs.group + "\" groups thousands, as in 1" + signs.group + "000";
    if (signs.zero != U'0')
        rule +=
            "; in the digits 0 to 9, \",\" before three digits may group or be the decimal "
            "point: write 1500 or 1.5";
    return rule;
}

}  // namespace win
