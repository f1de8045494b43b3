// The tiles-per-unit box of the flat wrap options: leaving it, its arrows.
// Texts are in the user's locale.
#pragma once

#include <dialogs/OptionsBoxRules.h>

#include <optional>
#include <string>

namespace tooloptions {

// Empty or no number: "1.00"; above 1000: "1000.00"; exactly 0: "1.00";
// anything else (negatives, 0.001) stays as typed.
std::string RepairTilesPerUnit(const std::string& text);
// The text rounded to a whole number (a half to the even one), one up or
// down, shown "0.00"; up stops at 1000.00, down at 0.01.
std::optional<std::string> StepTilesPerUnit(const std::string& text, bool up);
dialogs::BoxRules TilesPerUnitBox();

// The shown tiles per unit: "0.00".
std::string TilesPerUnitText(float tiles);

}  // namespace tooloptions
