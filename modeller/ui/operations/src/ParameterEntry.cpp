#include "operations/ParameterEntry.h"

#include <util/VbNumber.h>
#include <util/modEntryValidation.h>

#include <cmath>
#include <limits>

namespace operations {

namespace {

std::optional<int32_t> WholeNumber(double value) {
    if (!std::isfinite(value) || value >= 2147483647.5 || value < -2147483648.5) return {};
    return vb::CLng(value);
}

}  // namespace

std::optional<SliderSteps> SliderStepsFor(float minimum, float maximum) {
    auto lo = WholeNumber(minimum), hi = WholeNumber(maximum);
    if (!lo || !hi) return {};
    SliderSteps s{*lo, *hi, 1, 0};
    const double span = static_cast<double>(maximum) - minimum;
    if (minimum == -maximum)
        s.tickFrequency = *hi;
    else if (span > 20)
        s.tickFrequency = *WholeNumber(span / 10);
    s.largeChange = vb::CLng(s.tickFrequency / 4.0);
    return s;
}

std::string StepNumberText(const std::string& text, int32_t decimalPlaces, bool up) {
    auto value = vb::ParseDouble(text);
    if (!value) return {};
    if (decimalPlaces == 0) {
        auto whole = WholeNumber(*value);
        if (!whole) return {};
        return vb::CStr(static_cast<double>(*whole) + (up ? 1 : -1));
    }
    auto tenths = WholeNumber(*value * 10);
    if (!tenths) return {};
    return vb::CStr(static_cast<float>(*tenths / 10.0 + (up ? 0.1 : -0.1)));
}

int16_t FilterParameterKey(int16_t keyAscii, const ZintraSG::ZGXParameter& parameter) {
    const bool negatives = parameter.NumberMinimum < 0;
    return parameter.NumberDecimalPlaces != 0
               ? modEntryValidation::FilterDecimalKey(keyAscii, negatives)
               : modEntryValidation::FilterIntegerKey(keyAscii, negatives);
}

std::optional<int32_t> PrimitiveTagKind(const std::string& tag) {
    auto value = vb::ParseDouble(tag);
    if (!value) return {};
    return WholeNumber(*value);
}

}  // namespace operations
