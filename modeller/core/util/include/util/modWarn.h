// Tips: a modal box shown when the user meets a feature that has a tip, until
// the user switches that tip off. Each tip has a key in the "Tips" section of
// the settings: "1" (or no value) shows it, "0" switched it off.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace modWarn {

// Shows the box modally (owned by `owner` when given) and returns whether its
// "Continue to receive this message" box was still ticked when it closed.
// The user interface installs the real box; without one no tip is shown.
using TipBox = std::function<bool(const std::string& text, QWidget* owner)>;
void SetTipBox(TipBox box);

// Whether the tip under `key` is still to be shown. A value that is no number
// (only a hand-edited store holds one) counts as switched on.
bool IsTipSwitchedOn(const std::string& key);
// Writes the box's state, "1" ticked or "0" cleared, under `key`.
void StoreTipState(const std::string& key, bool continueToReceive);

// Shows the tip unless it was switched off, and stores the box's state when
// the box closes (by OK or by its close button alike).
void ShowTip(const std::string& text, const std::string& key, QWidget* owner = nullptr);

}  // namespace modWarn
