// The whole-number boxes of the primitive options: one row per box with
// its kind, limits and texts, and what leaving a box or its arrows make of
// the text. Measures are twips.
#pragma once

#include <dialogs/OptionsBoxRules.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tooloptions {

struct PrimitiveBox {
    int32_t Kind;      // 9 cube, 10 cylinder, 11 sphere, 12 torus, 13 cone
    const char* Name;  // the text box's name
    const char* Label;
    const char* Tip;
    int32_t Left;  // the text box's left edge in its panel
    int32_t Minimum, Maximum;
    const char* EmptyText;  // what an emptied box becomes
    int32_t Default;        // what Default writes
};

const std::vector<PrimitiveBox>& PrimitiveBoxes();

// Empty, or anything but digits (pasted): the empty text; above the maximum
// (also above 2147483647): the maximum; below the minimum: the minimum;
// anything else as typed, leading zeros too.
std::string RepairPrimitiveBox(const PrimitiveBox& box, const std::string& text);
// One up or down within the limits; nothing when the text is no number.
std::optional<std::string> StepPrimitiveBox(const PrimitiveBox& box, const std::string& text,
                                            bool up);
dialogs::BoxRules PrimitiveBoxRules(const PrimitiveBox& box);
// The whole number of a box, or nothing when the text does not convert.
std::optional<int32_t> PrimitiveBoxValue(const std::string& text);

// The panel of a kind (17 the patch; any other kind shows it too), its
// caption and width, and the client width and the buttons' left it gives.
int32_t PrimitivePanelWidth(int32_t kind);
const char* PrimitiveCaption(int32_t kind);
inline int32_t PrimitiveClientWidth(int32_t kind) {
    return PrimitivePanelWidth(kind) + 30;
}
inline double PrimitiveButtonsLeft(int32_t kind) {
    return PrimitiveClientWidth(kind) / 2.0 - 2415 / 2.0;
}

}  // namespace tooloptions
