// Checks for the number boxes of the parameter dialogs: key filters while the
// user types, and checks when the user leaves a box.
#pragma once

#include <cstdint>
#include <string>

namespace modEntryValidation {

// The key code to keep, or 0 to drop the key: digits and the editing keys
// (Backspace, Tab, Enter, Ctrl+C, Ctrl+V, Ctrl+X), "-" when allowNegative.
int16_t FilterIntegerKey(int16_t keyAscii, bool allowNegative);
// The same, keeping "." and "," as well.
int16_t FilterDecimalKey(int16_t keyAscii, bool allowNegative);

// True when text (read with the user's locale, rounded half to even) is a
// whole number from minimum to maximum; otherwise a warning box says why
// ("Invalid Entry.", or the maximum or minimum value) and the result is false.
bool ValidateLongEntry(const std::string& text, int32_t minimum, int32_t maximum);

// The text to put back into a decimal box: the number held to minimum and
// maximum, or the fallback when the text is no number, shown with at least
// one and at most decimalPlaces decimals (".0##" for 3) or as a whole number
// for 0, in the user's locale. A negative decimalPlaces raises error 5 with
// the source "modEntryValidation".
std::string ValidateSingleEntry(const std::string& text, float fallback, float minimum,
                                float maximum, int32_t decimalPlaces);

}  // namespace modEntryValidation
