#include "win/DecimalText.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <vector>

namespace win {

NumberSigns NumberSignsOf(const QLocale& locale) {
    NumberSigns signs;
    signs.decimal = locale.decimalPoint().toStdString();
    // Qt gives the C locale a "," it never writes; typed text there groups nothing.
    if (locale.language() != QLocale::C) signs.group = locale.groupSeparator().toStdString();
    if (signs.decimal.empty()) signs.decimal = ".";
    if (signs.group == signs.decimal) signs.group.clear();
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

// A grouping's first group: one to three digits, the first not a zero.
bool IsLeadingGroup(std::string_view digits) {
    return !digits.empty() && digits.size() <= 3 && digits[0] != '0';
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
        if (grouping && separators[0] == signs.group && after.size() == 3 &&
            before.find_first_not_of('0') != std::string_view::npos) {
            if (!IsLeadingGroup(before)) return false;
            whole = std::string(before) + std::string(after);
            return true;
        }
        if (!IsDecimalPoint(separators[0], signs)) return false;
        whole = before;
        fraction = after;
        return true;
    }
    // Several separators: the locale's full grouping, its decimal sign last.
    if (!grouping || !IsLeadingGroup(runs[0])) return false;
    whole = runs[0];
    size_t k = 0;
    for (; k < separators.size() && separators[k] == signs.group; ++k) {
        if (runs[k + 1].size() != 3) return false;
        whole += runs[k + 1];
    }
    if (k == separators.size()) return true;
    if (k + 1 != separators.size() || separators[k] != signs.decimal) return false;
    fraction = runs[k + 1];
    return true;
}

}  // namespace

std::optional<double> ReadTypedNumber(std::string_view text, const NumberSigns& signs) {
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
    return rule;
}

}  // namespace win
