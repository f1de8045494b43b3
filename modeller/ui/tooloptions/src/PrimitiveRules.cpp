#include "tooloptions/PrimitiveRules.h"

#include <algorithm>
#include <limits>

namespace tooloptions {

const std::vector<PrimitiveBox>& PrimitiveBoxes() {
    static const std::vector<PrimitiveBox> boxes = {
        {9, "txtCubeResolution", "Resolution", "Cube Resolution", 1560, 1, 100, "1", 1},
        {10, "txtCylinderLatitude", "Latitude", "Cylinder Latitute", 780, 2, 100, "2", 2},
        {10, "txtCylinderLongitude", "Longitude", "Cylinder Longitude", 2340, 3, 100, "16", 16},
        {10, "txtCylinderRatio", "Ratio", "Cylinder Top to Bottom Ratio", 3510, 1, 100, "50", 100},
        {11, "txtSphereLatitude", "Latitude", "Sphere Latitude", 780, 3, 100, "12", 12},
        {11, "txtSphereLongitude", "Longitude", "Sphere Longitude", 2310, 3, 100, "16", 16},
        {12, "txtTorusLatitude", "Latitude", "Torus Latitude", 780, 3, 100, "12", 12},
        {12, "txtTorusLongitude", "Longitude", "Torus Longitude", 2310, 3, 100, "16", 16},
        {12, "txtTorusRadiusInner", "Inner Radius", "Torus Interior Radius", 4020, 1, 99, "25", 25},
        {13, "txtConeLatitude", "Latitude", "Cone Latitude", 780, 2, 100, "2", 2},
        {13, "txtConeLongitude", "Longitude", "Cone Longitude", 2310, 3, 100, "16", 16},
    };
    return boxes;
}

namespace {
// The number of a text of digits, at most the largest Long; nothing for an
// empty text or one with anything but digits.
std::optional<int64_t> Digits(const std::string& text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
    }
    return value;
}
}  // namespace

std::string RepairPrimitiveBox(const PrimitiveBox& box, const std::string& text) {
    auto v = Digits(text);
    if (!v) return box.EmptyText;
    if (*v > box.Maximum) return std::to_string(box.Maximum);
    if (*v < box.Minimum) return std::to_string(box.Minimum);
    return text;
}

std::optional<std::string> StepPrimitiveBox(const PrimitiveBox& box, const std::string& text,
                                            bool up) {
    auto v = Digits(text);
    if (!v) return std::nullopt;
    return std::to_string(std::clamp<int64_t>(*v + (up ? 1 : -1), box.Minimum, box.Maximum));
}

dialogs::BoxRules PrimitiveBoxRules(const PrimitiveBox& box) {
    return {&dialogs::GhostKeyAllowed,
            [box](const std::string& text) { return RepairPrimitiveBox(box, text); },
            [box](const std::string& text, bool up) { return StepPrimitiveBox(box, text, up); }};
}

std::optional<int32_t> PrimitiveBoxValue(const std::string& text) {
    auto v = Digits(text);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
}

int32_t PrimitivePanelWidth(int32_t kind) {
    switch (kind) {
        case 10:
            return 4260;
        case 9:
        case 11:
        case 13:
            return 3030;
        default:
            return 4755;
    }
}

const char* PrimitiveCaption(int32_t kind) {
    switch (kind) {
        case 9:
            return "Cube Primitive Options";
        case 10:
            return "Cylinder Primitive Options";
        case 11:
            return "Sphere Primitive Options";
        case 12:
            return "Torus Primitive Options";
        case 13:
            return "Cone Primitive Options";
        default:
            return "Patch Primitive Options";
    }
}

}  // namespace tooloptions
