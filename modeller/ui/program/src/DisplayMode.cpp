#include <program/DisplayMode.h>

namespace program {

std::optional<ObjectDisplayMode> ObjectModeForKey(const std::string& key) {
    struct Row {
        const char* key;
        ObjectDisplayMode mode;
    };
    static constexpr Row kRows[] = {
        {"ObjectSmooth", {128, 1, 0, 8}},   {"ObjectFlat", {128, 0, 0, 8}},
        {"ObjectOutline", {128, 0, 2, 8}},  {"ObjectFlatWireframe", {128, 0, 1, 8}},
        {"ObjectWireframe", {64, 0, 0, 0}}, {"ObjectPoints", {0, 0, 0, 0}}};
    for (const Row& r : kRows)
        if (key == r.key) return r.mode;
    return std::nullopt;
}

const char* ObjectModeImage(int32_t shade, int32_t fill, int32_t cool) {
    if (cool == 1) return "FlatWireframe";
    if (cool == 2) return "Outline";
    if (fill == 128 && shade == 1) return "Object";
    if (fill == 128 && shade == 0) return "Flat";
    if (fill == 64) return "Wireframe";
    return "Points";
}

MeshDisplayStep DisplayStepFor(int32_t subType, bool active, bool hidden, int32_t quality) {
    MeshDisplayStep step;
    if (subType == 3) return step;  // this kind keeps its own display
    if (!active) step.quality = quality;
    step.enable = hidden ? 0 : 3;
    return step;
}

bool GridImageTypeAccepted(const std::string& ext) {
    for (const char* t : {"BMP", "JPG", "GIF", "PNG", "TGA", "TIF", "PCX"})
        if (ext == t) return true;
    return false;
}

bool IsHardwareDevice(const std::string& device) {
    return device == "IID_IDirect3DHALDevice" || device == "IID_IDirect3DTnLHalDevice" ||
           device == "{F5049E78-4861-11D2-A407-00A0C90629A8}";
}

}  // namespace program
