#include "tooloptions/CloneRules.h"

#include <util/VbNumber.h>

#include <cmath>

namespace tooloptions {

namespace {
struct Limits {
    double minimum, maximum;
};
Limits LimitsOf(CloneBox kind) {
    switch (kind) {
        case CloneBox::Count:
            return {1, 1000};
        case CloneBox::Shift:
            return {-999, 999};
        default:
            return {-360, 360};
    }
}
// The step format: a plain whole number for the count, "0.0" for the rest.
std::string StepText(CloneBox kind, double value) {
    if (kind == CloneBox::Count) return std::to_string(static_cast<int64_t>(value));
    return vb::Format(value, "0.0");
}
std::string DefaultText(CloneBox kind) {
    return kind == CloneBox::Count ? "1" : vb::Format(0.0, "0.0");
}
}  // namespace

std::string RepairCloneBox(CloneBox kind, const std::string& text) {
    auto v = vb::ParseSingle(text);
    if (text.empty() || !v) return DefaultText(kind);
    const Limits l = LimitsOf(kind);
    if (*v > l.maximum) return StepText(kind, l.maximum);
    if (*v < l.minimum) return StepText(kind, l.minimum);
    return text;
}

std::optional<std::string> StepCloneBox(CloneBox kind, const std::string& text, bool up) {
    auto v = vb::ParseSingle(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    const Limits l = LimitsOf(kind);
    double next = std::nearbyint(static_cast<double>(*v)) + (up ? 1 : -1);
    if (up && next > l.maximum) next = l.maximum;
    if (!up && next < l.minimum) next = l.minimum;
    return StepText(kind, next);
}

dialogs::BoxRules CloneBoxRules(CloneBox kind) {
    dialogs::BoxRules rules;
    if (kind == CloneBox::Count)
        rules.allowed = &dialogs::GhostKeyAllowed;
    else
        rules.allowed = [](char32_t c) { return c == U'-' || dialogs::BridgeKeyAllowed(c); };
    rules.repair = [kind](const std::string& text) { return RepairCloneBox(kind, text); };
    rules.step = [kind](const std::string& text, bool up) { return StepCloneBox(kind, text, up); };
    return rules;
}

std::string CloneBoxText(CloneBox kind, float value) {
    switch (kind) {
        case CloneBox::Count:
            return std::to_string(vb::CLng(value));
        case CloneBox::Shift:
            return vb::Format(value, "0.00");
        default:
            return vb::Format(value, "0.0");
    }
}

float CloneBoxValue(const std::string& text) {
    return vb::ParseSingle(text).value_or(0.0f);
}

int32_t CloneCountValue(const std::string& text) {
    return vb::CLng(CloneBoxValue(text));
}

}  // namespace tooloptions
