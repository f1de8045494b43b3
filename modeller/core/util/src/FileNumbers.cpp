/*
 * Converts between file texts and numbers without regard to the process locale. All reading goes
 * through the prefix parser: the whole-text reader trims blanks and demands that nothing is left
 * over, and the Single reader and the type test build on that. Writing uses std::to_chars, with a
 * buffer that grows when a text needs it.
 */
#include "util/FileNumbers.h"

#include <locale.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace util {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// The count in used includes the sign: "-1.5e3mm" gives -1500 and 6. It is written only on
// success.
std::optional<double> ParseFileDoublePrefix(std::string_view text, size_t* used) {
    const char* const start = text.data();
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take "inf", "nan" and a second sign.
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small is read as strtod reads it (0 or a denormal), too large
        // is refused.
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
        // On this error from_chars leaves value untouched but end still marks the matched text.
        // The copy holds just that text and the closing NUL strtod_l needs.
        value = strtod_l(std::string(text.data(), end).c_str(), nullptr, c);
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    *used = size_t(end - start);
    return negative ? -value : value;
}

std::optional<double> ParseFileDouble(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    size_t used = 0;
    const std::optional<double> value = ParseFileDoublePrefix(text, &used);
    // Anything left over refuses the text: "12 mm" uses 2 of 5 characters.
    if (!value || used != text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFileSingle(std::string_view text) {
    const std::optional<double> value = ParseFileDouble(text);
    // Tested before the cast, which is undefined for a double beyond the float range such as 1e39.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

std::string FileNumberText(double value, std::chars_format format, int precision) {
    // A fixed text of a large value needs hundreds of digits.
    for (std::string text(64, '\0');; text.resize(text.size() * 4)) {
        // Too small a buffer is the error that leads to another round, with 64, 256, then 1024
        // characters. 1e300 with two fixed decimals takes 304, so the third round succeeds.
        const auto r =
            std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
        if (r.ec == std::errc()) return text.substr(0, size_t(r.ptr - text.data()));
    }
}

std::string FileNumberText(double value) {
    // The shortest form of a double takes at most 24 characters, so this cannot run out.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

int32_t FileNumberType(std::string_view text) {
    const std::optional<double> value = ParseFileDouble(text);
    if (!value) return 0;
    // Rounded as a conversion to Long rounds: halves to even.
    const double rounded = std::nearbyint(*value);
    // Tested after rounding: "2147483647.5" rounds up to the even 2147483648 and gives 0, while
    // "1e3" gives 1 and "2.5" gives 2.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return 0;
    return text.find('.') == std::string_view::npos ? 1 : 2;
}

}  // namespace util
