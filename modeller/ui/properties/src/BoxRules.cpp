/*
 * Holds the rules behind the dialog's number boxes and its unit conversions, all as plain
 * functions that keep nothing between calls. A box's text passes the key rule while typed, the
 * leave rule when the user is done with it, and the step rule when an arrow is pressed; the kind
 * of box picks the limits. An empty optional means the text gave no usable number, and the caller
 * decides what to tell the user. Limits that get written out follow the user's decimal sign.
 */
#include "properties/BoxRules.h"

#include <com/Error.h>
#include <util/VbNumber.h>

#include <cmath>

namespace properties {

namespace {

// The dialog's degrees stand on this value of pi.
constexpr float kPi = 3.141593f;
constexpr float kTwoPi = 6.283186f;

// A limit that is absent is not checked, and its replacement text then stays unused.
struct LeaveRule {
    std::string empty;
    std::optional<float> upper;
    std::string above;
    std::optional<float> lower;  // values at or below it when `atMost`
    bool atMost = false;
    std::string below;
};

// Kinds that fall to the default have no limits here: an empty box becomes "0" and other numbers
// stay as typed.
const LeaveRule& RuleOf(Box box) {
    static const LeaveRule zero{"0", {}, {}, {}, false, {}};
    static const LeaveRule attenuation{"1.0", 1.0f, "1.0", {}, false, {}};
    static const LeaveRule umbra{"0.4", 10.0f, "10.0", {}, false, {}};
    static const LeaveRule penumbra{"0.5", 10.0f, "10.0", {}, false, {}};
    static const LeaveRule field{"0.5", 100.0f, "100.0", 0.1f, false, "0.1"};
    static const LeaveRule range{"256", {}, {}, 0.0f, true, "1"};
    switch (box) {
        case Box::Attenuation:
            return attenuation;
        case Box::Umbra:
            return umbra;
        case Box::Penumbra:
            return penumbra;
        case Box::FieldOfView:
            return field;
        case Box::Range:
            return range;
        default:
            return zero;
    }
}

// The arrows of a decimal box: the grid they snap to, the format they
// write, and the bound in each direction.
struct StepRule {
    // Steps per unit: 100 moves a value by 0.01, 10 by 0.1.
    double grid;
    const char* format;
    std::optional<float> lower, upper;
};

// Joint limits, angles and ranges have no entry, so StepText must deal with them before it
// dereferences the result.
std::optional<StepRule> StepRuleOf(Box box) {
    switch (box) {
        case Box::Position:
            return StepRule{100, "0.0###", {}, {}};
        case Box::Velocity:
            return StepRule{10, "0.0###", {}, {}};
        case Box::Attenuation:
            return StepRule{10, "0.0###", 0.0f, 1.0f};
        case Box::Umbra:
        case Box::Penumbra:
            return StepRule{10, "0.0", 0.1f, 1.0f};
        case Box::FieldOfView:
            return StepRule{10, "0.0", 0.1f, 100.0f};
        case Box::Orientation:
            return StepRule{10, "0.0", {}, {}};
        default:
            return std::nullopt;
    }
}

std::string OneDecimal(float value) {
    return vb::Format(value, "0.0");
}

// The sum is made in 64 bits so that stepping past the 32-bit range is noticed and gives none. The
// bound is tested just in the direction of the step: 180 with an upper bound of 180 stays "180" on
// up.
std::optional<std::string> StepWhole(const std::string& text, bool up, int32_t lower,
                                     int32_t upper) {
    const auto value = vb::ParseLong(text);
    if (!value) return std::nullopt;
    const int64_t next = int64_t(*value) + (up ? 1 : -1);
    if (next > INT32_MAX || next < INT32_MIN) return std::nullopt;
    if (!up && next < lower) return std::to_string(lower);
    if (up && next > upper) return std::to_string(upper);
    return std::to_string(next);
}

}  // namespace

// Backspace, Tab and Enter pass for each kind. Point and comma both pass where decimals are
// allowed; ranges and angles take digits alone.
bool KeyAllowed(Box box, char32_t c) {
    if ((c >= U'0' && c <= U'9') || c == 8 || c == 9 || c == 13) return true;
    switch (box) {
        case Box::Position:
        case Box::Velocity:
        case Box::Orientation:
        case Box::JointLimit:
            return c == U'-' || c == U'.' || c == U',';
        case Box::Attenuation:
        case Box::Umbra:
        case Box::Penumbra:
        case Box::FieldOfView:
            return c == U'.' || c == U',';
        default:
            return false;
    }
}

std::optional<float> ReadBox(const std::string& text) {
    return vb::ParseTypedSingle(text);
}

namespace {
// A rule's fixed text ("10.0") with the user's decimal sign.
std::string Shown(std::string text) {
    if (const size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, vb::DecimalSeparator(vb::UserLocale()));
    return text;
}
}  // namespace

// Text within its limits comes back exactly as typed, not reformatted. Angles differ from the
// rest: text that is no whole number becomes "0" instead of none.
std::optional<std::string> LeaveText(Box box, const std::string& text) {
    if (box == Box::Angle) {
        if (text.empty()) return "0";
        auto value = vb::ParseLong(text);
        if (!value) return "0";
        if (*value > 180) return "180";
        if (*value < 0) return "0";
        return text;
    }
    const LeaveRule& rule = RuleOf(box);
    if (text.empty()) return Shown(rule.empty);
    const auto value = ReadBox(text);
    if (!value) return std::nullopt;
    if (rule.upper && *value > *rule.upper) return Shown(rule.above);
    // A range of 0 becomes "1" because its limit is itself excluded, while a field of view of
    // exactly 0.1 stays.
    if (rule.lower && (rule.atMost ? *value <= *rule.lower : *value < *rule.lower))
        return Shown(rule.below);
    return text;
}

std::optional<std::string> StepText(Box box, const std::string& text, bool up) {
    if (box == Box::Range) return StepWhole(text, up, 1, INT32_MAX);
    if (box == Box::Angle) return StepWhole(text, up, 0, 180);
    const auto value = ReadBox(text);
    if (!value) return std::nullopt;
    // The fraction is cut towards zero before the step, so 12.7 goes up to 13.0 and -12.7 up to
    // -11.0. No bound is applied here.
    if (box == Box::JointLimit) {
        const double whole = vb::Fix(*value) + (up ? 1 : -1);
        return OneDecimal(static_cast<float>(whole));
    }
    const StepRule rule = *StepRuleOf(box);
    // The value is first rounded to its grid, then moved one step: a position of 1.234 gives 123,
    // and up gives 1.24. A product too large for a 32-bit integer ends as none.
    int32_t k = 0;
    try {
        k = vb::CLng(double(*value) * rule.grid);
    } catch (const com::Error&) {
        return std::nullopt;
    }
    const auto next = static_cast<float>((double(k) + (up ? 1 : -1)) / rule.grid);
    if (!up && rule.lower && next < *rule.lower) return OneDecimal(*rule.lower);
    if (up && rule.upper && next > *rule.upper) return OneDecimal(*rule.upper);
    return vb::Format(next, rule.format);
}

void ValidateJointLimits(std::array<std::string, 6>& limits) {
    for (auto& text : limits) {
        const auto value = ReadBox(text);
        if (!value) continue;
        if (*value < -360.0f)
            text = OneDecimal(-360.0f);
        else if (*value > 360.0f)
            text = OneDecimal(360.0f);
    }
    for (size_t axis = 0; axis < 3; ++axis) {
        const auto min = ReadBox(limits[2 * axis]);
        const auto max = ReadBox(limits[2 * axis + 1]);
        if (min && max && *min > *max) limits[2 * axis + 1] = limits[2 * axis];
    }
}

// 16777216 is one past the largest 24-bit colour, so it is brought back to white.
int32_t StoredColor(int32_t color) {
    return color == 16777216 ? 16777215 : color;
}

// Red is the lowest byte: 33023 is 128 * 256 + 255, giving red 1, green about 0.5 and blue 0.
Rgb ColorToRgb(int32_t color) {
    const auto c = static_cast<int64_t>(static_cast<float>(color));
    return {static_cast<float>((c % 256) / 255.0f), static_cast<float>(((c / 256) % 256) / 255.0f),
            static_cast<float>((c / 65536) / 255.0f)};
}

// Puts the channels back in ColorToRgb's byte order; three channels of 1 give 16777215.
int32_t RgbToColor(const Rgb& rgb) {
    const float r = rgb.red * 255.0f, g = rgb.green * 255.0f, b = rgb.blue * 255.0f;
    return vb::CLng(double(b) * 65536.0 + double(g) * 256.0 + double(r));
}

// The turn per key frame is rounded to thousandths first: 0.1 radians is 0.016 turns, which at 25
// key frames a second shows as 0.4.
std::string RevolutionsText(float anglePerKeyFrame, int32_t keyFramesPerSecond) {
    const double thousandths = vb::CLng(anglePerKeyFrame * 1000.0 / kTwoPi);
    return vb::Format(thousandths / 1000.0 * keyFramesPerSecond, "0.0");
}

float AnglePerKeyFrame(float revolutionsPerSecond, int32_t keyFramesPerSecond) {
    return static_cast<float>(revolutionsPerSecond * kTwoPi / keyFramesPerSecond);
}

std::string DegreesText(float radians) {
    return vb::Format(static_cast<float>(radians * 180.0 / kPi), "#.0#");
}

float DegreesToRadians(float degrees) {
    return static_cast<float>(degrees / 180.0 * kPi);
}

// Parallel or zero vectors have a cross product of no length and span no frame, so they are
// refused, as are infinite or NaN parts.
bool OrientationApplies(const ZintraSG::ZGXVector& direction, const ZintraSG::ZGXVector& up) {
    const auto finite = [](const ZintraSG::ZGXVector& v) {
        return std::isfinite(v.x) && std::isfinite(v.Y) && std::isfinite(v.Z);
    };
    if (!finite(direction) || !finite(up)) return false;
    const ZintraSG::ZGXVector cross{direction.Y * up.Z - direction.Z * up.Y,
                                    direction.Z * up.x - direction.x * up.Z,
                                    direction.x * up.Y - direction.Y * up.x};
    return std::sqrt(cross.x * cross.x + cross.Y * cross.Y + cross.Z * cross.Z) > 1e-6f;
}

// A quarter of the screen's width at 15 twips a pixel: 1920 pixels give 7200.
int32_t DefaultPlaceTwips(int32_t screenWidthPixels) {
    return screenWidthPixels * 15 / 4;
}

}  // namespace properties
