// The seven boxes of the clone options: the count, three shifts and three
// turns. Each has its limits, its default text and the format of its steps.
// Texts are in the user's locale.
#pragma once

#include <dialogs/OptionsBoxRules.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tooloptions {

enum class CloneBox { Count, Shift, Rotate };

// Empty or no number: the default text ("1" or "0.0"); above the maximum
// or below the minimum: that limit in the step format ("1000", "999.0",
// "-360.0"); a number within the limits stays as typed.
std::string RepairCloneBox(CloneBox kind, const std::string& text);
// The text rounded to a whole number (a half to the even one), one up or
// down, in the step format ("8", "1.0"), held to the limit in the step's
// direction only. Nothing when the text is no number.
std::optional<std::string> StepCloneBox(CloneBox kind, const std::string& text, bool up);
dialogs::BoxRules CloneBoxRules(CloneBox kind);

// What the boxes show on opening: the count as a whole number, a shift as
// "0.00", a turn as "0.0".
std::string CloneBoxText(CloneBox kind, float value);
// The number OK takes from a repaired box; the count rounded, a half to the
// even one.
float CloneBoxValue(const std::string& text);
int32_t CloneCountValue(const std::string& text);

}  // namespace tooloptions
