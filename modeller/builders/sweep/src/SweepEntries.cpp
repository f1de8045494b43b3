#include "sweep/SweepEntries.h"

#include <util/VbNumber.h>

#include <cmath>

namespace sweep {
namespace {

bool IsControlKey(int key) {
    return key == 8 || key == 9 || key == 13;
}

}  // namespace

std::string OneDecimal(float v) {
    return vb::Format(v, "0.0");
}

std::optional<double> NumberOf(const std::string& text) {
    return vb::ParseTypedDouble(text);
}

bool RotateKeyPasses(int key) {
    return (key >= '0' && key <= '9') || key == '.' || key == ',' || IsControlKey(key);
}
bool ScaleKeyPasses(int key) {
    return (key >= '0' && key <= '9') || IsControlKey(key);
}

std::optional<std::string> RotateFocusLost(const std::string& text) {
    if (text.empty()) return "0";
    const auto v = NumberOf(text);
    if (!v) return std::nullopt;
    if (float(*v) > 100) return "100";
    return text;
}

std::string ScaleFocusLost(const std::string& text) {
    if (text.empty()) return "1";
    const auto v = NumberOf(text);
    if (!v || std::fabs(*v) > 2147483647.0) return "0";
    if (std::nearbyint(*v) > 1000) return "1000";
    return text;
}

namespace {
// What the arrows step from: an unreadable text as the reset's "1".
float RotateStepBase(const std::string& text) {
    return float(*NumberOf(RotateFocusLost(text).value_or("1")));
}
}  // namespace

std::string RotateUp(const std::string& text) {
    const float v = RotateStepBase(text) + 0.1f;
    return OneDecimal(v > 100 ? 100.0f : v);
}
std::string RotateDown(const std::string& text) {
    const float v = RotateStepBase(text) - 0.1f;
    return OneDecimal(v < 0 ? 0.0f : v);
}

std::string ScaleUp(const std::string& text) {
    const auto n = int64_t(std::nearbyint(*NumberOf(ScaleFocusLost(text))));
    const int64_t v = n / 10 * 10 + 10;
    return v > 1000 ? "1000" : std::to_string(v);
}
std::string ScaleDown(const std::string& text) {
    const auto n = int64_t(std::nearbyint(*NumberOf(ScaleFocusLost(text))));
    const int64_t v = n / 10 * 10 - 10;
    return v <= 0 ? "1" : std::to_string(v);
}

}  // namespace sweep
