#include "sweep/SweepEntries.h"

#include <locale.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sweep {
namespace {

bool IsControlKey(int key) {
    return key == 8 || key == 9 || key == 13;
}

std::string OneDecimal(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", double(v));
    return text;
}

}  // namespace

std::optional<double> NumberOf(const std::string& text) {
    size_t a = text.find_first_not_of(" \t");
    size_t b = text.find_last_not_of(" \t");
    if (a == std::string::npos) return std::nullopt;
    const std::string core = text.substr(a, b - a + 1);
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(core.c_str(), &end, c);
    if (end != core.c_str() + core.size() || errno == ERANGE || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool RotateKeyPasses(int key) {
    return (key >= '0' && key <= '9') || key == '.' || key == ',' || IsControlKey(key);
}
bool ScaleKeyPasses(int key) {
    return (key >= '0' && key <= '9') || IsControlKey(key);
}

std::string RotateFocusLost(const std::string& text) {
    if (text.empty()) return "0";
    const auto v = NumberOf(text);
    if (!v) return "1";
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

std::string RotateUp(const std::string& text) {
    const float v = float(*NumberOf(RotateFocusLost(text))) + 0.1f;
    return OneDecimal(v > 100 ? 100.0f : v);
}
std::string RotateDown(const std::string& text) {
    const float v = float(*NumberOf(RotateFocusLost(text))) - 0.1f;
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
