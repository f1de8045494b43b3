/*
 * Turns the text of number boxes into text within range, steps it for the arrow buttons, and
 * converts it to and from the stored form. The Check functions correct typed text, and the Step
 * functions fall back on them when the text cannot be read. Whole-number ranges and their
 * replacement texts sit in WholeRule constants.
 */
#include "options/ValueFields.h"

#include <program/SettingValues.h>
#include <util/VbNumber.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace options {

namespace {

constexpr float kSnapMin = 0.01f, kSnapMax = 1.0f;

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

}  // namespace

// Numbers too wide for 32 bits go back to 0 here, not to a bound: 5000 becomes 1000, but
// 99999999999 becomes 0.
const WholeRule kGridOriginRule{-1000, 1000, "0", "1000", "-1000", "0", true};
// Typing stops at 10000: a larger number is put back to the bound, not a
// tenth of it.
const WholeRule kGridSizeRule{1, 10000, "1000", "10000", "1", "1000"};
const WholeRule kUndoEntriesRule{2, 1000, "100", "1000", "2", "100"};

const WholeRule kFogLinearRule{0, 9999, "0", "9999", "0", "0"};
const WholeRule kFogDensityRule{0, 100, "0", "100", "0", "0"};

// A start above the maximum is pulled down to it: 500 against 300 gives 300. If either cannot be
// read, the start is only range-checked.
std::string CheckFogStart(const std::string& start, const std::string& maximum) {
    std::string checked = CheckWhole(start, kFogLinearRule);
    auto s = vb::ParseLong(checked), m = vb::ParseLong(maximum);
    return s && m && *s > *m ? maximum : checked;
}

std::string CheckFogMaximum(const std::string& maximum, const std::string& start) {
    std::string checked = CheckWhole(maximum, kFogLinearRule);
    auto m = vb::ParseLong(checked), s = vb::ParseLong(start);
    return s && m && *m < *s ? start : checked;
}

int32_t ScatterFrequency(float extinction) {
    // The negated test also catches NaN. Otherwise 0.25 gives sqrt(4) = 2, and 0.01 gives 10, held
    // to 5.
    if (!(extinction > 0) || !std::isfinite(extinction)) return 3;
    const double f = std::nearbyint(std::sqrt(1.0 / extinction));
    return int32_t(std::clamp(f, 1.0, 5.0));
}

double ScatterExtinction(int32_t frequency) {
    return 1.0 / (double(frequency) * frequency);
}

bool KeyAllowed(KeyClass keys, char32_t c) {
    // Backspace, Tab and Enter pass for every class. Position is not looked at, so 5-5 can be
    // typed and is left to CheckWhole.
    if (c == 8 || c == 9 || c == 13 || IsDigit(c)) return true;
    switch (keys) {
        case KeyClass::Digits:
            return false;
        case KeyClass::DigitsMinus:
            return c == U'-';
        case KeyClass::DigitsSeparators:
            return c == U'.' || c == U',';
    }
    return false;
}

std::string TwoDecimals(float value) {
    return vb::Format(value, "0.00");
}

std::string CheckWhole(const std::string& text, const WholeRule& rule) {
    if (text.empty()) return rule.empty;
    if (auto value = vb::ParseLong(text)) {
        if (*value > rule.max) return rule.above;
        if (*value < rule.min) return rule.below;
        return text;
    }
    // Beyond 32 bits but still a number: past the bound it lies beyond.
    if (auto value = vb::ParseDouble(text);
        value && std::isfinite(*value) && !rule.wideIsUnreadable)
        return *value > 0 ? rule.above : rule.below;
    return rule.unreadable;
}

std::optional<std::string> CheckSnapInterval(const std::string& text) {
    // An empty text counts as the minimum; nullopt means not a number, and the caller decides what
    // to show.
    if (text.empty()) return TwoDecimals(kSnapMin);
    auto value = vb::ParseTypedSingle(text);
    if (!value) return std::nullopt;
    if (*value > kSnapMax) return TwoDecimals(kSnapMax);
    if (*value < kSnapMin) return TwoDecimals(kSnapMin);
    return text;
}

std::string StepSnapInterval(const std::string& text, bool up) {
    auto readable = [](const std::string& t) -> std::optional<float> {
        auto v = vb::ParseTypedSingle(t);
        // Values whose hundredfold would pass 32 bits count as unreadable, and CheckSnapInterval
        // then brings them to a bound.
        if (!v || !(std::fabs(*v * 100.0f) < float(std::numeric_limits<int32_t>::max())))
            return std::nullopt;
        return v;
    };
    auto value = readable(text);
    if (!value) value = readable(CheckSnapInterval(text).value_or(TwoDecimals(kSnapMin)));
    // Halves of a hundredth go to the even neighbour.
    float next = std::nearbyint(*value * 100.0f) / 100.0f + (up ? kSnapMin : -kSnapMin);
    // Only the bound ahead is tested: 1.00 up stays 1.00, but a text of 50 down gives 49.99, so
    // the range has to be checked before the call.
    if (up && next > kSnapMax) return TwoDecimals(kSnapMax);
    if (!up && next < kSnapMin) return TwoDecimals(kSnapMin);
    return TwoDecimals(next);
}

std::string StoredWhole(const std::string& text) {
    const auto value = vb::ParseLong(text);
    return value ? program::StoredNumberText(*value) : text;
}

std::string StoredSnapInterval(const std::string& text) {
    const auto value = vb::ParseTypedSingle(text);
    return value ? program::StoredNumberText(*value) : text;
}

// nullopt tells the caller to show its own fallback.
std::optional<std::string> ShownWhole(const std::string& stored) {
    const auto value = program::ReadBoxNumber(stored);
    if (!value) return std::nullopt;
    return vb::CStr(*value);
}

std::optional<std::string> ShownSnapInterval(const std::string& stored) {
    const auto value = program::ReadBoxSingle(stored);
    if (!value) return std::nullopt;
    return vb::CStr(*value);
}

std::string StepWhole(const std::string& text, bool up, const ArrowRange& arrows,
                      const WholeRule& rule) {
    auto value = vb::ParseLong(text);
    if (!value) value = vb::ParseLong(CheckWhole(text, rule));
    const int64_t from = value.value_or(arrows.min);
    // Worked in 64 bits so a value near the 32-bit limit cannot overflow. With step 10 and maximum
    // 1000, 995 up gives 1000.
    const int64_t next = up ? from + arrows.step : from - arrows.step;
    return std::to_string(std::clamp<int64_t>(next, arrows.min, arrows.max));
}

}  // namespace options
