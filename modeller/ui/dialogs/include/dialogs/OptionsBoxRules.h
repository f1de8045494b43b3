// The number boxes of the bridge, deform and ghost option dialogs: what leaving a
// box, its arrows and OK make of the text. Numbers are read and written in
// the user's locale.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace dialogs {

// What one number box does: the characters it takes (key codes 3, 22 and 24
// stand for Ctrl+C, Ctrl+V and Ctrl+X), what leaving it makes of the text,
// and the text after an up or down arrow (nothing: unchanged).
struct BoxRules {
    std::function<bool(char32_t)> allowed;
    std::function<std::string(const std::string&)> repair;
    std::function<std::optional<std::string>(const std::string&, bool up)> step;
};

// Bridge range: typed 0.01 to 10, arrows 0.1 to 10, 0.5 for what cannot be read.
std::string RepairBridgeRange(const std::string& text);
// The text after an arrow; nothing when the box cannot be read.
std::optional<std::string> StepBridgeRange(const std::string& text, bool up);
// OK: the box as leaving it would leave it, and the range it gives; nothing
// when the text cannot be read at all, so nothing is stored.
std::optional<std::pair<std::string, float>> AcceptBridgeRange(const std::string& text);

// Ghost counts: 0 to 100, 5 for what cannot be read.
std::string RepairGhostCount(const std::string& text);
std::optional<std::string> StepGhostCount(const std::string& text, bool up);
// OK over both boxes: both repaired counts, or nothing when either cannot be read.
std::optional<std::pair<int32_t, int32_t>> AcceptGhostCounts(const std::string& preceding,
                                                             const std::string& following);

// Typing filters: digits and the separators, or digits alone, plus
// backspace, tab and Enter.
bool BridgeKeyAllowed(char32_t c);
bool GhostKeyAllowed(char32_t c);

// The bridge range's box, also the deform tool's.
BoxRules BridgeRangeBox();

}  // namespace dialogs
