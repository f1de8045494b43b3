#include "material_editor/MaterialRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace material_editor {

namespace {

struct BoxRange {
    int32_t minimum, emptyValue;
};

BoxRange RangeOf(PercentBox box) {
    switch (box) {
        case PercentBox::Ambient:
            return {1, 1};
        case PercentBox::Texture2Translucency:
            return {0, 50};
        default:
            return {0, 0};
    }
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<int32_t> BoxNumber(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    int32_t value = 0;
    const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

std::string LeaveBoxText(PercentBox box, const std::string& text) {
    const BoxRange range = RangeOf(box);
    const std::optional<int32_t> value = BoxNumber(text);
    if (!value) return std::to_string(range.emptyValue);
    if (*value > 100) return "100";
    if (box == PercentBox::Ambient && *value < 1) return "1";
    return text;
}

bool KeyPasses(int32_t code) {
    switch (code) {
        case 3:
        case 8:
        case 9:
        case 13:
        case 22:
        case 24:
            return true;
        default:
            return code >= '0' && code <= '9';
    }
}

int32_t StepBox(PercentBox box, const std::string& text, int32_t direction) {
    const int32_t minimum = RangeOf(box).minimum;
    const int32_t value = BoxNumber(text).value_or(minimum);
    const int64_t stepped = int64_t(value) + (direction > 0 ? 5 : -5);
    return static_cast<int32_t>(std::clamp<int64_t>(stepped, minimum, 100));
}

std::string SingleText(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<float> ReadSingle(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    float value = 0;
    const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

std::optional<int32_t> ReadWhole(const std::string& text, bool sixteenBits) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    double value = 0;
    const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    const double low = sixteenBits ? -32768.0 : double(std::numeric_limits<int32_t>::min());
    const double high = sixteenBits ? 32767.0 : double(std::numeric_limits<int32_t>::max());
    if (rounded < low || rounded > high) return std::nullopt;
    return static_cast<int32_t>(rounded);
}

int32_t SliderValue(float value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

int32_t ChannelByte(float channel) {
    return static_cast<int32_t>(std::nearbyint(channel * 255.0f));
}

LibraryViewLayout LayOutLibraryView(int32_t rows, int32_t items, float rowHeight,
                                    float widthWithBar, float widthWithoutBar) {
    LibraryViewLayout out;
    const int32_t itemRows = (items - 1) / 3 + 1;
    out.height = float(rows) * rowHeight;
    if (itemRows > rows) {
        out.scrollBar = true;
        out.max = itemRows - rows;
        out.largeChange = rows > 0 ? rows : 1;
        out.width = widthWithBar;
    } else {
        out.width = widthWithoutBar;
    }
    return out;
}

MaxRows RowsForSpareHeight(double spare) {
    MaxRows rows;
    double left = std::nearbyint(spare);
    const double all = std::nearbyint(left / 909.5);
    rows.textureRows = static_cast<int32_t>(std::nearbyint(all / 2));
    if (rows.textureRows <= 0) rows.textureRows = 1;
    left -= double(rows.textureRows) * kTextureRowHeight;
    rows.materialRows = static_cast<int32_t>(std::floor(left / kMaterialRowHeight));
    if (rows.materialRows <= 0) rows.materialRows = 1;
    return rows;
}

float LibraryFieldOfView(bool scrollBar, float width, float height) {
    float fov = scrollBar ? 1.5f : 1.6f;
    if (width < height) fov = height / width * 1.01f * fov;
    return fov;
}

float LibraryCameraY(int32_t value, int32_t rows) {
    return -float(value) - float(rows - 1) / 2.0f;
}

}  // namespace material_editor
