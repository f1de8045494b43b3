// The number boxes of the program options and scene properties dialogs: the
// characters each box keeps, what leaving a box makes of its text, and the
// steps of their arrows. Every rule reads the text afresh, in the user's
// locale, and answers the new text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace options {

// The characters a box keeps besides Backspace (8), Tab (9) and Enter (13).
enum class KeyClass { Digits, DigitsMinus, DigitsSeparators };
bool KeyAllowed(KeyClass keys, char32_t c);

// A whole-number box: empty text, a number above `max` and one below `min`
// become the given texts. A text that does not convert to a 32-bit number
// becomes `unreadable`; a number of too many digits counts as above or
// below unless `wideIsUnreadable`.
struct WholeRule {
    int32_t min = 0, max = 0;
    std::string empty, above, below;
    std::string unreadable;
    bool wideIsUnreadable = false;
};
std::string CheckWhole(const std::string& text, const WholeRule& rule);

// The rules of the options dialog's fields.
extern const WholeRule kGridOriginRule;   // -1000 to 1000, "0" for what cannot be read
extern const WholeRule kGridSizeRule;     // 1 to 10000, empty "1000"
extern const WholeRule kUndoEntriesRule;  // 2 to 1000, empty "100"

// The scene properties dialog's fog boxes: linear start and maximum 0 to
// 9999, exponential density 0 to 100; "0" for what cannot be read.
extern const WholeRule kFogLinearRule;
extern const WholeRule kFogDensityRule;
// Leaving the start box: checked, then no greater than the maximum box's
// number (it takes that box's text). Leaving the maximum box: checked, then
// no less than the start box's number.
std::string CheckFogStart(const std::string& start, const std::string& maximum);
std::string CheckFogMaximum(const std::string& maximum, const std::string& start);

// The scatter frequency shown for a stored extinction: the square root of
// its reciprocal, to the nearest whole number (halves to the even one); 3
// for an extinction of 0 or below or not finite, which no frequency gives.
int32_t ScatterFrequency(float extinction);
// The extinction stored for a frequency: 1 / f².
double ScatterExtinction(int32_t frequency);

// Snap-to intervals, 0.01 to 1: a corrected text takes the form "0.00";
// none when the text is not a number (the box then keeps its last value).
// Either decimal sign reads where the text holds one separator.
std::optional<std::string> CheckSnapInterval(const std::string& text);
// One hundredth up or down from the value brought to whole hundredths,
// within 0.01 and 1.00. A text the step cannot read steps from 0.01.
std::string StepSnapInterval(const std::string& text, bool up);

// The arrows attached to a whole-number box: the number plus or minus the
// step, kept within the arrows' own minimum and maximum. A text the arrows
// cannot read is checked by the box's rule first.
struct ArrowRange {
    int32_t step = 1, min = 0, max = 0;
};
std::string StepWhole(const std::string& text, bool up, const ArrowRange& arrows,
                      const WholeRule& rule);

// The two-decimal text of a value ("0.00" in the user's locale).
std::string TwoDecimals(float value);

// The number a checked box holds, as OK stores it for the next start
// (program::StoredNumberText): "1500" for "1,500" typed on an English
// desktop, "0.5" for "0,5". A text that is no number stays as it is.
std::string StoredWhole(const std::string& text);
std::string StoredSnapInterval(const std::string& text);
// The number the program reads from a box's stored text, in the user's
// form, as the box opens with it ("1500", "0,5" under German); nothing
// where the program reads none and takes its default.
std::optional<std::string> ShownWhole(const std::string& stored);
std::optional<std::string> ShownSnapInterval(const std::string& stored);

}  // namespace options
