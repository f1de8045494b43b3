// The material panel's rules as functions of their inputs: the percentage
// boxes, the settings texts, the raytrace dialog's conversions and the
// library sections' rows and views.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace material_editor {

// ---- percentage boxes ----

// The five boxes by their control names (captions in brackets).
enum class PercentBox {
    Ambient,               // "Diffuse", 1 to 100
    Emissive,              // "Ambient"
    Specular,              // "Specular"
    Transparency,          // "Translucent"
    Texture2Translucency,  // "Tr.", 50 when emptied
};

// The box's whole number; nothing for an empty text and for a text that is
// no 32-bit whole number (letters or an overlong number brought in by
// pasting), which therefore counts as empty.
std::optional<int32_t> BoxNumber(const std::string& text);
// The text a box keeps when it loses the focus: empty becomes the box's
// default, above 100 becomes "100", and "Diffuse" below 1 becomes "1".
std::string LeaveBoxText(PercentBox box, const std::string& text);
// Typed characters that pass: backspace, tab, enter, Ctrl+C, Ctrl+V, Ctrl+X
// and the digits.
bool KeyPasses(int32_t characterCode);
// The up-down arrow's new value: the box's value stepped by 5 within the
// box's range (an unreadable text steps from the minimum).
int32_t StepBox(PercentBox box, const std::string& text, int32_t direction);

// ---- settings texts ----

// A Single as text in the C locale, the shortest that reads back the same
// bits; and back. Nothing for a text that does not convert.
std::string SingleText(float value);
std::optional<float> ReadSingle(const std::string& text);
// A stored whole number: a decimal number rounded half to even; nothing for
// a text that does not convert or does not fit a Long (or an Integer when
// `sixteenBits`).
std::optional<int32_t> ReadWhole(const std::string& text, bool sixteenBits = false);

// ---- the raytrace dialog ----

// A slider shows the value rounded half to even (5.5 -> 6, 4.5 -> 4).
int32_t SliderValue(float value);
// A pattern colour channel 0..1 as a swatch byte, half to even (0.5 -> 128).
int32_t ChannelByte(float channel);

// ---- library sections ----

inline constexpr float kMaterialRowHeight = 924, kTextureRowHeight = 895;

// One library view laid out for its rows and items (three to a row).
struct LibraryViewLayout {
    bool scrollBar = false;
    int32_t max = 0, largeChange = 1;
    float width = 0, height = 0;
};
LibraryViewLayout LayOutLibraryView(int32_t rows, int32_t items, float rowHeight,
                                    float widthWithBar, float widthWithoutBar);

// The rows SetMaxStatus gives the two libraries for the spare height.
struct MaxRows {
    int32_t textureRows = 1, materialRows = 1;
};
MaxRows RowsForSpareHeight(double spare);

// The library view's field of view (1.5 with its scroll bar, else 1.6,
// widened for a view taller than wide) and its camera height for the
// scroll bar's value.
float LibraryFieldOfView(bool scrollBar, float width, float height);
float LibraryCameraY(int32_t value, int32_t rows);

}  // namespace material_editor
