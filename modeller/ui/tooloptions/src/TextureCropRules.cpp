#include "tooloptions/TextureCropRules.h"

#include <util/VbNumber.h>

#include <cmath>

namespace tooloptions {

std::string CropText(float value) {
    return vb::Format(value, "0.00##");
}

float CropValue(const std::string& text) {
    return vb::ParseSingle(text).value_or(0.0f);
}

std::string RepairCropBox(const std::string& text) {
    auto v = vb::ParseSingle(text);
    if (text.empty() || !v) return CropText(0.0f);
    if (*v > 1.0f) return CropText(1.0f);
    return text;
}

std::optional<std::string> StepCropBox(const std::string& text, bool up) {
    auto v = vb::ParseSingle(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    // The tenths are counted in double: 0.35 as a Single lies under 3.5 tenths.
    const float tenths = static_cast<float>(std::nearbyint(static_cast<double>(*v) * 10.0));
    const float next = tenths / 10.0f + (up ? 0.1f : -0.1f);
    if (up && next > 1.0f) return CropText(1.0f);
    if (!up && next < 0.0f) return CropText(0.0f);
    return CropText(next);
}

dialogs::BoxRules CropBoxRules() {
    return {&dialogs::BridgeKeyAllowed, &RepairCropBox, &StepCropBox};
}

void LimitCropScale(CropTexts& crop) {
    const float left = CropValue(crop.OriginLeft), top = CropValue(crop.OriginTop);
    if (CropValue(crop.ScaleWidth) + left > 1.0f) crop.ScaleWidth = CropText(1.0f - left);
    if (CropValue(crop.ScaleHeight) + top > 1.0f) crop.ScaleHeight = CropText(1.0f - top);
}

CropTexts OpeningCrop(float originU, float originV, float scaleU, float scaleV) {
    CropTexts crop{CropText(originU), CropText(originV), CropText(scaleU), CropText(scaleV)};
    if (CropValue(crop.OriginLeft) < 0.0f) crop.OriginLeft = "0";
    if (CropValue(crop.OriginTop) < 0.0f) crop.OriginTop = "0";
    LimitCropScale(crop);
    return crop;
}

void PressCrop(CropTexts& crop, float x, float y, float w, float h) {
    crop.OriginLeft = CropText(x / w);
    crop.OriginTop = CropText(y / h);
    crop.ScaleWidth = crop.ScaleHeight = CropText(0.0f);
    if (CropValue(crop.OriginLeft) < 0.005f) crop.OriginLeft = CropText(0.0f);
    if (CropValue(crop.OriginTop) < 0.005f) crop.OriginTop = CropText(0.0f);
}

void DragCrop(CropTexts& crop, float x, float y, float startX, float startY, float w, float h) {
    crop.ScaleWidth = CropText(x > startX ? x / (w - 2.0f) - CropValue(crop.OriginLeft) : 0.0f);
    crop.ScaleHeight = CropText(y > startY ? y / (h - 2.0f) - CropValue(crop.OriginTop) : 0.0f);
    LimitCropScale(crop);
}

}  // namespace tooloptions
