/*
 * Filters keys typed into number fields and checks the finished text against a range. The key
 * filters judge one key at a time, returning 0 for a key to drop, so text such as "1-2" can still
 * be typed where a minus is allowed. The Validate functions then parse the text as a whole; one
 * warns and returns false, the other quietly puts a usable number in its place.
 */
#include "util/modEntryValidation.h"

#include "util/ErrorTrap.h"
#include "util/VbNumber.h"

#include <win/Prompt.h>

namespace modEntryValidation {

namespace {

constexpr const char* kSource = "modEntryValidation";

bool IsKeptKey(int16_t key, bool allowNegative) {
    switch (key) {
        case 8:   // Backspace
        case 9:   // Tab
        case 13:  // Enter
        case 3:   // Ctrl+C
        case 22:  // Ctrl+V
        case 24:  // Ctrl+X
            return true;
        case '-':
            return allowNegative;
        default:
            return key >= '0' && key <= '9';
    }
}

void Warn(const std::string& text) {
    win::MsgBox(text, win::vbExclamation | win::vbOKOnly);
}

}  // namespace

int16_t FilterIntegerKey(int16_t keyAscii, bool allowNegative) {
    return IsKeptKey(keyAscii, allowNegative) ? keyAscii : 0;
}

int16_t FilterDecimalKey(int16_t keyAscii, bool allowNegative) {
    if (keyAscii == '.' || keyAscii == ',') return keyAscii;
    return FilterIntegerKey(keyAscii, allowNegative);
}

bool ValidateLongEntry(const std::string& text, int32_t minimum, int32_t maximum) {
    return util::Trapped(kSource, [&] {
        auto value = vb::ParseLong(text);
        if (!value) {
            Warn("Invalid Entry.");
            return false;
        }
        // Both limits are themselves allowed: with a maximum of 10, 10 passes and 11 warns.
        if (*value > maximum) {
            Warn("Invalid Entry. The maximum value is: " + std::to_string(maximum));
            return false;
        }
        if (*value < minimum) {
            Warn("Invalid Entry. The minimum value is: " + std::to_string(minimum));
            return false;
        }
        return true;
    });
}

std::string ValidateSingleEntry(const std::string& text, float fallback, float minimum,
                                float maximum, int32_t decimalPlaces) {
    return util::Trapped(kSource, [&] {
        // Tested first because a negative count would turn decimalPlaces - 1 below into a huge
        // string length.
        if (decimalPlaces < 0) com::Raise(com::err::InvalidProcedureCall, kSource);
        // Three places give ".0##", one place gives ".0" and none gives "0".
        std::string pattern = decimalPlaces == 0 ? "0" : ".0" + std::string(decimalPlaces - 1, '#');
        auto value = vb::ParseSingle(text);
        // The fallback is formatted as it stands, without a check against the range.
        if (!value) return vb::Format(fallback, pattern);
        if (*value > maximum) return vb::Format(maximum, pattern);
        if (*value < minimum) return vb::Format(minimum, pattern);
        return vb::Format(*value, pattern);
    });
}

}  // namespace modEntryValidation
