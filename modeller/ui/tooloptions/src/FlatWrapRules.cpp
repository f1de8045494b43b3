#include "tooloptions/FlatWrapRules.h"

#include <util/VbNumber.h>

#include <cmath>

namespace tooloptions {

namespace {
const std::string& DefaultText() {
    static const std::string text = vb::Format(1.0, "0.00");
    return text;
}
std::string Most() {
    return vb::Format(1000.0, ".00");
}
}  // namespace

std::string TilesPerUnitText(float tiles) {
    return vb::Format(tiles, "0.00");
}

std::string RepairTilesPerUnit(const std::string& text) {
    auto v = vb::ParseSingle(text);
    if (text.empty() || !v) return DefaultText();
    if (*v > 1000.0f) return Most();
    if (*v == 0.0f) return DefaultText();
    return text;
}

std::optional<std::string> StepTilesPerUnit(const std::string& text, bool up) {
    auto v = vb::ParseSingle(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    const double whole = std::nearbyint(static_cast<double>(*v));  // a half to the even one
    const double next = whole + (up ? 1 : -1);
    if (up && next > 1000.0) return Most();
    if (!up && next < 0.01) return vb::Format(0.01, "0.00");
    return vb::Format(next, "0.00");
}

dialogs::BoxRules TilesPerUnitBox() {
    return {&dialogs::BridgeKeyAllowed, &RepairTilesPerUnit, &StepTilesPerUnit};
}

}  // namespace tooloptions
