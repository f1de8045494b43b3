/*
 * Turns the text of the number boxes into text and values within their limits, without touching
 * any widget. Repair always gives a text, Step gives nothing for text it cannot read, and Accept
 * builds on Repair but refuses unreadable text first. BridgeRangeBox bundles filter, repair and
 * step for a dialog to attach to a box.
 */
#include "dialogs/OptionsBoxRules.h"

#include <util/VbNumber.h>

#include <cmath>
#include <limits>

namespace dialogs {

namespace {
std::string OneDecimal(double v) {
    return vb::Format(v, "0.0");
}
}  // namespace

std::string RepairBridgeRange(const std::string& text) {
    if (text.empty()) return OneDecimal(0.5);
    auto v = vb::ParseSingle(text);
    if (!v) return OneDecimal(0.5);
    if (*v > 10.0f) return OneDecimal(10);
    // Two decimals here, since OneDecimal would write 0.01 as zero.
    if (*v < 0.01f) return vb::Format(0.01, "0.00");
    // Text within the range comes back as typed, so 0.25 keeps both decimals.
    return text;
}

// Rounds to tenths before stepping: 0.25 becomes 2.5 tenths, then 2, so up gives 0.3 and down 0.1.
std::optional<std::string> StepBridgeRange(const std::string& text, bool up) {
    auto v = vb::ParseSingle(text);
    if (!v) return std::nullopt;
    const double n = std::nearbyint(static_cast<double>(*v) * 10.0);  // a half to the even one
    std::string out = OneDecimal(n / 10.0 + (up ? 0.1 : -0.1));
    auto back = vb::ParseSingle(out);
    if (up && back && *back > 10.0f) out = OneDecimal(10);
    if (!up && back && *back < 0.1f) out = OneDecimal(0.1);
    return out;
}

std::optional<std::pair<std::string, float>> AcceptBridgeRange(const std::string& text) {
    // Tested before the repair, which would turn unreadable text into a valid 0.5.
    if (!vb::ParseSingle(text)) return std::nullopt;
    std::string repaired = RepairBridgeRange(text);
    auto v = vb::ParseSingle(repaired);
    if (!v) return std::nullopt;
    return std::make_pair(repaired, *v);
}

std::string RepairGhostCount(const std::string& text) {
    if (text.empty()) return "5";
    auto v = vb::ParseLong(text);
    if (!v) return "5";
    if (*v > 100) return "100";
    if (*v < 0) return "0";
    return text;
}

std::optional<std::string> StepGhostCount(const std::string& text, bool up) {
    auto v = vb::ParseLong(text);
    if (!v) return std::nullopt;
    int32_t n = *v;
    if (up) {
        // The largest count stays where it is rather than leave the range.
        if (n < std::numeric_limits<int32_t>::max()) ++n;
        return std::to_string(n > 100 ? 100 : n);
    }
    if (n > std::numeric_limits<int32_t>::min()) --n;
    return std::to_string(n < 0 ? 0 : n);
}

std::optional<std::pair<int32_t, int32_t>> AcceptGhostCounts(const std::string& preceding,
                                                             const std::string& following) {
    // Both raw texts are tested first, as the repair would hide a bad one behind 5; "250" and "7"
    // give 100 and 7.
    if (!vb::ParseLong(preceding) || !vb::ParseLong(following)) return std::nullopt;
    auto a = vb::ParseLong(RepairGhostCount(preceding));
    auto b = vb::ParseLong(RepairGhostCount(following));
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

bool BridgeKeyAllowed(char32_t c) {
    // Codes 3, 22 and 24 are not listed, so a box with this filter refuses the clipboard keys.
    return (c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == 8 || c == 9 || c == 13;
}

bool GhostKeyAllowed(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == 8 || c == 9 || c == 13;
}

BoxRules BridgeRangeBox() {
    return {&BridgeKeyAllowed, &RepairBridgeRange, &StepBridgeRange};
}

}  // namespace dialogs
