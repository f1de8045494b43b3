#include "animation/RecordOptionRules.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace animation {

const char* const kPresetSizes[8] = {"160 x 120",  "320 x 240",  "640 x 480",  "800 x 600",
                                     "1024 x 768", "1152 x 864", "1280 x 960", "1600 x 1200"};

RecordSize PresetSize(int32_t index) {
    static const RecordSize sizes[8] = {{160, 120},  {320, 240},  {640, 480},  {800, 600},
                                        {1024, 768}, {1152, 864}, {1280, 960}, {1600, 1200}};
    return index >= 0 && index < 8 ? sizes[index] : sizes[7];
}

namespace {

bool ReadWhole(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

int32_t WholeNumber(const std::string& text) {
    int32_t v = 0;
    return ReadWhole(text, v) ? v : 0;
}

std::string LimitedSize(const std::string& text, int32_t maximum) {
    int32_t v = 0;
    if (!ReadWhole(text, v) || v < 10) return "10";
    if (v > maximum) return std::to_string(maximum);
    return text;
}

std::string LimitedRate(const std::string& text) {
    int32_t v = 0;
    if (!ReadWhole(text, v)) return "15";
    if (v > 60) return "60";
    if (v < 1) return "1";
    return text;
}

std::string AntiAliasCap(int32_t antiAlias, int32_t width, int32_t height) {
    if (antiAlias == 0) return "";
    const int32_t factor = antiAlias == 1 ? 2 : 4;
    if (static_cast<int64_t>(width) * factor <= 2048 &&
        static_cast<int64_t>(height) * factor <= 2048)
        return "";
    const char* level = factor == 2 ? "4x" : "16x";
    const int32_t most = 2048 / factor;
    return std::string("When using ") + level + " Anti-Aliasing the maximum " +
           (width > most ? "Width" : "Height") + " is " + std::to_string(most);
}

bool NumberBoxAccepts(int32_t code) {
    return (code >= '0' && code <= '9') || code == '-' || code == 8 || code == 9 || code == 13;
}

}  // namespace animation
