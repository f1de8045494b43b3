/*
 * Turns numbers, error codes and the local time into display text, and reads typed digits back out
 * of it. Separators come from Qt's default locale, while digits are accepted in any script through
 * one shared classifier. Strings are UTF-8 bytes outside and are decoded to whole code points
 * wherever characters are examined.
 */
#include "vireosp/model/Text.h"

#include <cstring>
#include <ctime>

#include <QCoreApplication>
#include <QLocale>
#include <QString>

namespace vireosp {

std::string thousands_separator() {
    // Qt's default locale is the user's (LC_ALL, LC_NUMERIC, LANG), as the decimal sign's is.
    const QString group = QLocale().groupSeparator();
    if (group.isEmpty()) return {};
    return group.left(group.at(0).isHighSurrogate() ? 2 : 1).toStdString();
}

std::string number_text(int64_t value) {
    if (value > -1000 && value < 1000) return std::to_string(value);
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude has no
    // signed counterpart.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const std::string separator = thousands_separator();
    std::string digits = std::to_string(magnitude), out;
    // The first group takes the 1 to 3 digits left over: 1234567 has seven, so lead is 1 and the
    // groups are 1, 234, 567.
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (size_t at = lead; at < digits.size(); at += 3) {
        out += separator;
        out.append(digits, at, 3);
    }
    return negative ? "-" + out : out;
}

namespace {

// The value of a decimal digit of any script, -1 for any other character.
int digit_of(char32_t c) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    // The category test keeps out characters such as superscript two, which are not decimal
    // digits.
    if (c < 0x80 || QChar::category(c) != QChar::Number_DecimalDigit) return -1;
    return QChar::digitValue(c);
}

}  // namespace

std::string fixed_text(double value, int width, int decimals) {
    std::string text = QString::asprintf("%*.*f", width, decimals, value).toStdString();
    const QString sign = QLocale().decimalPoint();
    // asprintf writes "." in any locale, so the search finds it; there is none with zero decimals
    // or for infinity.
    const size_t point = text.find('.');
    if (point != std::string::npos && !sign.isEmpty()) text.replace(point, 1, sign.toStdString());
    return text;
}

// Skips everything but digits, so "1,234" gives 1234 and "-5" gives 5. Text without digits gives
// 0, which holds_digits tells apart from a typed zero. Unsigned arithmetic lets long input wrap.
int32_t digits_value(const std::string& text) {
    uint32_t value = 0;
    for (char32_t c : QString::fromStdString(text).toUcs4())
        if (const int d = digit_of(c); d >= 0) value = value * 10 + uint32_t(d);
    return int32_t(value);
}

bool holds_digits(const std::string& text) {
    for (char32_t c : QString::fromStdString(text).toUcs4())
        if (digit_of(c) >= 0) return true;
    return false;
}

std::string ascii_digits(const std::string& text) {
    QString out;
    for (char32_t c : QString::fromStdString(text).toUcs4()) {
        const int d = digit_of(c);
        if (d >= 0)
            out += QChar(u'0' + d);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out.toStdString();
}

std::string utf8_prefix(const std::string& text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    size_t n = max_bytes;
    // Step back over continuation bytes to the start of the cut character.
    while (n > 0 && (uint8_t(text[n]) & 0xc0) == 0x80) --n;
    return text.substr(0, n);
}

std::string error_text(int code, const std::string& reason) {
    const char* text = !reason.empty() ? reason.c_str() : code > 0 ? std::strerror(code) : nullptr;
    // A negative code prints as its unsigned 32-bit value: -1 becomes "(4294967295)".
    std::string suffix = "(" + std::to_string(static_cast<unsigned long>(uint32_t(code))) + ")";
    if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return suffix;
    return std::string(text) + suffix;
}

std::string tr_text(const char* english) {
    return QCoreApplication::translate("vireosp", english).toStdString();
}

std::string local_time_text(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[128];
    // strftime returns 0 when the result does not fit the buffer, which gives an empty string.
    size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, n);
}

}  // namespace vireosp
