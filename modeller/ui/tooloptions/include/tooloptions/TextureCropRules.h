// The four boxes of the texture cropping dialog and the crop they give:
// origin and size as fractions of the picture, shown "0.00##" in the user's
// locale. Sums are in single precision, as the picture's pixels give them.
#pragma once

#include <dialogs/OptionsBoxRules.h>

#include <optional>
#include <string>

namespace tooloptions {

struct CropTexts {
    std::string OriginLeft, OriginTop, ScaleWidth, ScaleHeight;
};

// The "0.00##" text of a fraction.
std::string CropText(float value);
// A box's value; 0 when it is no number.
float CropValue(const std::string& text);

// Empty or no number: "0.00"; above 1: "1.00"; anything else as typed.
std::string RepairCropBox(const std::string& text);
// To tenths (a half to the even one), 0.1 up or down; up stops at 1.00,
// down at 0.00.
std::optional<std::string> StepCropBox(const std::string& text, bool up);
dialogs::BoxRules CropBoxRules();

// A size that runs past the picture's edge is cut to 1 - origin.
void LimitCropScale(CropTexts& crop);
// The editor's crop as it opens: a negative origin shows "0".
CropTexts OpeningCrop(float originU, float originV, float scaleU, float scaleV);
// A press at (x, y) of a picture w x h pixels: the origin there, no size; an
// origin under 0.005 becomes 0.
void PressCrop(CropTexts& crop, float x, float y, float w, float h);
// A drag on to (x, y) from the press at (startX, startY): the size up to the
// pointer (0 left of or above the start), cut at the edges.
void DragCrop(CropTexts& crop, float x, float y, float startX, float startY, float w, float h);

}  // namespace tooloptions
