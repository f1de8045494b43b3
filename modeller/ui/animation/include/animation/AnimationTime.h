// The animation time rules: the time box's texts, the slider's selection,
// the ghost window and the record loop's pass times. Slots are the unit of
// animation time; R is the number of slots per second.
#pragma once

#include <cstdint>
#include <string>

namespace animation {

// The slider's working sub-range.
struct Selection {
    int32_t SelStart = 0, SelLength = 0;
    bool operator==(const Selection&) const = default;
};

// Seconds as the time box shows them: two decimals, at least one integer
// digit, no grouping.
std::string FormatSeconds(float seconds);
// The slider's slot in seconds, as the time box shows it.
std::string SliderTimeText(int32_t slot, int32_t slotsPerSecond);

// A value outside the selection makes the selection the whole range.
Selection KeepInSelection(int32_t value, int32_t maximum, Selection sel);

// Whether the time box takes a typed character.
bool TimeBoxAccepts(int32_t code);

// What the time box's focus loss and its up-down leave: the slot moved to
// (limited to 0..maximum) and the box's text.
struct TimeBoxResult {
    int32_t slot = 0;
    std::string text;
};
TimeBoxResult TimeBoxLeft(const std::string& text, int32_t slotsPerSecond, int32_t maximum);
TimeBoxResult TimeBoxStep(const std::string& text, bool up, int32_t slotsPerSecond,
                          int32_t maximum);

// Rounds half to even, as the time rules round.
int32_t RoundEven(double value);

// The slots a ghost play covers around `value`: P before and F after,
// within 0..length.
Selection GhostWindow(int32_t value, int32_t length, int32_t preceding, int32_t following);

// Frames in one run through the selection at `fps` frames per second.
int32_t FramesPerPass(int32_t selStart, int32_t selLength, int32_t start, int32_t slotsPerSecond,
                      int32_t fps);

// The record loop's offset after the start for written pass n: every
// picture 1/r seconds after the previous one, counted again from the pass
// `repeatPass` at which the range last restarted.
float RecordOffset(int32_t slotsPerSecond, int32_t n, int32_t rate, int32_t repeatPass);

}  // namespace animation
