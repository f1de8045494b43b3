// The parameter controls of a layer without a window: where each row stands,
// how a slider's steps follow its range, how the up-down buttons step a
// number box, which keys a number box takes, and how a control's Tag tells a
// primitive's source (a number) from an operation's name.
//
// Measures are twips. Whole numbers round to the nearest, halves to the even.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <cstdint>
#include <optional>
#include <string>

namespace operations {

// Row i's value control; its label stands 30 twips lower.
inline int32_t ParameterRowTop(int32_t i) {
    return 240 + 315 * i;
}
inline int32_t ParameterLabelTop(int32_t i) {
    return ParameterRowTop(i) + 30;
}
// The three reset/remember buttons under n rows.
inline int32_t ParameterButtonsTop(int32_t n) {
    return ParameterRowTop(n);
}
// The Parameters frame's height; 90 (hidden) without parameters.
inline int32_t ParametersFrameHeight(int32_t n) {
    return n > 0 ? ParameterButtonsTop(n) + 315 + 60 : 90;
}

struct SliderSteps {
    int32_t minimum = 0, maximum = 0, tickFrequency = 1, largeChange = 0;
};
// From the parameter's range: a symmetric range ticks at its maximum, a range
// wider than 20 in tenths, anything else at every unit; a large change is a
// quarter tick. Nothing when a bound is out of a Long's range.
std::optional<SliderSteps> SliderStepsFor(float minimum, float maximum);

// The up-down step of a number box's text before it is held to the range:
// a whole-number parameter steps by 1, one with decimals by 0.1 from the text
// rounded to tenths. Empty when the text is no number.
std::string StepNumberText(const std::string& text, int32_t decimalPlaces, bool up);

// The key a number box keeps (0 swallows it): "-" only when the minimum is
// below 0, "." and "," only with decimal places.
int16_t FilterParameterKey(int16_t keyAscii, const ZintraSG::ZGXParameter& parameter);

// The primitive kind a control's Tag names, or nothing for an operation name.
std::optional<int32_t> PrimitiveTagKind(const std::string& tag);

// A primitive source's three values; position 0 is the latitude, 1 the
// longitude, any other the third value.
struct PrimitiveValues {
    int32_t latitude = 0, longitude = 0, r = 0;
    int32_t& At(int32_t position) {
        return position == 0 ? latitude : position == 1 ? longitude : r;
    }
};

}  // namespace operations
