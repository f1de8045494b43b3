#include "terrain/TerrainEntries.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace terrain {
namespace {

std::optional<double> NumberOf(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || at != end || !std::isfinite(v)) {
        // Too long for a double is still a number: a very large one.
        if (ec == std::errc::result_out_of_range && at == end)
            return text[0] == '-' ? -1e300 : 1e300;
        return std::nullopt;
    }
    return v;
}

}  // namespace

bool SizeKeyPasses(int32_t code) {
    return code == 8 || code == 9 || code == 13 || (code >= '0' && code <= '9');
}

std::string SizeOnLeaving(const std::string& text, int32_t maximum) {
    const auto v = NumberOf(text);
    if (!v) return "1";
    const double whole = std::nearbyint(*v);
    if (whole > maximum) return std::to_string(maximum);
    if (whole < 1) return "1";
    return text;
}

double SizeValue(const std::string& text, int32_t maximum) {
    return *NumberOf(SizeOnLeaving(text, maximum));
}

int32_t WholeSize(const std::string& text, int32_t maximum) {
    return int32_t(std::nearbyint(SizeValue(text, maximum)));
}

std::string SpinSize(const std::string& text, int32_t step, int32_t maximum, bool up) {
    const int64_t v = WholeSize(text, maximum) + int64_t(up ? step : -step);
    return std::to_string(std::clamp<int64_t>(v, 1, maximum));
}

}  // namespace terrain
