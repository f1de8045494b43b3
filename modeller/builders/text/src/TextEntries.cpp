#include "text/TextEntries.h"

#include <buildercommon/BuilderSettings.h>
#include <sweep/SweepEntries.h>
#include <util/FileNumbers.h>

#include <cmath>
#include <limits>

namespace text {

std::string PointSizeFocusLost(const std::string& text) {
    const auto v = sweep::NumberOf(text);
    if (!v) return "1";
    const double whole = std::nearbyint(*v);
    if (whole < double(std::numeric_limits<int32_t>::min()) ||
        whole > double(std::numeric_limits<int32_t>::max()) || whole < 1)
        return "1";
    if (whole > 72) return "72";
    return text;
}

std::string RotateUp(const std::string& text) {
    const float v = float(*sweep::NumberOf(sweep::RotateFocusLost(text).value_or("1"))) + 0.1f;
    if (v > 100) return "100";
    return sweep::OneDecimal(v);
}

std::string RotateDown(const std::string& text) {
    const float v = float(*sweep::NumberOf(sweep::RotateFocusLost(text).value_or("1"))) - 0.1f;
    if (v < 0) return "0";
    return sweep::OneDecimal(v);
}

std::string PositionText(bool path, const sweep::Position& p) {
    if (path) return "Position: " + sweep::LengthText(p.z) + ", " + sweep::LengthText(p.y - 20);
    return "Position: " + sweep::LengthText(p.x) + ", " + sweep::LengthText(p.y);
}

std::string MovingText(bool path, const sweep::Position& p, const sweep::Position& start) {
    if (path)
        return "Moving: " + sweep::LengthText(p.z - start.z) + ", " +
               sweep::LengthText(p.y - start.y);
    return "Moving: " + sweep::LengthText(p.x - start.x) + ", " + sweep::LengthText(p.y - start.y);
}

std::optional<int32_t> SplitterPosition(const std::string& percent, int32_t extent) {
    // Written by SplitterPercent in the C locale: "12.345" is no grouping.
    const auto v = buildercommon::StoredNumber(percent);
    if (!v) return std::nullopt;
    const double position = std::nearbyint(*v / 100.0 * extent);
    if (!(std::fabs(position) < 32768)) return std::nullopt;
    return int32_t(position);
}

std::string SplitterPercent(int32_t position, int32_t extent) {
    if (extent <= 0) return "49";
    return util::FileNumberText(float(position) / float(extent) * 100.0f,
                                std::chars_format::general, 6);
}

}  // namespace text
